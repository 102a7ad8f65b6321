// Props in play on the real core: their effects, their refusals and the board lock each holds,
// the separate fields of the selected prop and the touched cell, the refusal of further props
// after one that starts a round of its own, and the time-outs that leave once fired.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/core/candy.h"
#include "game/core/link.h"
#include "game/core/obstacles.h"
#include "game/services/record/record.h"
#include "real_support.h"

namespace {

using namespace testsupport;

const std::string kKeys = "step 20 mission candy1 99 wave 1 100000 10001 100 1 1";

/// Selects a delayed prop from its slot and touches a cell (or a point between cells).
void useDelayed(PlayHarness& h, int id, int slot, std::optional<int> cell) {
    h.game().itemSelect(slot, id);
    h.game().useItem(id);
    if (cell)
        h.tap(*cell);
    else
        h.tapAt({90, 90});
    h.runSeconds(0.15);
}

TEST(Props, AReleaseWithoutATouchedCellGetsTheRefusalOfItsProp) {
    // The prop's id is no cell: a release that touched none hands it no cell at all.
    for (auto [id, refusal] : {std::pair<int, const char*>{9, "outside"}, {5, "notbox"}, {6, "nobox"}}) {
        auto h = openReal(randomLevel(kKeys), realOptions());
        coreLog().clear();
        useDelayed(*h, id, 2, std::nullopt);
        EXPECT_TRUE(h->board().hasItemSelected()) << refusal;  // still selected
        EXPECT_EQ(h->board().itemSelected, std::nullopt);
        EXPECT_EQ(h->board().lockCount(), 0) << refusal;  // the release check gave its count back
        EXPECT_EQ(coreLog().count("ui.clearItemSelect"), 0);
        EXPECT_EQ(h->game().record().step, 20);
    }
}

TEST(Props, ADragWithADelayedPropAppliesItToTheTouchedDownCellAndTheDragEndChecksOnceMore) {
    // The drag's start reports a touch-up: the prop goes off 0.1 s later while the finger is still
    // down, on the touch-down cell; the drag moves nothing; the drag's end runs the release check
    // again: a refusal is given again, a prop that took effect is neither used twice nor
    // reported twice, whether it is still at work or done.
    struct Case {
        const char* name;
        int id, slot;
        const char* cell;  // what stands in the touched-down cell
        bool succeeds;
        bool liftWhileAtWork;
        int rounds;  // rounds it advances
    };
    const int down = cellIndex(4, 5);
    const Case cases[] = {
        {"small bomb, lifted after it reported", 9, 2, "r", true, false, 1},
        {"small bomb, lifted while it works", 9, 2, "r", true, true, 1},
        {"shovel, lifted while it works", 5, 5, "-9", true, true, 0},
        {"shovel on grass", 5, 5, "-2", false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto h = openReal(level(kKeys, boardRows({{5, std::string("r r r ") + c.cell + " r r r r r r r"}})),
                          realOptions());
        int round = h->game().record().round;
        h->game().itemSelect(c.slot, c.id);
        h->game().useItem(c.id);
        coreLog().clear();
        h->takeSounds();
        h->touchDown(down);
        h->step();
        h->touchMove(down + 1);
        h->step();
        h->touchMove(down + 2);
        h->runSeconds(0.15);
        EXPECT_EQ(h->board().itemSelected, std::optional<int>(down));  // the drag moved nothing
        EXPECT_EQ(h->game().propsRefused(), c.succeeds);               // it went off
        if (c.succeeds && !c.liftWhileAtWork)
            ASSERT_TRUE(h->runUntil([&] { return !h->board().hasItemSelected(); }, 10));
        auto sounds = h->takeSounds();
        h->touchUp();
        h->step();
        auto after = h->takeSounds();
        sounds.insert(sounds.end(), after.begin(), after.end());
        ASSERT_TRUE(h->runUntil([&] { return h->boardOpen(); }, 20));
        EXPECT_EQ(h->board().link->size(), 0);
        EXPECT_EQ(h->board().hasItemSelected(), !c.succeeds);
        EXPECT_EQ(coreLog().count("ui.clearItemSelect " + std::to_string(down)), c.succeeds ? 1 : 0);
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "ui_bt_disable"), c.succeeds ? 0 : 2);
        EXPECT_EQ(h->game().record().round, round + c.rounds);
        EXPECT_EQ(h->game().record().step, 20);
        EXPECT_EQ(h->board().lockCount(), 0);
        EXPECT_EQ(h->violations(), std::vector<std::string>{});
    }
}

