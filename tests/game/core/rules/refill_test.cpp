// The refill's rules: marks, straight and diagonal falls round walls and blocked cells, new pieces
// from the spawn row, and whole refills pinned as golden layouts.
#include "game/core/rules/refill.h"

#include <gtest/gtest.h>

#include <string>

#include "game/core/support/levels.h"

namespace {

using namespace game::core;

/// Ten rows of eleven cells: '.' empty, 'o' a movable piece, '#' a cell that cannot move.
RefillCells parse(const std::vector<std::string>& rows) {
    RefillCells cells{};
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            char ch = rows[r][c];
            cells[cellIndex(c + 1, r + 1)] = ch == 'o'   ? RefillCell::movable
                                             : ch == '#' ? RefillCell::blocked
                                                         : RefillCell::empty;
        }
    return cells;
}

std::vector<std::string> render(const RefillCells& cells) {
    std::vector<std::string> rows(kRows, std::string(kColumns, '.'));
    for (int i = 1; i <= kCells; ++i)
        rows[rowOf(i) - 1][columnOf(i) - 1] = cells[i] == RefillCell::movable   ? 'o'
                                              : cells[i] == RefillCell::blocked ? '#'
                                                                                : '.';
    return rows;
}

const std::vector<std::string> kFull = {
    "...........", "ooooooooooo", "ooooooooooo", "ooooooooooo", "ooooooooooo",
    "ooooooooooo", "ooooooooooo", "ooooooooooo", "ooooooooooo", "ooooooooooo",
};

TEST(Refill, AFullBoardMovesNothing) {
    auto cells = parse(kFull);
    EXPECT_TRUE(planRefillPass(cells, WallGrid{}).empty());
    EXPECT_TRUE(simulateRefill(cells, WallGrid{}).empty());
}

TEST(Refill, OneHoleMakesTheColumnAboveFallOneCellWithANewPieceOnTop) {
    auto rows = kFull;
    rows[6][4] = '.';  // row 7, column 5: cell 71
    auto cells = parse(rows);
    auto moves = planRefillPass(cells, WallGrid{});
    std::vector<RefillMove> expected;
    for (int to = 71, n = 0; to > 11; to -= 11, ++n)
        expected.push_back({to - 11, to, to - 11 <= 11, to - 11 <= 11 ? 111 : 0});
    EXPECT_EQ(moves, expected);
    EXPECT_EQ(simulateRefill(cells, WallGrid{}).size(), 1u);
    EXPECT_EQ(render(cells), kFull);
}

TEST(Refill, AHoleUnderABlockedCellFillsFromAboveRightFirstThenAboveLeft) {
    auto rows = kFull;
    rows[4][4] = '#';  // row 5, column 5 cannot move
    rows[5][4] = '.';  // the hole under it, cell 60
    auto cells = parse(rows);
    auto moves = planRefillPass(cells, WallGrid{});
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.front(), (RefillMove{50, 60}));  // above-right is column 6, row 5
    cells[50] = RefillCell::blocked;                 // with the right side closed ...
    moves = planRefillPass(cells, WallGrid{});
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.front(), (RefillMove{48, 60}));  // ... the left one gives
}

TEST(Refill, AWallBelowAPieceKeepsItUpButLetsItFallDiagonallyRoundTheCorner) {
    auto rows = kFull;
    rows[5][4] = '.';  // cell 60 (column 5, row 6) empty; a wall between it and 49 above
    auto cells = parse(rows);
    WallGrid walls;
    walls.setDown(49, true);
    auto moves = planRefillPass(cells, walls);
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.front(), (RefillMove{50, 60}));
    for (const auto& m : moves) EXPECT_NE(m.from, 49);
}

