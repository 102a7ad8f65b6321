// Clearing a released chain on the real board: the spacing and order of the pieces, the one join
// of the clearing, points by combo, gems after long chains, the neighbour hits on obstacles and
// walls, awards, the round's walk over the occupants, and a skill piece's damage preview.
#include <gtest/gtest.h>

#include "game/core/barrier.h"
#include "game/core/candy.h"
#include "game/core/link.h"
#include "game/core/support/levels.h"
#include "game/core/wall.h"
#include "game/services/record/record.h"
#include "support/harness.h"
#include "velm/gfx/armature/csa_player.h"

namespace {

using namespace testsupport;

// Builds the nine board rows, numbered 2 to 10, with eleven "r" tokens each and the listed rows
// replaced. Row 2 is stored at index 0, hence the subtraction; a row number outside 2 to 10 would
// write out of bounds. Cells are numbered (row - 1) * 11 + column, so column 3 of row 5 is 47.
std::vector<std::string> rowsWith(std::initializer_list<std::pair<int, std::string>> lines) {
    std::vector<std::string> rows(9, "r r r r r r r r r r r");
    for (const auto& [row, text] : lines) rows[row - 2] = text;
    return rows;
}

GameData board(const std::vector<std::string>& rows, const std::string& keys = "step 20 mission candy1 99") {
    return level("candy 0 1 1 1 1 " + keys, rows);
}

/// Row 2 left to right, then row 3 right to left: sixteen cells of colour 1.
std::vector<int> snake(int n) {
    // Cells 12 to 22 are row 2 and 33 to 29 the right end of row 3; 22 and 33 are vertical
    // neighbours, so the path stays linked at the turn. The length must not exceed 16, because
    // resizing beyond that would append cell 0.
    std::vector<int> path;
    for (int c = 12; c <= 22; ++c) path.push_back(c);
    for (int c = 33; c >= 29; --c) path.push_back(c);
    path.resize(n);
    return path;
}

std::unique_ptr<PlayHarness> openBoard(GameData data, HarnessOptions o = {}) {
    auto h = std::make_unique<PlayHarness>(std::move(data), o);
    // The opening runs until the board accepts input, for at most 5 seconds. The check is
    // non-fatal because a fatal one cannot be used in a function that returns a value.
    EXPECT_TRUE(h->runUntil([&] { return h->boardOpen(); }, 5));
    return h;
}

// The points are totals for the chain: 300 for 3 pieces is 100 each, 4000 for 10 is 400 each, and
// 12800 for 16 is 800 each. The longest chain fits its pieces into 1.5 s, which gives 0.09375 s
// between them instead of 0.1.
struct ChainCase {
    int n;
    double spacing;
    int points;
    bool gem;
};

class Clearing : public ::testing::TestWithParam<ChainCase> {};

TEST_P(Clearing, PiecesClearInChainOrderAtTheirSpacingAndThePetsAttackOnce) {
    const auto& c = GetParam();
    auto h = openBoard(board(rowsWith({{2, "1 1 1 1 1 1 1 1 1 1 1"}, {3, "r r r r r r 1 1 1 1 1"}})));
    auto path = snake(c.n);
    std::vector<Box*> pieces;
    for (int cell : path) pieces.push_back(h->board().getBox(cell).get());
    // The core log is shared and already holds entries from the opening, so it is emptied to leave
    // the chain's own events.
    coreLog().clear();
    h->drawChain(path);
    ASSERT_TRUE(h->runUntil([&] { return h->boardOpen(); }, 20));
    EXPECT_DOUBLE_EQ(h->board().bombCD, c.spacing);
    // The mission counts candy1, so each cleared piece updates that counter once, and the times of
    // those updates serve as the clearing times.
    auto hits = coreLog().timesOf("ui.updateView candy1");
    ASSERT_EQ(hits.size(), std::size_t(c.n));
    for (std::size_t i = 1; i < hits.size(); ++i) {
        double gap = hits[i] - hits[i - 1];
        EXPECT_GE(gap, c.spacing - 1e-9) << "piece " << i + 1;
        // Pieces are cleared on frame boundaries, so a gap may run up to one frame over the
        // nominal spacing but never under it.
        EXPECT_LE(gap, c.spacing + 1.0 / 60 + 1e-9) << "piece " << i + 1;
    }
    auto attacks = coreLog().timesOf("pet.startAttack");
    ASSERT_EQ(attacks.size(), 5u) << "one attack of the five slots: the clearing joined once";
    // The pets wait for the last piece and then at least another half second, so the attack cannot
    // overlap the clearing.
    EXPECT_GE(attacks.front() - hits.back(), 0.5);
    EXPECT_EQ(h->game().record().gamePoint, c.points);
    // A chain costs one of the 20 steps, however many pieces it holds.
    EXPECT_EQ(h->game().record().step, 19);
    std::string text = h->boardText();
    EXPECT_EQ(text.find("Gem") != std::string::npos, c.gem) << text;
    EXPECT_EQ(h->violations(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Chains, Clearing,
                         ::testing::Values(ChainCase{3, 0.1, 300, false}, ChainCase{10, 0.1, 4000, true},
                                           ChainCase{16, 1.5 / 16, 12800, true}),
                         [](const auto& info) { return "of" + std::to_string(info.param.n); });

TEST(ClearingHits, ABarrierNextToTheChainBreaksAndAThreeLifeOneLosesOneLifeForTwoNeighbours) {
    // 25 is a three-life block beside both 14 and 26; 15 a one-life block beside 14.
    auto h = openBoard(board(rowsWith({{2, "r 1 1 -5 r r r r r r r"}, {3, "r r -7 1 r r r r r r r"}})));
    // A weak pointer does not keep the block alive, so either its destruction or its removed flag
    // proves that it broke. The three-life block is held strongly because its life is read
    // afterwards.
    auto weak = std::weak_ptr<Box>(h->board().getBox(15));
    auto block = h->board().getBox(25);
    ASSERT_EQ(block->life, 3);
    // 14 and 26 touch diagonally, which is a valid link in a chain.
    h->drawChain({13, 14, 26});
    ASSERT_TRUE(h->runUntil([&] { return h->boardOpen(); }, 20));
    EXPECT_TRUE(weak.expired() || weak.lock()->removed);
    // Both 14 and 26 border the block, yet life goes from 3 to 2 and not to 1: one chain hits an
    // obstacle once.
    EXPECT_EQ(block->life, 2);
    EXPECT_EQ(h->board().getBox(25), block);
    EXPECT_EQ(h->violations(), std::vector<std::string>{});
}

TEST(ClearingHits, AnArmouredWallSurvivesAndABrokenWallJoinsItsCellsAtOnce) {
    // The suffix after ">" puts a wall on the cell's right side, here between 14 and 15 and
    // between 25 and 26. The two walls differ in kind, so one can survive and the other break.
    auto h = openBoard(board(rowsWith({{2, "1 1 1>4 r r r r r r r r"}, {3, "1 1 1>1 r r r r r r r r"}})));
    ASSERT_TRUE(h->board().getWall(14, 15));
    ASSERT_TRUE(h->board().getWall(25, 26));
    h->drawChain({12, 13, 14});
    ASSERT_TRUE(h->runUntil([&] { return h->boardOpen(); }, 20));
    EXPECT_TRUE(h->board().getWall(14, 15)) << "armour 5 stops every hit";
    EXPECT_FALSE(h->board().isConnect(14, 15));
    // The second chain waits for the board to reopen, since input is not taken while the first is
    // being resolved.
    h->drawChain({23, 24, 25});
    ASSERT_TRUE(h->runUntil([&] { return h->boardOpen(); }, 20));
    EXPECT_FALSE(h->board().getWall(25, 26));
    // Removing the wall also has to restore the link between its cells; a wall that vanished while
    // they stayed apart would still block chains.
    EXPECT_TRUE(h->board().isConnect(25, 26));
}

TEST(ClearingHits, AGemBesideTheChainIsCollectedIntoBothRecords) {
    auto h = openBoard(board(rowsWith({{2, "1 1 1 -9 r r r r r r r"}})));
    // The saved record may already hold gems, so the test compares against the earlier total,
    // whereas the game's own record starts from zero.
    double gems = game::record().getgem();
    h->drawChain({12, 13, 14});
    ASSERT_TRUE(h->runUntil([&] { return h->boardOpen(); }, 20));
    EXPECT_EQ(h->game().record().gem, 1);
    EXPECT_EQ(game::record().getgem(), gems + 1);
    EXPECT_GE(coreLog().count("ui.updateView"), 1);
}

/// An obstacle whose round skill removes the next cell's obstacle of its kind before that one is
/// asked; each ask is written down.
class Eater final : public Barrier {
public:
    using Barrier::Barrier;
    void checkSkill(Callback callback) override {
        coreLog().calls.push_back("eater " + std::to_string(boxIndex));
        // The time list gets an entry alongside the call list so that both keep the same length
        // and matching positions.
        coreLog().times.push_back(0);
        if (auto next = board().getBox(boxIndex + 1); next && next->className() == className())
            next->remove();
        // The round's walk waits for this callback before going on, so it has to be called even
        // when nothing was removed.
        callback();
    }
};

TEST(RoundWalk, AnOccupantRemovedByAnEarlierSkillIsNotAskedAndTheRoundGoesOn) {
    HarnessOptions o;
    o.parts = [](CoreParts& parts) {
        // Replacing the factory for this obstacle kind turns both -12 cells, 47 and 48, into the
        // recording class.
        parts.obstacles["Cannon"] = [](const ObstacleArgs& a) -> std::shared_ptr<Box> {
            return std::make_shared<Eater>(a);
        };
    };
    auto h = openBoard(board(rowsWith({{5, "r r -12 -12 r r r r r r r"}})), o);
    // The walk has already taken place when the board opens. 47 is asked and removes 48, so 48
    // must be skipped although it stood on the board when the walk began.
    EXPECT_EQ(coreLog().count("eater 47"), 1);
    EXPECT_EQ(coreLog().count("eater 48"), 0);
    EXPECT_TRUE(h->boardOpen());
    EXPECT_EQ(h->violations(), std::vector<std::string>{});
}

/// Areas as the blasts prepare them: ring 0 the cell itself inside the inner window, ring 1 the
/// orthogonal neighbours inside it, each occupant told `readySkillBomb`.
class WindowBlasts final : public Blasts {
public:
    SkillArea getChangeList(Board&, int, int, int, int, int) override { return {}; }
    SkillArea getBombList(Board& board, int, int, int w, int h) override {
        SkillArea area(2);
        auto add = [&](int ring, int c, int r) {
            // Cells off the board or outside the inner window add no entry and are not told
            // anything, so a bomb at the edge may have an empty ring 0.
            if (!onBoard(c, r) || !inInnerWindow(c, r)) return;
            int i = cellIndex(c, r);
            area[ring].push_back(AreaEntry{i, nullptr, nullptr, 0, {}});
            // An empty cell still belongs to the area, but there is no occupant to mark.
            if (auto box = board.getBox(i)) box->readySkillBomb();
        };
        add(0, w, h);
        add(1, w + 1, h);
        add(1, w - 1, h);
        add(1, w, h + 1);
        add(1, w, h - 1);
        return area;
    }
    void bombBlast(Board&, const SkillArea&, int, Callback callback) override {
        // The blast finishes at once; the callback must still run, or whoever waits for the blast
        // would never continue.
        if (callback) callback();
    }
    void bonusBlast(Board&, const SkillArea&, int, Callback callback) override {
        if (callback) callback();
    }
    void removeSelect() override {}
};

TEST(SkillPreview, ABombPieceOutsideTheInnerWindowTakesBackItsPreviewOnce) {
    HarnessOptions o;
    o.parts = [](CoreParts& parts) {
        parts.newBlasts = [](Board&) { return std::make_shared<WindowBlasts>(); };
    };
    // 35 (column 2, row 4) plain, 46 below it a bomb piece outside the window, 47 inside it.
    auto h = openBoard(board(rowsWith({{4, "r 1 r r r r r r r r r"}, {5, "r 21 1 r r r r r r r r"}})), o);
    Link& link = *h->board().link;
    h->touchDown(35);
    h->step();
    EXPECT_EQ(link.bombAttack, 75);
    h->touchMove(46);
    h->step();
    // The bomb at 46 lies in column 2, outside the window, so its ring 0 is empty and it is not
    // marked by its own area. Of its neighbours only 47 is inside, which gives 75 for each of 35,
    // 46 and 47, or 225.
    EXPECT_EQ(link.bombAttack, 75 + 75 + 75);  // the bomb piece and 47 in its area
    h->touchMove(35);                          // back: the bomb piece leaves the chain
    h->step();
    EXPECT_EQ(link.size(), 1);
    EXPECT_EQ(link.bombAttack, 75);
    // The mark on 47 is counted, so withdrawing the area has to bring it back to exactly zero; a
    // second withdrawal would upset the count.
    EXPECT_EQ(h->board().getBox(47)->isReadySkillBomb(), 0);
    h->touchUp();
}

TEST(ClearingJoin, APieceThatEndsBeforeItsDelayDoesNotLetTheClearingEndBetweenPieces) {
    // The first piece's vanishing is cut short, so it ends at its delay while the next two
    // pieces still wait: the one guard count keeps the clearing from ending there.
    auto h = openBoard(board(rowsWith({{2, "1 1 1 r r r r r r r r"}})));
    auto first = std::static_pointer_cast<Candy>(h->board().getBox(12));
    std::vector<std::weak_ptr<Box>> chain = {h->board().getBox(12), h->board().getBox(13),
                                             h->board().getBox(14)};
    coreLog().clear();
    h->drawChain({12, 13, 14});
    // The animation is cancelled after the chain is released, when the piece is already on its way
    // out.
    if (auto* player = first->display()) player->cancelPlay();
    // Stopping at the start of the pet phase catches the moment the clearing ended; waiting for
    // the board to open would hide a clearing that ended too early.
    ASSERT_TRUE(h->runUntil([&] { return h->game().phase() == Phase::petAttack; }, 20));
    for (const auto& piece : chain)
        EXPECT_TRUE(piece.expired() || piece.lock()->removed) << "cleared too early";
    ASSERT_TRUE(h->runUntil([&] { return h->boardOpen(); }, 20));
    EXPECT_EQ(coreLog().count("pet.startAttack"), 5);
    EXPECT_EQ(h->game().faults(), 0);
    EXPECT_EQ(h->game().record().round, 2);
    EXPECT_EQ(h->violations(), std::vector<std::string>{});
}

TEST(ClearingJoin, ACounterTakenBelowZeroIsReportedAndNeverEndsAPhaseAgain) {
    auto h = openBoard(board(rowsWith({{2, "1 1 1 r r r r r r r r"}})));
    h->console().clear();
    // Both counters are at zero while the board waits for input, so each call asks for one
    // decrement too many.
    h->board().boxAttackDec();
    h->board().petAttackDec();
    EXPECT_TRUE(h->console().contains("attack number error"));
    EXPECT_EQ(h->board().boxAttackNumber, 0);
    EXPECT_EQ(h->board().petAttackNumber, 0);
    // Sixty idle frames give a wrongly ended phase time to show itself as a pet attack or a change
    // of phase.
    h->run(60);
    EXPECT_TRUE(h->boardOpen());
    EXPECT_EQ(h->game().phase(), Phase::waiting);
    EXPECT_EQ(coreLog().count("pet.startAttack"), 0);
    EXPECT_EQ(h->game().faults(), 0);
}

TEST(ItemHits, APropHitClearsACandyWithoutPointsAndBreaksABlockWhateverItsLife) {
    auto h = openBoard(board(rowsWith({{2, "1 r r r r r r r r r r"}, {3, "r r -7 r r r r r r r r"}})));
    std::weak_ptr<Box> candy = h->board().getBox(12), block = h->board().getBox(25);
    int called = 0;
    h->board().getBox(12)->itemBomb({2, 5, true}, [&] { ++called; });
    h->board().getBox(25)->itemBomb({2, 5, false}, [&] { ++called; });
    // Both callbacks have run by the time the calls return, so no frames need to be stepped before
    // the board is examined.
    EXPECT_EQ(called, 2);
    EXPECT_TRUE(candy.expired() || candy.lock()->removed);
    // A block of this kind has three lives, yet a single prop hit removes it, unlike a hit from a
    // neighbouring chain, which takes one.
    EXPECT_TRUE(block.expired() || block.lock()->removed);
    EXPECT_EQ(h->board().getBox(12), nullptr);
    EXPECT_EQ(h->board().getBox(25), nullptr);
    EXPECT_EQ(h->game().record().field("candy1"), 1);  // counted for the mission
    EXPECT_EQ(h->game().record().gamePoint, 0);        // but scores nothing
}

}  // namespace