TEST(Props, TheSmallBombAtAWindowEdgeTakesItsCrossInsideTheWindowAndAdvancesTheRound) {
    auto h = openReal(level("step 20 candy 0 1 1 1 1 mission candy1 99 wave 1 100000 10001 100 1 1",
                            boardRows({{4, "r r 1 r r r r r r r r"},
                                       {5, "r 1 1 1 r r r r r r r"},
                                       {6, "r r 1 r r r r r r r r"}})),
                      realOptions());
    int round = h->game().record().round;
    coreLog().clear();
    useDelayed(*h, 9, 2, cellIndex(3, 5));
    EXPECT_TRUE(h->game().propsRefused());
    ASSERT_TRUE(h->runUntil([&] { return !h->board().hasItemSelected(); }, 5));
    ASSERT_TRUE(h->runUntil([&] { return h->boardOpen(); }, 20));
    // The cross in column 3: the cell, above, below and right; the left one (column 2) stays.
    EXPECT_EQ(h->game().record().candy[0], 4);
    EXPECT_EQ(h->board().getBox(cellIndex(2, 5))->getCandyType(), std::optional<int>(1));
    EXPECT_EQ(h->game().record().step, 20);  // no step spent
    EXPECT_EQ(h->game().record().round, round + 1);
    EXPECT_EQ(h->game().record().gamePoint, 0);  // no points for what props remove
    EXPECT_EQ(coreLog().count("ui.clearItemSelect " + std::to_string(cellIndex(3, 5))), 1);
    EXPECT_FALSE(h->game().propsRefused());
    EXPECT_EQ(h->violations(), std::vector<std::string>{});
}

TEST(Props, TheShovelRefusesGrassAndDestroysAGemWithItsAward) {
    auto h = openReal(level(kKeys, boardRows({{5, "r r r -2 -9 r r r r r r"}})), realOptions());
    useDelayed(*h, 5, 5, cellIndex(4, 5));
    EXPECT_TRUE(h->board().hasItemSelected());
    EXPECT_EQ(h->board().getBox(cellIndex(4, 5))->className(), "Grass");
    EXPECT_TRUE(h->boardOpen());
    double gems = game::record().getgem();
    h->board().itemSelected.reset();
    h->tap(cellIndex(5, 5));
    h->runSeconds(0.15);
    EXPECT_EQ(h->board().lockCount(), 2);  // the release check's count and the shovel's own
    ASSERT_TRUE(h->runUntil([&] { return h->boardOpen(); }, 20));
    EXPECT_DOUBLE_EQ(game::record().getgem(), gems + 1);
    EXPECT_EQ(h->game().record().gem, 1);
    EXPECT_EQ(h->game().record().step, 20);
    EXPECT_EQ(h->violations(), std::vector<std::string>{});
}

TEST(Props, TheBombObstacleStaysWholeUnderTheShovelAndTheSmallBomb) {
    for (auto [id, slot] : {std::pair{5, 5}, std::pair{9, 2}}) {
        SCOPED_TRACE(id);
        auto h = openReal(level(kKeys, boardRows({{5, "r r r r -11 r r r r r r"}})), realOptions());
        auto bomb = h->board().getBox(cellIndex(5, 5));
        ASSERT_EQ(bomb->className(), "Bomb");
        useDelayed(*h, id, slot, cellIndex(5, 5));
        ASSERT_TRUE(h->runUntil([&] { return h->boardOpen(); }, 20));
        EXPECT_FALSE(h->board().hasItemSelected());  // the prop was used
        EXPECT_FALSE(bomb->removed);                 // it may have fallen into the cross's cells
        EXPECT_EQ(h->board().getBox(bomb->boxIndex), bomb);
        EXPECT_DOUBLE_EQ(bomb->life, 1);
        EXPECT_EQ(h->game().record().boom, 0);
        EXPECT_EQ(h->violations(), std::vector<std::string>{});
    }
}

TEST(Props, ASuccessfulPropRefusesFurtherPropsUntilTheBoardOpens) {
    auto h = openReal(level(kKeys, boardRows({{5, "r r r r -9 r r r r r r"}})), realOptions());
    useDelayed(*h, 5, 5, cellIndex(5, 5));
    ASSERT_TRUE(h->game().propsRefused());
    EXPECT_TRUE(h->ui().itemsLocked);
    // A second prop while the refill and the round run is refused.
    h->game().useItem(3);
    h->game().itemSelect(2, 9);
    EXPECT_EQ(h->board().selectedProp, std::optional<int>(5));  // still the shovel's selection
    EXPECT_TRUE(h->console().contains("useItem refused until the board opens"));
    EXPECT_TRUE(h->console().contains("itemSelect refused until the board opens"));
    ASSERT_TRUE(h->runUntil([&] { return h->boardOpen(); }, 20));
    EXPECT_FALSE(h->game().propsRefused());
    EXPECT_FALSE(h->ui().itemsLocked);
}

