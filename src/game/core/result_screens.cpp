// The result screens' openers.
#include "game/core/result_screens.h"

namespace game::core {

ResultScreens& resultScreens() {
    static ResultScreens screens;
    return screens;
}

}  // namespace game::core
