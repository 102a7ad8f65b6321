// Touches on the real board and the chain: taps, flicks, drags that add and take back pieces, the
// line sprites and combo tiers, the carrying of bomb pieces, and the pieces that may not join.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/core/candy.h"
#include "game/core/link.h"
#include "game/core/support/levels.h"
#include "support/harness.h"
#include "velm/gfx/armature/csa_player.h"

namespace {

using namespace testsupport;

/// Colour 1 only where the rows say; new pieces never take it.
GameData board(const std::vector<std::string>& rows, const std::string& keys = "step 20 mission candy1 99") {
    return level("candy 0 1 1 1 1 " + keys, rows);
}

std::vector<std::string> rowsWith(std::initializer_list<std::pair<int, std::string>> lines) {
    std::vector<std::string> rows(9, "r r r r r r r r r r r");
    for (const auto& [row, text] : lines) rows[row - 2] = text;
    return rows;
}

class BoardInput : public ::testing::Test {
protected:
    void open(GameData data) {
        h = std::make_unique<PlayHarness>(std::move(data));
        ASSERT_TRUE(h->runUntil([&] { return h->boardOpen(); }, 5));
        h->takeSounds();
    }
    int count(const std::vector<std::string>& sounds, const std::string& name) {
        return int(std::count(sounds.begin(), sounds.end(), name));
    }
    Link& link() { return *h->board().link; }
    std::unique_ptr<PlayHarness> h;
};

TEST_F(BoardInput, ATapJoinsThePieceAndTheReleaseATenthLaterGivesTheChainUp) {
    open(board(rowsWith({{2, "1 1 1 r r r r r r r r"}})));
    auto hint = h->board().tipList;
    ASSERT_TRUE(hint);
    h->touchDown(12);
    EXPECT_EQ(link().size(), 1);
    EXPECT_FALSE(h->board().tipList);  // a pending hint stops while a chain is drawn
    EXPECT_EQ(count(h->takeSounds(), "ingame_object_select"), 1);
    h->touchUp();
    h->run(5);
    EXPECT_EQ(link().size(), 1) << "the release check waits a tenth of a second";
    h->run(2);
    EXPECT_TRUE(link().isEmpty());
    EXPECT_EQ(count(h->takeSounds(), "ingame_object_unselect"), 1);
    EXPECT_EQ(h->board().tipList, hint);
    EXPECT_EQ(h->game().record().step, 20);
}

TEST_F(BoardInput, ATapOnNoCellStillRunsTheReleaseCheckAndLeavesTheHint) {
    open(board(rowsWith({{2, "1 1 1 r r r r r r r r"}})));
    auto hint = h->board().tipList;
    h->tapAt({90, 180});  // the corner of four cells
    EXPECT_TRUE(link().isEmpty());
    h->run(7);
    EXPECT_EQ(count(h->takeSounds(), "ingame_object_unselect"), 1);
    EXPECT_EQ(h->board().tipList, hint);
}

TEST_F(BoardInput, AChainOfTwoIsGivenUpWithoutSpendingAStep) {
    open(board(rowsWith({{2, "1 1 1 r r r r r r r r"}})));
    auto hint = h->board().tipList;
    h->drawChain({12, 13});
    h->run(10);
    EXPECT_TRUE(link().isEmpty());
    EXPECT_EQ(h->game().record().step, 20);
    EXPECT_EQ(h->board().tipList, hint);
    EXPECT_TRUE(h->boardOpen());
    for (int cell : {12, 13}) EXPECT_FALSE(h->board().getBox(cell)->asCandy()->isLinked);
}

TEST_F(BoardInput, AQuickFlickRunsTheReleaseCheckOnce) {
    open(board(rowsWith({{2, "1 1 1 r r r r r r r r"}})));
    h->touchDown(12);
    h->step();
    h->touchMove(13);  // the drag begins: its start reports a touch-up too
    h->step();
    h->touchUp();  // within the tenth of a second
    h->run(30);
    EXPECT_EQ(count(h->takeSounds(), "ingame_object_unselect"), 1);
    EXPECT_TRUE(h->boardOpen());
    EXPECT_EQ(h->violations(), std::vector<std::string>{});
}

TEST_F(BoardInput, TouchingBackTheSecondToLastPieceTakesTheLastOffAndOtherChainPiecesChangeNothing) {
    open(board(rowsWith({{2, "1 1 1 1 r r r r r r r"}})));
    h->touchDown(12);
    for (int cell : {13, 14, 15}) {
        h->step();
        h->touchMove(cell);
    }
    h->step();
    EXPECT_EQ(link().size(), 4);
    h->touchMove(13);  // in the chain, but not the second-to-last
    h->step();
    EXPECT_EQ(link().size(), 4);
    h->touchMove(14);
    h->step();
    EXPECT_EQ(link().size(), 3);
    EXPECT_FALSE(h->board().getBox(15)->asCandy()->isLinked);
    h->touchUp();
    h->run(5);
    EXPECT_EQ(h->game().record().step, 19);
}

std::string actionOf(const std::shared_ptr<host::Node>& sprite) {
    auto* player = velm::csa::csaOf(*sprite);
    return player ? player->actionName() : "";
}

TEST_F(BoardInput, LineSpritesComeWithTheThirdPieceAndFollowTheComboTiers) {
    // A snake of sixteen colour-1 candies: row 2 left to right, then row 3 right to left.
    open(board(rowsWith({{2, "1 1 1 1 1 1 1 1 1 1 1"}, {3, "r r r r r r 1 1 1 1 1"}})));
    std::vector<int> path;
    for (int c = 12; c <= 22; ++c) path.push_back(c);
    for (int c = 33; c >= 29; --c) path.push_back(c);
    h->touchDown(path[0]);
    std::vector<std::pair<int, std::string>> seen;  // (sprites, action of the first) after each piece
    for (std::size_t i = 1; i < path.size(); ++i) {
        h->step();
        h->touchMove(path[i]);
        h->step();
        const auto& sprites = link().sprites();
        seen.emplace_back(int(sprites.size()), sprites.empty() ? "" : actionOf(sprites.front()));
    }
    EXPECT_EQ(seen[0], (std::pair<int, std::string>{0, ""}));           // two pieces
    EXPECT_EQ(seen[1], (std::pair<int, std::string>{2, "h_line1"}));    // three
    EXPECT_EQ(seen[4], (std::pair<int, std::string>{5, "h_line2"}));    // six
    EXPECT_EQ(seen[8], (std::pair<int, std::string>{9, "h_line3"}));    // ten
    EXPECT_EQ(seen[14], (std::pair<int, std::string>{15, "h_line3"}));  // sixteen
    EXPECT_EQ(actionOf(link().sprites()[10]), "v_line3");               // from 22 straight down to 33
    EXPECT_EQ(link().combNumber, 2);
    EXPECT_EQ(h->board().getComb(), 2);
    for (int back = 0; back < 7; ++back) {  // back to nine pieces
        h->touchMove(path[path.size() - 2 - back]);
        h->step();
    }
    EXPECT_EQ(link().size(), 9);
    EXPECT_EQ(link().combNumber, 1.2);
    EXPECT_EQ(actionOf(link().sprites().front()), "h_line2");
    EXPECT_EQ(link().sprites().size(), 8u);
}

TEST_F(BoardInput, ABombPieceTravelsAtTheHeadAndEveryPieceGoesHomeOnTheWayBack) {
    open(board(rowsWith({{2, "21 1 1 1 r r r r r r r"}})));
    auto bomb = h->board().getBox(12);
    std::vector<std::shared_ptr<Box>> plain = {h->board().getBox(13), h->board().getBox(14),
                                               h->board().getBox(15)};
    h->touchDown(12);
    for (int cell : {13, 14, 15}) {
        h->step();
        h->touchMove(cell);
    }
    h->step();
    EXPECT_EQ(h->board().getBox(15), bomb);  // in the newest cell
    EXPECT_EQ(h->board().getBox(12), plain[0]);
    EXPECT_EQ(link().skillLinkIndex(std::static_pointer_cast<Candy>(bomb)), 1);
    for (int cell : {14, 13, 12}) {
        h->touchMove(cell);
        h->step();
    }
    EXPECT_EQ(link().size(), 1);
    EXPECT_EQ(h->board().getBox(12), bomb);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(h->board().getBox(13 + i), plain[i]) << 13 + i;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(plain[i]->getPosition(), cellCentre(13 + i));
}

TEST_F(BoardInput, AMorphPieceCannotStartAChainButJoinsOne) {
    open(board(rowsWith({{2, "11 1 1 r r r r r r r r"}})));
    h->touchDown(12);
    EXPECT_TRUE(link().isEmpty());
    h->touchUp();
    h->run(10);
    h->touchDown(13);
    h->step();
    h->touchMove(12);
    h->step();
    EXPECT_EQ(link().size(), 2);
    h->touchUp();
}

TEST_F(BoardInput, ADiagonalStepRoundACornerWalledOnBothPathsIsRefused) {
    // 13 (column 2, row 2) to 25 (column 3, row 3): across first through 14, down first through 24.
    open(board(rowsWith({{2, "r 1>1 r r r r r r r r r"}, {3, "r 1^1 1 r r r r r r r r"}})));
    h->touchDown(13);
    h->step();
    h->touchMove(25);
    h->step();
    EXPECT_EQ(link().size(), 1);
    h->touchMove(24);  // straight down is free
    h->step();
    EXPECT_EQ(link().size(), 1) << "a wall above 24 stands between 13 and 24";
}

}  // namespace
