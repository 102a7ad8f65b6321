// The hit rules of cell occupants: when a hit of some power passes, and what it takes.
#pragma once

#include <optional>

namespace game::core {

/// Hit powers in use: a chain piece's ignite of a neighbour, a chain piece itself, a blast.
inline constexpr int kIgnitePower = 1;
inline constexpr int kChainPower = 2;
inline constexpr int kBlastPower = 3;

enum class HitOutcome {
    toCover,    // a cover lies over the occupant: the whole hit goes to the cover
    ignored,    // an obstacle already took a hit this board round, or a candy is already cleared
    stopped,    // the armour is not below the power: nothing is taken (nor the round's hit)
    takesLife,  // life falls by the power (not below 0)
};

/// An obstacle, cover or wall (`bomb` of `Box`): at most one accepted hit per board round.
HitOutcome obstacleHit(bool covered, std::optional<int> lastHitRound, int boardRound, int armor, int power);
/// A candy (`bomb` of `Candy`): no round guard; life 0 means already cleared.
HitOutcome candyHit(bool covered, double life, int armor, int power);
/// Life after an accepted hit.
double lifeAfter(double life, double power);

/// A prop or win-bonus hit (`itemBomb`, `bonusBomb`): no round guard, `decLife` taken when the
/// power exceeds the armour.
HitOutcome itemHit(bool covered, double life, int armor, int itemPower);

}  // namespace game::core
