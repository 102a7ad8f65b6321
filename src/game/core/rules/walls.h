// The wall map as rules: which neighbouring cells a wall separates, and which moves it allows.
#pragma once

#include <array>

#include "game/core/rules/geometry.h"

namespace game::core {

/// Round state: where walls stand. A wall below cell i separates i and i + 11; a wall right of
/// cell i separates i and i + 1. Walls only disappear during a level.
class WallGrid {
public:
    void setDown(int upper, bool wall);
    void setRight(int left, bool wall);
    bool down(int upper) const { return isCell(upper) && down_[upper]; }
    bool right(int left) const { return isCell(left) && right_[left]; }

    /// `isConnect`: the pair is a cell with itself, or two neighbours (i, i + 1 not across the
    /// right edge; i, i + 11) of the board with no wall between them. Any other pair is not.
    bool isConnect(int a, int b) const;
    /// `checkConnectivity`: a chain, a falling piece or a hint may pass from `last` to `current`
    /// when one of the two paths, across first or down first, takes two joined steps. So
    /// orthogonal neighbours are joined unless walled, diagonal ones when one L path round the
    /// corner is free of walls, and no other pair is.
    bool checkConnectivity(int last, int current) const;

private:
    std::array<bool, kCells + 1> down_{};
    std::array<bool, kCells + 1> right_{};
};

}  // namespace game::core
