// Board geometry.
#include "game/core/rules/geometry.h"

#include <cmath>

namespace game::core {

std::optional<int> boxPositionToIndex(double x, double y) {
    // A column or row of ceiling(0 / 90) = 0 would be no cell of the grid (and its index another
    // row's last cell), so the left and top edges hit nothing.
    if (!(x > 0 && x <= kColumns * kCellSize && y > 0 && y <= kRows * kCellSize)) return std::nullopt;
    int column = static_cast<int>(std::ceil(x / kCellSize));
    int row = static_cast<int>(std::ceil(y / kCellSize));
    Point c = cellCentre(column, row);
    double dx = x - c.x, dy = y - c.y;
    if (dx * dx + dy * dy > kTouchRadius * kTouchRadius) return std::nullopt;
    return cellIndex(column, row);
}

}  // namespace game::core
