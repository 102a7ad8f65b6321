// The wall map as rules: which pairs of cells are joined, for chains, falls and hints.
#include "game/core/rules/walls.h"

#include <gtest/gtest.h>

#include <string>

#include "game/core/support/levels.h"

namespace {

using namespace game::core;

// One pair of cells with the walls around it. A wall belongs to the cell above it or to its left,
// so a wall between 50 and 61 is listed as below 50.
struct JoinCase {
    std::string what;
    int last, current;
    std::vector<int> downWalls, rightWalls;  // walls below / right of these cells
    bool joined;
};

class Joins : public ::testing::TestWithParam<JoinCase> {};

// A diagonal step from 50 to 62 can go across first through 51 or down first through 61. One path
// with both of its legs open is enough to join the cells.
TEST_P(Joins, CheckConnectivityTakesOneOfTheTwoLPaths) {
    const auto& c = GetParam();
    WallGrid walls;
    for (int i : c.downWalls) walls.setDown(i, true);
    for (int i : c.rightWalls) walls.setRight(i, true);
    EXPECT_EQ(walls.checkConnectivity(c.last, c.current), c.joined) << c.what;
    // The answer must not depend on the order of the cells, although walls are stored on one side
    // only.
    EXPECT_EQ(walls.checkConnectivity(c.current, c.last), c.joined) << c.what << " (backwards)";
}

// Cells are numbered by rows of eleven, so 50 is column 6 of row 5. Consecutive numbers are not
// always neighbours: 11 and 12 differ by 1 but lie at opposite ends of two rows. Cell 111 would be
// in row 11, past the last cell, 110. With walls on the far legs, 51 to 62 and 61 to 62 are
// closed, so each path fails at its second step.
INSTANTIATE_TEST_SUITE_P(
    Board, Joins,
    ::testing::Values(JoinCase{"itself", 50, 50, {}, {}, true},
                      JoinCase{"right neighbour", 50, 51, {}, {}, true},
                      JoinCase{"right neighbour across a wall", 50, 51, {}, {50}, false},
                      JoinCase{"lower neighbour", 50, 61, {}, {}, true},
                      JoinCase{"lower neighbour across a wall", 50, 61, {50}, {}, false},
                      JoinCase{"end of row 1 and start of row 2", 11, 12, {}, {}, false},
                      JoinCase{"cell 11 and the one below it", 11, 22, {}, {}, true},
                      JoinCase{"cell 11 and the one below it across a wall", 11, 22, {11}, {}, false},
                      JoinCase{"right edge to left edge, next row", 22, 23, {}, {}, false},
                      JoinCase{"diagonal, no wall", 50, 62, {}, {}, true},
                      JoinCase{"diagonal, the across-first path walled", 50, 62, {}, {50}, true},
                      JoinCase{"diagonal, the down-first path walled", 50, 62, {50}, {}, true},
                      JoinCase{"diagonal, both L paths walled", 50, 62, {50}, {50}, false},
                      JoinCase{"diagonal, walls on the far legs", 50, 62, {51}, {61}, false},
                      JoinCase{"anti-diagonal", 50, 60, {}, {}, true},
                      JoinCase{"diagonal round the board edge", 22, 24, {}, {}, false},
                      JoinCase{"two apart", 50, 52, {}, {}, false},
                      JoinCase{"two rows apart", 50, 72, {}, {}, false},
                      JoinCase{"below the last row", 100, 111, {}, {}, false}),
    [](const auto& info) { return testsupport::testName(info.param.what); });

TEST(Walls, ADestroyedWallJoinsItsCellsAtOnce) {
    WallGrid walls;
    walls.setRight(50, true);
    EXPECT_FALSE(walls.isConnect(50, 51));
    // Clearing the flag is the only step between the two checks, so the join has to be read from
    // the current walls.
    walls.setRight(50, false);
    EXPECT_TRUE(walls.isConnect(50, 51));
}

}  // namespace
