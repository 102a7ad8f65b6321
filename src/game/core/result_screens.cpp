// The result screens' openers.
#include "game/core/result_screens.h"

#include "game/services/context.h"

namespace game::core {

ResultScreens& resultScreens() { return context().states.get<ResultScreens>(); }

}  // namespace game::core
