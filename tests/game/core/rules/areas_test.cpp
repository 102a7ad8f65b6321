// Skill areas as rules: ring 0, bomb and line areas cut by the inner window with their walls,
// the morph area, and the small bomb's cross.
#include "game/core/rules/areas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using namespace game::core;

std::set<int> cellsOf(const std::vector<std::vector<BombEntry>>& rings) {
    std::set<int> out;
    for (const auto& ring : rings)
        for (const auto& e : ring)
            if (!e.isWall()) out.insert(e.cell);
    return out;
}

std::set<int> square(int column, int row, int r) {
    std::set<int> out;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            if (inInnerWindow(column + dx, row + dy)) out.insert(cellIndex(column + dx, row + dy));
    return out;
}

TEST(Areas, RingZeroIsTheCellItself) {
    for (int kind = 1; kind <= 4; ++kind)
        EXPECT_EQ(skillRing(kind, 0), (game::data::SkillRing{{0, 0}})) << kind;
}

TEST(Areas, ABombOfPowerTwoCoversItsSquareInsideTheWindow) {
    EXPECT_EQ(cellsOf(bombAreaCells(2, 2, 6, 5, WallGrid{})), square(6, 5, 1));
    // In column 3, the window's left edge: the left column falls outside and takes no entry.
    auto edge = cellsOf(bombAreaCells(2, 2, 3, 5, WallGrid{}));
    EXPECT_EQ(edge, square(3, 5, 1));
    EXPECT_EQ(edge.size(), 6u);
}

TEST(Areas, ABombOfPowerThreeOrMoreCoversItsDiamond) {
    for (int power : {3, 5, 7, 9}) {
        std::set<int> expected;
        int p = std::min(power, 7);
        for (int i = 1; i <= kCells; ++i) {
            CellPos c = cellPos(i);
            if (inInnerWindow(i) && std::abs(c.column - 6) + std::abs(c.row - 5) <= p - 1) expected.insert(i);
        }
        EXPECT_EQ(cellsOf(bombAreaCells(2, power, 6, 5, WallGrid{})), expected) << power;
    }
}

TEST(Areas, ALineOfPowerSevenCoversItsRowOrColumnInsideTheWindow) {
    std::set<int> column, row;
    for (int r = 2; r <= 8; ++r) column.insert(cellIndex(6, r));
    for (int c = 3; c <= 9; ++c) row.insert(cellIndex(c, 5));
    EXPECT_EQ(cellsOf(bombAreaCells(4, 7, 6, 5, WallGrid{})), column);
    EXPECT_EQ(cellsOf(bombAreaCells(3, 7, 6, 5, WallGrid{})), row);
    EXPECT_EQ(cellsOf(bombAreaCells(3, 1, 6, 5, WallGrid{})),
              (std::set<int>{cellIndex(5, 5), cellIndex(6, 5), cellIndex(7, 5)}));
}

TEST(Areas, WallsOfTheAreaAreListedOnceInTheRingThatFirstReachesThem) {
    WallGrid walls;
    int centre = cellIndex(6, 5);
    walls.setRight(centre, true);           // between the centre and its right neighbour
    walls.setDown(cellIndex(3, 5), true);   // below a cell on the window's edge
    walls.setRight(cellIndex(2, 5), true);  // on the window's outer side of column 3
    walls.setDown(cellIndex(6, 8), true);   // below row 8: outside neighbour, inside cell
    auto rings = bombAreaCells(3, 7, 6, 5, walls);
    std::vector<std::pair<int, int>> seen;
    int ringOfCentreWall = -1;
    for (std::size_t r = 0; r < rings.size(); ++r)
        for (const auto& e : rings[r])
            if (e.isWall()) {
                seen.push_back(e.wall);
                if (e.wall == std::pair<int, int>{centre, centre + 1}) ringOfCentreWall = int(r);
            }
    EXPECT_EQ(ringOfCentreWall, 0);  // reached from the centre first
    EXPECT_EQ(std::count(seen.begin(), seen.end(), std::pair<int, int>{centre, centre + 1}), 1);
    // The row's walls: the one left of column 3 stays in, since its cell lies inside.
    EXPECT_NE(std::find(seen.begin(), seen.end(), std::pair<int, int>{cellIndex(2, 5), cellIndex(3, 5)}),
              seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), std::pair<int, int>{cellIndex(3, 5), cellIndex(3, 6)}),
              seen.end());
    // The column's wall below row 8 belongs to a vertical line, not to this row.
    EXPECT_EQ(std::find(seen.begin(), seen.end(), std::pair<int, int>{cellIndex(6, 8), cellIndex(6, 9)}),
              seen.end());
    auto vertical = bombAreaCells(4, 7, 6, 5, walls);
    bool below = false;
    for (const auto& ring : vertical)
        for (const auto& e : ring)
            below = below || e.wall == std::pair<int, int>{cellIndex(6, 8), cellIndex(6, 9)};
    EXPECT_TRUE(below);
}

TEST(Areas, AMorphAreaTakesTheAcceptedCellsOfItsRingsOnce) {
    // Power 3: rings 1 to 3, the 12 cells within distance 2 (no window limit).
    auto rings = morphAreaCells(3, 2, 5, [](int) { return true; });
    std::set<int> all;
    for (const auto& ring : rings) all.insert(ring.begin(), ring.end());
    EXPECT_TRUE(rings[0].empty());
    EXPECT_EQ(rings[1].size(), 4u);
    EXPECT_EQ(rings[2].size(), 4u);
    EXPECT_EQ(rings[3].size(), 3u);  // (0, 5) lies off the grid
    std::set<int> expected;
    for (int i = 1; i <= kCells; ++i) {
        CellPos c = cellPos(i);
        int d = std::abs(c.column - 2) + std::abs(c.row - 5);
        if (d >= 1 && d <= 2) expected.insert(i);
    }
    EXPECT_EQ(all, expected);
    auto some = morphAreaCells(3, 6, 5, [](int cell) { return cell % 2 == 0; });
    for (const auto& ring : some)
        for (int cell : ring) EXPECT_EQ(cell % 2, 0);
}

TEST(Areas, TheSmallBombCrossKeepsOnlyWindowCellsInItsOrder) {
    EXPECT_EQ(smallBombCross(cellIndex(6, 5)),
              (std::vector<int>{cellIndex(6, 5), cellIndex(6, 4), cellIndex(5, 5), cellIndex(6, 6),
                                cellIndex(7, 5)}));
    // Column 3: the left neighbour in column 2 takes no part.
    EXPECT_EQ(smallBombCross(cellIndex(3, 5)),
              (std::vector<int>{cellIndex(3, 5), cellIndex(3, 4), cellIndex(3, 6), cellIndex(4, 5)}));
    EXPECT_EQ(smallBombCross(cellIndex(1, 1)), std::vector<int>{});
    auto corner = crossCells(cellIndex(1, 1));
    EXPECT_EQ(corner[0], std::optional<int>(1));
    EXPECT_EQ(corner[1], std::nullopt);
    EXPECT_EQ(corner[2], std::nullopt);
}

}  // namespace
