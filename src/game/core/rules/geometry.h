// Board geometry: the 11 x 10 grid of cells, the cell index and its inverse, cell centres and touches.
#pragma once

#include <optional>

namespace game::core {

inline constexpr int kColumns = 11;
inline constexpr int kRows = 10;
inline constexpr int kCells = kColumns * kRows;  // 110; indexes above it are a refill's temporary slots
inline constexpr double kCellSize = 90;
inline constexpr double kTouchRadius = 50;  // a touch picks a cell only this close to its centre
inline constexpr int kColours = 5;

/// Column 1..11 and row 1..10 of a cell; row 1 is the hidden spawn row.
struct CellPos {
    int column = 0;
    int row = 0;
    bool operator==(const CellPos&) const = default;
};

struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

/// `boxArrayToIndex`: (row - 1) x 11 + column.
constexpr int cellIndex(int column, int row) { return (row - 1) * kColumns + column; }
/// `boxIndexToArray`: column ((index - 1) mod 11) + 1, row floor((index - 1) / 11) + 1.
constexpr CellPos cellPos(int index) { return {(index - 1) % kColumns + 1, (index - 1) / kColumns + 1}; }
constexpr int columnOf(int index) { return (index - 1) % kColumns + 1; }
constexpr int rowOf(int index) { return (index - 1) / kColumns + 1; }
constexpr bool onBoard(int column, int row) {
    return column >= 1 && column <= kColumns && row >= 1 && row <= kRows;
}
constexpr bool isCell(int index) { return index >= 1 && index <= kCells; }

/// `boxArrayToPosition`: the centre of a cell in board coordinates (origin at the top-left corner
/// of cell 1, y downward).
constexpr Point cellCentre(int column, int row) {
    return {45 + kCellSize * (column - 1), 45 + kCellSize * (row - 1)};
}
/// `boxIndexToPosition`.
constexpr Point cellCentre(int index) { return cellCentre(columnOf(index), rowOf(index)); }

/// `boxPositionToIndex`: the cell whose centre lies within 50 px of a point in board coordinates,
/// or nothing. Points on the left or top edge of the board (x or y of 0 or less) hit no cell.
std::optional<int> boxPositionToIndex(double x, double y);

/// The inner window, columns 3 to 9 and rows 2 to 8, where props and blasts act.
constexpr bool inInnerWindow(int column, int row) {
    return column >= 3 && column <= 9 && row >= 2 && row <= 8;
}
constexpr bool inInnerWindow(int index) { return inInnerWindow(columnOf(index), rowOf(index)); }

}  // namespace game::core
