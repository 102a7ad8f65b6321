// The refill's rules: the marks of one pass and the moves they allow, straight down or
// diagonally round what cannot move, with new pieces from the spawn row.
#pragma once

#include <array>
#include <vector>

#include "game/core/rules/geometry.h"
#include "game/core/rules/walls.h"

namespace game::core {

/// What a cell holds as the refill sees it.
enum class RefillCell { empty, movable, blocked };
using RefillCells = std::array<RefillCell, kCells + 1>;  // index 0 unused

/// The marks of a pass: sources (negative) give pieces, holes (positive) take them.
enum Mark : int {
    kSourceOpen = -3,      // may give straight down or diagonally
    kSourceStraight = -1,  // may give straight down only
    kBlocked = 0,
    kHoleStraight = 1,  // may take from straight above only
    kHoleOpen = 3,      // may take from above, above-right or above-left
};
using RefillMarks = std::array<int, kCells + 1>;

/// One queued fall of a pass: the piece in `from` (a new one when `from` is in row 1) to `to`.
struct RefillMove {
    int from = 0;
    int to = 0;
    bool spawned = false;  // made in the spawn row; stored in temporary slot 111, 112 ... first
    int slot = 0;          // that slot, for a new piece
    bool operator==(const RefillMove&) const = default;
};

/// Steps 2 and 3 of a pass: every cell's mark, then the straight columns marked from each open
/// hole upwards through joined cells up to the first blocked cell or wall.
RefillMarks refillMarks(const RefillCells& cells, const WallGrid& walls);
/// Steps 5 and 6: the moves of one pass, in the order they are queued (cells 110 down to 12;
/// for each, straight above, then above-right, then above-left).
std::vector<RefillMove> planRefillPass(const RefillCells& cells, const WallGrid& walls);
/// The falling time of pass `pass` (1, 2 ...): max(min, max - dt x pass) of `downTime`.
double fallTime(int pass);

/// A whole refill as rules alone: passes until one moves nothing; `cells` ends filled as far as
/// the walls and blocked cells allow. Returns each pass's moves.
std::vector<std::vector<RefillMove>> simulateRefill(RefillCells& cells, const WallGrid& walls);

}  // namespace game::core
