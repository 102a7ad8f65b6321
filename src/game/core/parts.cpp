// The registry of the level's parts.
#include "game/core/parts.h"

namespace game::core {

CoreParts& coreParts() {
    static CoreParts parts;
    return parts;
}

}  // namespace game::core
