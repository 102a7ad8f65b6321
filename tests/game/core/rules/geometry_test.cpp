// Board geometry: the cell index both ways, cell centres, and which cell a touch picks.
#include "game/core/rules/geometry.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace game::core;

// The loops run over columns 1 to 11 and rows 1 to 10, since both coordinates and the index count
// from 1.
TEST(Geometry, CellIndexAndItsInverseAgreeOnEveryCell) {
    for (int row = 1; row <= kRows; ++row)
        for (int column = 1; column <= kColumns; ++column) {
            int i = cellIndex(column, row);
            EXPECT_EQ(cellPos(i), (CellPos{column, row}));
        }
    // The round trip would also hold for a numbering that runs down the columns, so these values
    // fix the order: along a row first, 11 cells to a row, which puts cell 12 under cell 1.
    EXPECT_EQ(cellIndex(1, 1), 1);
    EXPECT_EQ(cellIndex(11, 1), 11);
    EXPECT_EQ(cellIndex(1, 2), 12);
    EXPECT_EQ(cellIndex(11, 10), 110);
    // Centres lie 90 px apart starting at 45: cell 110 is column 11, row 10, so x = 10 * 90 + 45 =
    // 945 and y = 9 * 90 + 45 = 855.
    EXPECT_EQ(cellCentre(1), (Point{45, 45}));
    EXPECT_EQ(cellCentre(12), (Point{45, 135}));
    EXPECT_EQ(cellCentre(110), (Point{945, 855}));
}

struct TouchCase {
    double x, y;
    // Empty when the touch picks no cell.
    std::optional<int> cell;
};

class Touches : public ::testing::TestWithParam<TouchCase> {};

// Neighbouring centres are 90 px apart, so circles of 50 px overlap and the nearer centre must
// win: x = 95 is 50 px from cell 1 but 40 px from cell 2.
TEST_P(Touches, PickTheCellWithinFiftyPixelsOfItsCentre) {
    const auto& c = GetParam();
    EXPECT_EQ(boxPositionToIndex(c.x, c.y), c.cell) << c.x << "," << c.y;
}

// The last case is a tie: x = 540 lies 45 px from the centres of both column 6 (495) and column 7
// (585), and the lower index, 61, is picked. At the right and bottom edges 990 and 900 still
// count, while 990.5 is refused although it is only 45.5 px from a centre.
INSTANTIATE_TEST_SUITE_P(Board, Touches,
                         ::testing::Values(TouchCase{45, 45, 1},
                                           TouchCase{95, 45, 2},  // 50 px left of cell 2
                                           TouchCase{44, 45, 1},  // 1 px off, same cell
                                           TouchCase{135 + 36, 45 + 36, std::nullopt},  // 50.9 px: a corner
                                           TouchCase{89.9, 89.9, std::nullopt},  // the corner of cell 1
                                           TouchCase{0, 45, std::nullopt},  // the left edge: no cell of row 0
                                           TouchCase{45, 0, std::nullopt},  // the top edge
                                           TouchCase{-1, 45, std::nullopt}, TouchCase{990, 855, 110},
                                           TouchCase{990.5, 855, std::nullopt}, TouchCase{945, 900, 110},
                                           TouchCase{945, 901, std::nullopt}, TouchCase{540, 495, 61}));

TEST(Geometry, TheInnerWindowIsColumnsThreeToNineAndRowsTwoToEight) {
    // The two accepted cells are opposite corners of the window; each refused cell lies one step
    // outside a single side, so every bound is tested on its own.
    EXPECT_TRUE(inInnerWindow(cellIndex(3, 2)));
    EXPECT_TRUE(inInnerWindow(cellIndex(9, 8)));
    EXPECT_FALSE(inInnerWindow(cellIndex(2, 5)));
    EXPECT_FALSE(inInnerWindow(cellIndex(10, 5)));
    EXPECT_FALSE(inInnerWindow(cellIndex(5, 1)));
    EXPECT_FALSE(inInnerWindow(cellIndex(5, 9)));
}

}  // namespace
