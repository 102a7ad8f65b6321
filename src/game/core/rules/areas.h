// Skill areas as rules: the rings of cell offsets of each skill kind, the cells a morph candy may
// recolour, the cells and walls of a bomb or line area inside the inner window, and the small
// bomb's cross.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "game/core/rules/walls.h"
#include "game/data/skill.h"

namespace game::core {

/// Ring r of skill kind 1..4. The shape table gives rings from 1 on; a ring it lacks (ring 0 of
/// every kind) is the square ring of the cells with max(|dx|, |dy|) = r, so ring 0 is the cell
/// itself.
const data::SkillRing& skillRing(int kind, int r);

/// The cells of rings 1 to power (capped at 7) of the morph shape around (w, h), in ring and
/// table order, that `recolourable` accepts, each once. Offsets that leave the grid select
/// nothing; no inner-window limit applies. Ring 0 is left empty.
using CellTest = std::function<bool(int cell)>;
std::vector<std::vector<int>> morphAreaCells(int skillPower, int w, int h, const CellTest& recolourable);

/// One entry of a bomb or line area: a cell of the inner window, or the wall between a pair.
struct BombEntry {
    int cell = 0;                // the cell (0 for a wall entry)
    std::pair<int, int> wall{};  // the pair a wall separates, smaller index first (cell 0 only)
    bool isWall() const { return cell == 0; }
    bool operator==(const BombEntry&) const = default;
};
/// Rings 0 to power (capped at 7) of kind 2, 3 or 4 around (w, h): each cell once per area;
/// cells inside the inner window in ring and table order, each followed by the walls on its
/// sides (below, above, right, left) that the area does not hold yet. Cells outside the window
/// give no entry and no wall.
std::vector<std::vector<BombEntry>> bombAreaCells(int kind, int skillPower, int w, int h,
                                                  const WallGrid& walls);

/// The small bomb's cross at a cell: the cell, above, left, below, right, those inside the inner
/// window, in this order.
std::vector<int> smallBombCross(int cell);
/// The cross's five cells without the window test (the win bonus's extra stars), in the same
/// order; nothing for an offset that leaves the grid.
std::array<std::optional<int>, 5> crossCells(int cell);

}  // namespace game::core
