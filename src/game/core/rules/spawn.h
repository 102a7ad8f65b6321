// The spawn rules of the refill (gem, key or candy) and the colour draw of new candies.
#pragma once

#include <array>
#include <optional>

#include "game/core/rules/geometry.h"
#include "host/random.h"

namespace game::core {

/// Round state of the spawn rules, kept for the whole game.
struct SpawnState {
    int createGemCandyTotal = 0;  // the game record's total when the last gem was made
    bool createdKey = false;
    std::optional<int> createKeyRound;  // the board round of the last key draw
};

/// `canCreateGem`: no gem on the board and either the last chain reached combo 1.5 (10 pieces)
/// or more than 30 pieces were counted since the last gem. A yes notes the total.
bool canCreateGem(SpawnState& s, int gemsOnBoard, double lastCombo, int total);
/// `canCreateKey`: from level 8 on, no key made yet and no draw yet this board round; then one
/// draw of 1..1000, a key when it is 2 or less.
bool canCreateKey(SpawnState& s, int level, int boardRound, host::Random& random);

using ColourPercent = std::array<double, kColours>;
/// The percentage of each colour: w(i) f(i) / sum of w(j) f(j), times 100.
ColourPercent candyProbability(const std::array<double, kColours>& weights,
                               const std::array<double, kColours>& factors = {1, 1, 1, 1, 1});
/// `getRandomIndex`: r from 1 to 100; colours 1 to 4 in order take r when it is at most their
/// percentage, else the percentage is taken from r; colour 5 otherwise.
int drawColour(const ColourPercent& percent, host::Random& random);

}  // namespace game::core
