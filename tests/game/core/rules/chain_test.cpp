// The chain's rules: combo tiers, spacing, line sprites, sounds, and the chain model's start, add,
// back-off and carrying of bomb-type skill pieces, on a board of numbered test pieces.
#include "game/core/rules/chain.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "game/core/rules/walls.h"

namespace {

using namespace game::core;

// Points belong to the tier, not to the chain's total: they are what candyPoints gives for the
// tier's factor.
struct TierCase {
    int n;
    ComboTier tier;
    int points;
};

class Tiers : public ::testing::TestWithParam<TierCase> {};

TEST_P(Tiers, FollowTheChainLength) {
    const auto& c = GetParam();
    EXPECT_EQ(comboTier(c.n), c.tier) << c.n;
    EXPECT_EQ(candyPoints(comboTier(c.n).factor), c.points) << c.n;
}

// The lengths sit on both sides of each step: 5 and 6, 9 and 10, 14 and 15. The factor keeps
// rising at 15 while the tier's second value stays at 3.
INSTANTIATE_TEST_SUITE_P(Chain, Tiers,
                         ::testing::Values(TierCase{1, {1, 1}, 100}, TierCase{5, {1, 1}, 100},
                                           TierCase{6, {1.2, 2}, 200}, TierCase{9, {1.2, 2}, 200},
                                           TierCase{10, {1.5, 3}, 400}, TierCase{14, {1.5, 3}, 400},
                                           TierCase{15, {2, 3}, 800}, TierCase{40, {2, 3}, 800}));

// From 16 pieces on the spacing is 1.5 / n, so 20 pieces give 0.075. At 15 both formulas give 0.1,
// so there is no jump.
TEST(Chain, BombCdSpacesShortChainsATenthAndLongOnesOverOneAndAHalfSeconds) {
    EXPECT_DOUBLE_EQ(bombCD(3), 0.1);
    EXPECT_DOUBLE_EQ(bombCD(15), 0.1);
    EXPECT_DOUBLE_EQ(bombCD(16), 1.5 / 16);
    EXPECT_DOUBLE_EQ(bombCD(20), 0.075);
}

TEST(Chain, LineSpritesFollowTheDirectionFromTheEarlierPiece) {
    // 50 is column 6, row 5.
    EXPECT_EQ(lineSprite(50, 61), (LineSprite{"v_line", false, false, {495, 450}}));
    // Cells are numbered along rows of 11, so 61 is directly below 50. The sprite sits halfway
    // between the two cell centres, which are 90 apart: 405 and 495 give 450. Reversing the pair
    // changes only the flips, never the place.
    EXPECT_EQ(lineSprite(61, 50), (LineSprite{"v_line", false, true, {495, 450}}));
    EXPECT_EQ(lineSprite(50, 51), (LineSprite{"h_line", false, false, {540, 405}}));
    EXPECT_EQ(lineSprite(51, 50), (LineSprite{"h_line", true, false, {540, 405}}));
    EXPECT_EQ(lineSprite(50, 62), (LineSprite{"u_line", false, false, {540, 450}}));
    EXPECT_EQ(lineSprite(62, 50), (LineSprite{"u_line", true, true, {540, 450}}));
    EXPECT_EQ(lineSprite(50, 60), (LineSprite{"d_line", true, true, {450, 450}}));
    EXPECT_EQ(lineSprite(60, 50), (LineSprite{"d_line", false, false, {450, 450}}));
}

TEST(Chain, LinkSoundsRiseToFifteenWithComboSoundsEveryThirdPiece) {
    using S = std::vector<std::string>;
    EXPECT_EQ(linkSounds(1), S{"sound_ingame_link1"});
    EXPECT_EQ(linkSounds(3), (S{"sound_ingame_link3", "ingame_object_link_combo_x3"}));
    EXPECT_EQ(linkSounds(7), S{"sound_ingame_link7"});
    EXPECT_EQ(linkSounds(12), (S{"sound_ingame_link12", "ingame_object_link_combo_x12"}));
    // Piece 16 repeats both sounds of piece 15, since the number is capped before the test for a
    // multiple of three.
    EXPECT_EQ(linkSounds(16), (S{"sound_ingame_link15", "ingame_object_link_combo_x15"}));
}

/// Pieces are numbered by the cell they start in; the host keeps where each one stands.
class Grid : public ChainHost<int> {
public:
    // The cell changes when a piece is carried, while its key in the map does not. That is how the
    // tests tell a piece from the place it stands in.
    struct Piece {
        int cell, colour, skill = 0;
        bool movable = true, covered = false;
    };
    std::map<int, Piece> pieces;
    // Filled and emptied only by setLink and setUnlink, so a test can see whether each link was
    // undone.
    std::set<int> linked;
    WallGrid walls;
    std::vector<std::string> log;
    // No value and an empty list differ: without a guide nothing is forbidden, while an empty
    // beyondGuide allows nothing after the path.
    std::optional<std::vector<int>> guide, beyondGuide;