TEST(Refill, AColumnWhoseTopCellIsUnderAWallGetsNoNewPiecesStraightDown) {
    std::vector<std::string> rows(kRows, std::string(kColumns, '#'));
    rows[0] = "...........";
    rows[1][2] = '.';  // cell 14 (column 3, row 2); the spawn cell above it is 3
    auto cells = parse(rows);
    WallGrid walls;
    walls.setDown(3, true);
    // The diagonal spawn cells 4 and 2 reach it round the corner (down first) ...
    auto moves = planRefillPass(cells, walls);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0], (RefillMove{4, 14, true, 111}));
    // ... unless walls close their down-first paths too.
    walls.setDown(4, true);
    walls.setDown(2, true);
    EXPECT_TRUE(planRefillPass(cells, walls).empty());
}

struct GoldenCase {
    std::string what;
    std::vector<std::string> before;
    std::vector<int> downWalls, rightWalls;
    std::vector<std::string> after;
    std::size_t passes;
};

class Golden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(Golden, RefillEndsInThePinnedLayout) {
    const auto& c = GetParam();
    auto cells = parse(c.before);
    WallGrid walls;
    for (int i : c.downWalls) walls.setDown(i, true);
    for (int i : c.rightWalls) walls.setRight(i, true);
    auto passes = simulateRefill(cells, walls);
    EXPECT_EQ(render(cells), c.after) << c.what;
    EXPECT_EQ(passes.size(), c.passes) << c.what;
    EXPECT_TRUE(planRefillPass(cells, walls).empty()) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, Golden,
    ::testing::Values(
        GoldenCase{"an empty board fills in nine passes",
                   {"...........", "...........", "...........", "...........", "...........", "...........",
                    "...........", "...........", "...........", "..........."},
                   {},
                   {},
                   kFull,
                   9},
        // Pieces never move sideways: under a shelf only diagonal falls from its open sides reach.
        GoldenCase{"a shelf of blocked cells is filled diagonally under its edges",
                   {"...........", "ooooooooooo", "ooooooooooo", "oo#######oo", "oo.......oo", "oo.......oo",
                    "ooooooooooo", "ooooooooooo", "ooooooooooo", "ooooooooooo"},
                   {},
                   {},
                   {"...........", "ooooooooooo", "ooooooooooo", "oo#######oo", "ooo.....ooo", "oooo...oooo",
                    "ooooooooooo", "ooooooooooo", "ooooooooooo", "ooooooooooo"},
                   3},
        // A roof of walls over columns 5 to 7 and a wall down the right side of column 7 in
        // rows 5 and 6: the hole fills only from the left, diagonally round the roof's edge.
        GoldenCase{"a hole under a roof of walls fills round its open edge",
                   {"...........", "ooooooooooo", "ooooooooooo", "ooooooooooo", "oooo...oooo", "oooo...oooo",
                    "oooo...oooo", "ooooooooooo", "ooooooooooo", "ooooooooooo"},
                   {38, 39, 40},
                   {51, 62},
                   {"...........", "ooooooooooo", "ooooooooooo", "ooooooooooo", "ooooo..oooo", "oooooo.oooo",
                    "ooooooooooo", "ooooooooooo", "ooooooooooo", "ooooooooooo"},
                   4},
        GoldenCase{"a walled pocket under a roof of walls stays empty",
                   {"...........", "ooooooooooo", "ooooooooooo", "ooooooooooo", "oooo...oooo", "oooo...oooo",
                    "ooooooooooo", "ooooooooooo", "ooooooooooo", "ooooooooooo"},
                   // Walls above the pocket's three cells and on both of its sides, rows 5 and 6.
                   {38, 39, 40},
                   {48, 51, 59, 62},
                   {"...........", "ooooooooooo", "ooooooooooo", "ooooooooooo", "oooo...oooo", "oooo...oooo",
                    "ooooooooooo", "ooooooooooo", "ooooooooooo", "ooooooooooo"},
                   0}),
    [](const auto& info) { return testsupport::testName(info.param.what); });

TEST(Refill, EveryPassFallsInATenthOfASecond) {
    EXPECT_DOUBLE_EQ(fallTime(1), 0.1);
    EXPECT_DOUBLE_EQ(fallTime(5), 0.1);
}

}  // namespace
