// The registry of the level's parts.
#include "game/core/parts.h"

#include "game/services/context.h"

namespace game::core {

CoreParts& coreParts() { return context().states.get<CoreParts>(); }

}  // namespace game::core