    void put(int cell, int colour, int skill = 0) { pieces[cell] = {cell, colour, skill}; }
    // Returns 0 for an empty cell. No piece has that id, so passing it on would make the lookups
    // below throw.
    int at(int cell) const {
        for (auto& [id, p] : pieces)
            if (p.cell == cell) return id;
        return 0;
    }

    int cellOf(const int& p) const override { return pieces.at(p).cell; }
    int colourOf(const int& p) const override { return pieces.at(p).colour; }
    int skillOf(const int& p) const override { return pieces.at(p).skill; }
    bool canMove(const int& p) const override { return pieces.at(p).movable; }
    // A piece already linked is refused here, so touching it again can only mean backing off.
    bool canBeConnect(const int& p) const override { return !linked.count(p) && !pieces.at(p).covered; }
    bool canBeStartCandy(const int& p) const override { return pieces.at(p).skill != 1; }
    bool checkConnectivity(int a, int b) const override { return walls.checkConnectivity(a, b); }
    bool guideForbids(const int& p, int position) const override {
        return forcedPathForbids(guide, beyondGuide, cellOf(p), position);
    }
    void startLink(int colour) override { log.push_back("start " + std::to_string(colour)); }
    void setLink(const int& p, int pos) override {
        linked.insert(p);
        log.push_back("link " + std::to_string(p) + "@" + std::to_string(pos));
    }
    void setUnlink(const int& p) override {
        linked.erase(p);
        log.push_back("unlink " + std::to_string(p));
    }
    void readySkill(const int& p) override {
        if (pieces.at(p).skill) log.push_back("ready " + std::to_string(p));
    }
    void cancelSkill(const int& p) override {
        if (pieces.at(p).skill) log.push_back("cancel " + std::to_string(p));
    }
    // Exchanges the cells and leaves the ids alone, so doing the same swap twice restores both
    // pieces.
    void changeCandyPosition(const int& a, const int& b) override {
        std::swap(pieces.at(a).cell, pieces.at(b).cell);
        log.push_back("swap " + std::to_string(a) + " " + std::to_string(b));
    }
    void playSound(const std::string&) override {}
    void updateLinkView() override {}
};

class ChainModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Row 5: red, red, red, red, blue; row 6 below: red under cells 50 and 52.
        for (int c : {46, 47, 48, 49}) grid.put(c, 2);
        grid.put(50, 4);
        // 57 and 59 are columns 2 and 4 of row 6, so they stand below 46 and 48.
        grid.put(57, 2);
        grid.put(59, 2);
    }
    // Gives the places in chain order, whereas queue gives the piece ids. The two differ once a
    // bomb piece has been carried.
    std::vector<int> cells() const {
        std::vector<int> out;
        for (int p : chain.queue()) out.push_back(grid.cellOf(p));
        return out;
    }
    Grid grid;
    // The chain is built on the grid, so the grid has to be declared first.
    ChainModel<int> chain{grid};
};

TEST_F(ChainModelTest, StartsAddsNeighboursOfItsColourAndTakesTheLastBackOff) {
    chain.check(46);
    chain.check(47);
    chain.check(57);  // column 2, row 6: diagonal to 47
    EXPECT_EQ(cells(), (std::vector<int>{46, 47, 57}));
    chain.check(50);  // another colour
    chain.check(49);  // not next to the last piece
    EXPECT_EQ(chain.size(), 3);
    chain.check(46);  // in the chain but not the second-to-last: nothing
    EXPECT_EQ(chain.size(), 3);
    chain.check(47);  // the second-to-last: the finger went back
    EXPECT_EQ(cells(), (std::vector<int>{46, 47}));
    EXPECT_EQ(grid.log.front(), "start 2");
    EXPECT_FALSE(grid.linked.count(57));
}

TEST_F(ChainModelTest, ADiagonalStepWithBothLPathsWalledIsRefused) {
    // 47 to 57 goes across first through 46 or down first through 58.
    grid.walls.setRight(46, true);  // between 46 and 47
    grid.walls.setDown(47, true);   // between 47 and 58
    chain.check(47);
    chain.check(57);
    EXPECT_EQ(chain.size(), 1);
    grid.walls.setDown(47, false);  // one free L path is enough
    chain.check(57);
    EXPECT_EQ(cells(), (std::vector<int>{47, 57}));
}

// Skill 1 is the kind that canBeStartCandy refuses. The second half shows that the refusal leaves
// the piece free to join later.
TEST_F(ChainModelTest, AMorphPieceCannotStartAChainButCanJoinOne) {
    grid.put(48, 2, 1);
    chain.check(48);
    EXPECT_TRUE(chain.isEmpty());
    chain.check(47);
    chain.check(48);
    EXPECT_EQ(cells(), (std::vector<int>{47, 48}));
}

