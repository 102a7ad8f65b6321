// The wall map as rules.
#include "game/core/rules/walls.h"

#include <utility>

namespace game::core {

// Each cell keeps two flags, one for its lower edge and one for its right edge, and every question
// about joined cells is answered from them. Writes for cells off the board are ignored.
void WallGrid::setDown(int upper, bool wall) {
    if (isCell(upper)) down_[upper] = wall;
}

void WallGrid::setRight(int left, bool wall) {
    if (isCell(left)) right_[left] = wall;
}

bool WallGrid::isConnect(int a, int b) const {
    if (a > b) std::swap(a, b);
    if (a < 1 || b > kCells) return false;
    if (a == b) return true;
    // Cells 11 and 12 are consecutive numbers but lie in different rows.
    if (b == a + 1) return columnOf(a) != kColumns && !right_[a];
    if (b == a + kColumns) return !down_[a];
    return false;
}

// From 1 to 13 the two corners tried are 2 and 12. For a straight pair one step is a cell with
// itself, which counts as joined.
bool WallGrid::checkConnectivity(int last, int current) const {
    CellPos l = cellPos(last), c = cellPos(current);
    int across = last + (c.column - l.column);
    if (isConnect(last, across) && isConnect(across, current)) return true;
    int downFirst = last + (c.row - l.row) * kColumns;
    return isConnect(last, downFirst) && isConnect(downFirst, current);
}

}  // namespace game::core
