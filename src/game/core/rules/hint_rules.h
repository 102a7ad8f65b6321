// The rules of the colour percentages' loss boost, the hint search and the reshuffle plan, over a
// plain view of the board.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "game/core/rules/game_record.h"
#include "game/core/rules/geometry.h"
#include "game/core/rules/walls.h"
#include "host/random.h"

namespace game::core {

using Triple = std::array<int, 3>;

/// The factors of the five colour percentages. Without losses every factor is 1; with
/// `loseNum` the colour the mission needs most (the enemy target counts for the colour of the
/// highest-level pet, or a colour drawn at random when no slot has a pet) gets
/// 1 + min((loseNum - 1) x 5 + 10, 30) / 100; ties go to the lower colour, no need above 0 boosts
/// nothing.
std::array<double, kColours> lossBoostFactors(const Mission& mission, const GameRecord& record,
                                              std::optional<double> loseNum,
                                              const std::array<std::optional<int>, kColours>& petLevels,
                                              host::Random& random);

/// One cell as the hint search sees it (transient view of the board).
struct HintCell {
    std::optional<int> colour;  // nothing: no colour (empty, obstacle, covered candy)
    bool connectable = false;   // `canBeConnect`
    bool movable = false;       // `canMove`
    bool startable = false;     // `canBeStartCandy`: a chain may begin on it
};
using HintBoard = std::array<HintCell, kCells + 1>;  // by cell index, entry 0 unused

/// Neighbour directions as cell-index offsets, in the search's order.
inline constexpr std::array<int, 8> kHintDirections = {1, 10, 11, 12, -1, -10, -11, -12};

/// The candidate triples (first neighbour, centre, last neighbour) in the search's order: a
/// connectable centre with k >= 2 connectable neighbours of its colour joined to it is listed
/// k - 1 times. A triple is kept only when a chain can begin on one of its ends; when neither the
/// first nor the last neighbour can, the first that can becomes the first cell, and a centre
/// with none is left out.
std::vector<Triple> hintTriples(const HintBoard& board, const WallGrid& walls);

/// A reshuffle: where each moved piece goes, and the triple it makes.
struct ShufflePlan {
    std::vector<std::pair<int, int>> moves;  // (from cell, to cell), every movable piece once
    Triple triple{};                         // (first neighbour, second neighbour, centre)
};
/// The reshuffle when no triple exists: a colour with three movable pieces, one of which can
/// begin a chain, is brought onto a centre (connectable and movable, with two movable joined
/// neighbours) and two of its neighbours, a chain-starting piece on the first neighbour, and
/// every other movable piece is permuted at random. Nothing when no such colour or centre
/// exists (no move at all). `colourPick` is the colour drawn before the triple search.
std::optional<ShufflePlan> planShuffle(const HintBoard& board, const WallGrid& walls,
                                       std::optional<int> colourPick, host::Random& random);
/// The colours a reshuffle may bring together, in colour order.
std::vector<int> shuffleColours(const HintBoard& board);

}  // namespace game::core