TEST(Props, TheBroomSweepsEnemyBarriersButNotCoversAndGrantsTheirAwards) {
    auto h = openReal(randomLevel("step 20 mission candy1 99 wave 1 100000 10004 1 100 2"), realOptions());
    h->runSeconds(1);
    auto tooth = [&] {
        int n = 0;
        for (auto& box : h->board().occupants()) n += box->className() == "Tooch";
        return n;
    };
    ASSERT_EQ(tooth(), 1);
    ASSERT_TRUE(itemOf(*h).canBroom());
    EXPECT_TRUE(itemOf(*h).verify(4));
    double stuff = game::record().getstuff1();
    h->game().useItem(4);
    EXPECT_EQ(h->board().lockCount(), 1);
    ASSERT_TRUE(h->runUntil([&] { return h->boardOpen(); }, 20));
    EXPECT_EQ(tooth(), 0);
    EXPECT_DOUBLE_EQ(game::record().getstuff1(), stuff + 2);  // the award belongs to the removal
    EXPECT_FALSE(itemOf(*h).canBroom());
    EXPECT_FALSE(itemOf(*h).verify(4));
    // A saliva cover lying on a candy is no enemy barrier for the broom.
    auto h2 = openReal(level(kKeys, boardRows({{5, "r r r r 1001 r r r r r r"}})), realOptions());
    EXPECT_FALSE(itemOf(*h2).canBroom());
}

TEST(Props, TheRefreshHoldsTheBoardUntilTheLastPieceIsReplaced) {
    auto h = openReal(level(kKeys, boardRows({{5, "r r r r 1001 -7 23 r r r r"}})), realOptions());
    auto covered = h->board().getBox(cellIndex(5, 5));
    h->game().useItem(3);
    EXPECT_EQ(h->board().lockCount(), 1);
    EXPECT_GT(itemOf(*h).refreshing, 0);
    ASSERT_TRUE(h->runUntil([&] { return h->board().lockCount() == 0; }, 5));
    EXPECT_EQ(itemOf(*h).refreshing, 0);
    EXPECT_TRUE(h->boardOpen()) << phaseName(h->game().phase());
    EXPECT_EQ(h->board().getBox(cellIndex(5, 5)), covered);  // covered pieces stay
    auto* skill = h->board().getBox(cellIndex(7, 5))->asCandy();
    ASSERT_NE(skill, nullptr);
    EXPECT_FALSE(skill->getCandySkill());  // skill pieces become plain
    EXPECT_EQ(h->game().record().step, 20);
    EXPECT_EQ(h->violations(), std::vector<std::string>{});
}

TEST(Props, ProtectionKeepsACandyFromEveryChooser) {
    auto h = openReal(randomLevel(kKeys), realOptions());
    useDelayed(*h, 6, 1, cellIndex(6, 5));
    auto box = h->board().getBox(cellIndex(6, 5));
    EXPECT_TRUE(box->hasProtection());
    for (int i = 0; i < 200; ++i) {
        EXPECT_NE(h->board().getCanMoveCandy(), box);
        EXPECT_NE(h->board().getCandyForPetSkill(), box);
    }
}

TEST(Props, LiftingTheImmunityLastsUntilTheNextRound) {
    auto h = openReal(randomLevel("step 20 mission candy1 99 wave 1 100000 10008 1 1 0"), realOptions());
    auto* e = enemyOf(*h);
    ASSERT_TRUE(e->isIgnore(2));
    EXPECT_TRUE(itemOf(*h).canClearIgnore());
    h->game().useItem(8);
    EXPECT_FALSE(e->isIgnore(2));
    Bot bot(*h);
    ASSERT_TRUE(bot.playTurn());
    ASSERT_TRUE(h->runUntil([&] { return h->boardOpen(); }, 30));
    EXPECT_TRUE(e->isIgnore(2));
    EXPECT_TRUE(itemOf(*h).roundTimeout.empty());
}

TEST(Props, PropsWithoutAnOperationAreNamedAndLeftAlone) {
    auto h = openReal(randomLevel(kKeys), realOptions());
    h->game().useItem(10);  // the enemy killer
    h->game().useItem(2);   // five more steps
    EXPECT_TRUE(h->console().contains("Item: no operation doEnemyKiller for prop 10"));
    EXPECT_TRUE(h->console().contains("Item: no operation doAddStep5 for prop 2"));
    EXPECT_FALSE(itemOf(*h).verify(10));  // its verify is no operation either: the slot is off
    EXPECT_EQ(h->game().record().step, 20);
    EXPECT_TRUE(h->boardOpen());
}

}  // namespace
