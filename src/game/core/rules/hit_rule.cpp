// The hit rules of cell occupants.
#include "game/core/rules/hit_rule.h"

#include <algorithm>

namespace game::core {

HitOutcome obstacleHit(bool covered, std::optional<int> lastHitRound, int boardRound, int armor, int power) {
    if (covered) return HitOutcome::toCover;
    // An empty lastHitRound skips this guard, so an occupant with no recorded hit goes straight to
    // the armour test.
    if (lastHitRound && *lastHitRound == boardRound) return HitOutcome::ignored;
    // Equality stops the hit: armour 1 holds against kIgnitePower 1 but not kChainPower 2.
    return armor < power ? HitOutcome::takesLife : HitOutcome::stopped;
}

HitOutcome candyHit(bool covered, double life, int armor, int power) {
    if (covered) return HitOutcome::toCover;
    if (life <= 0) return HitOutcome::ignored;
    return armor < power ? HitOutcome::takesLife : HitOutcome::stopped;
}

// Armour is not subtracted here; life 2 under power 3 gives 0.
double lifeAfter(double life, double power) { return std::max(0.0, life - power); }

HitOutcome itemHit(bool covered, double life, int armor, int itemPower) {
    if (covered) return HitOutcome::toCover;
    if (life <= 0) return HitOutcome::ignored;
    return itemPower > armor ? HitOutcome::takesLife : HitOutcome::stopped;
}

}  // namespace game::core