// With each new link the bomb piece swaps places with the newcomer. After 47 joins, piece 47
// stands in cell 46 and the bomb in cell 47; after 49 the bomb is in cell 49 and last in the
// queue.
TEST_F(ChainModelTest, ABombPieceIsCarriedAtTheHeadAndEveryPieceGoesHomeOnTheWayBack) {
    grid.put(46, 2, 2);  // a red bomb piece
    chain.check(46);
    chain.check(47);
    chain.check(48);
    chain.check(49);
    // The bomb piece travelled to the newest cell; the plain ones stand one cell back each.
    EXPECT_EQ(cells(), (std::vector<int>{46, 47, 48, 49}));
    EXPECT_EQ(chain.queue(), (std::vector<int>{47, 48, 49, 46}));
    EXPECT_EQ(grid.at(49), 46);
    // The index is the place where the piece joined, counted from 1, and not its present place at
    // the end of the queue. It survives the carrying and is dropped when the piece leaves the
    // chain.
    EXPECT_EQ(chain.skillLinkIndex(46), 1);
    // Touching the second-to-last piece takes one link back, so three touches undo three swaps.
    for (int back = 0; back < 3; ++back) chain.check(chain.queue()[chain.size() - 2]);
    EXPECT_EQ(chain.queue(), (std::vector<int>{46}));
    for (int id : {46, 47, 48, 49}) EXPECT_EQ(grid.cellOf(id), id) << id;
    EXPECT_EQ(chain.skillLinkIndex(46), 1);
    chain.popAll();
    EXPECT_EQ(chain.skillLinkIndex(46), std::nullopt);
    EXPECT_TRUE(grid.linked.empty());
}

// Unlike the step by step way back, popAll here has to undo two swaps in one call, newest first,
// for the pieces to get home.
TEST_F(ChainModelTest, AnEmptiedChainUndoesEveryCarry) {
    grid.put(46, 2, 3);
    for (int c : {46, 47, 48}) chain.check(grid.at(c));
    chain.popAll();
    for (int id : {46, 47, 48}) EXPECT_EQ(grid.cellOf(id), id);
    EXPECT_TRUE(chain.isEmpty());
    EXPECT_TRUE(grid.linked.empty());
}

// A cell is accepted only at its own position on the path: 47 is second, so it cannot start the
// chain, and 48 is third, so it cannot follow 46 directly.
TEST_F(ChainModelTest, AForcedPathRefusesACorrectCellOutOfOrder) {
    grid.guide = std::vector<int>{46, 47, 48};
    chain.check(47);
    EXPECT_TRUE(chain.isEmpty());
    chain.check(46);
    chain.check(48);
    EXPECT_EQ(chain.size(), 1);
    chain.check(47);
    chain.check(48);
    EXPECT_EQ(cells(), (std::vector<int>{46, 47, 48}));
    chain.check(49);  // beyond the path with no further cells allowed
    EXPECT_EQ(chain.size(), 3);
}

TEST_F(ChainModelTest, BeyondAForcedPathOnlyTheCellsAllowedThereJoinInAnyOrder) {
    struct Case {
        std::vector<int> path, beyond, touches, chained;
    } cases[] = {
        // 59 (below 48) is a neighbour of 47 and 49 but not allowed beyond the path.
        {{46, 47}, {49, 48}, {46, 47, 59, 48, 59, 49}, {46, 47, 48, 49}},
        // The cells beyond it are not bound to their listed order; the path still is.
        {{46}, {48, 47}, {47, 46, 47, 48}, {46, 47, 48}},
        // An empty list beyond it allows nothing more.
        {{46, 47}, {}, {46, 47, 48}, {46, 47}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.touches));
        // Empties the chain before the new path is set, so each case starts with the pieces
        // unlinked.
        chain.popAll();
        grid.guide = c.path;
        grid.beyondGuide = c.beyond;
        // Looks up the piece by the cell touched, as a finger would. In the first case 59 is
        // refused at both touches though it borders the chain's end, and 48 and 49 still join
        // around it.
        for (int cell : c.touches) chain.check(grid.at(cell));
        EXPECT_EQ(cells(), c.chained);
    }
}

TEST(Chain, WithoutAForcedPathNothingIsForbiddenAndWithOneNoPositionBeforeTheFirst) {
    using Cells = std::optional<std::vector<int>>;
    EXPECT_FALSE(forcedPathForbids(std::nullopt, std::nullopt, 5, 1));
    EXPECT_FALSE(forcedPathForbids(std::nullopt, std::nullopt, 5, 9));
    // Positions count from 1. Position 0 is forbidden even for cell 5, which is on the path, and
    // must not read ahead of the list's first entry.
    EXPECT_TRUE(forcedPathForbids(Cells{{5}}, Cells{{6}}, 5, 0));
    EXPECT_FALSE(forcedPathForbids(Cells{{5}}, Cells{{6}}, 5, 1));
}

}  // namespace
