// The real parts of a level, registered in `coreParts()`: pets and their panel, the enemy
// waves, blasts, hint and shuffle, the win sequence, the props and every obstacle kind.
#pragma once

namespace game::core {

/// Start-up calls it once per game context (tests that play the real core too).
void registerCoreParts();

}  // namespace game::core
