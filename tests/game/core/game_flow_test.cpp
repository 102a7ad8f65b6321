// The round sequence on the real board: the input lock over a level, the mission check and the
// three ends, the round-start join, the props that change the start, and the tutorial checks.
#include <gtest/gtest.h>

#include "game/core/buy_pet_tips.h"
#include "game/core/support/levels.h"
#include "game/services/guide/guidemanager.h"
#include "game/services/record/record.h"
#include "support/bot.h"
#include "support/harness.h"

namespace {

using namespace testsupport;

/// Row 2 starts with three candies of colour 1; no other candy of colour 1 exists or comes.
GameData threeOfColourOne(const std::string& keys) {
    std::vector<std::string> rows(9, "r r r r r r r r r r r");
    rows[0] = "1 1 1 r r r r r r r r";
    return level("candy 0 1 1 1 1 " + keys, rows);
}

const std::vector<int> kRowTwoStart = {12, 13, 14};

TEST(GameFlow, TheBoardLockFollowsTheRoundSequence) {
    HarnessOptions o;
    o.start = false;
    PlayHarness h(threeOfColourOne("step 3 mission candy1 99"), o);
    EXPECT_EQ(h.board().lockCount(), 1);  // built locked
    h.step();
    EXPECT_EQ(h.game().phase(), Phase::constructed);
    EXPECT_EQ(h.board().lockCount(), 1);
    // A full board refills at once: the first round opens it within `start`.
    h.game().start();
    EXPECT_TRUE(h.boardOpen());
    EXPECT_EQ(h.board().lockCount(), 0);
    EXPECT_FALSE(h.ui().itemsLocked);
    h.game().pause();
    h.game().pause();
    EXPECT_EQ(h.board().lockCount(), 2);  // counted
    h.game().resume();
    h.game().resume();
    EXPECT_EQ(h.board().lockCount(), 0);
    h.drawChain(kRowTwoStart);
    EXPECT_EQ(h.board().lockCount(), 1);
    EXPECT_TRUE(h.ui().itemsLocked);
    EXPECT_EQ(h.game().record().step, 2);
    EXPECT_TRUE(h.board().isGray());
    Bot bot(h);
    bot.playToEnd();
    ASSERT_EQ(h.game().phase(), Phase::outOfSteps);
    h.runSeconds(1.1);
    EXPECT_EQ(h.board().lockCount(), 2);  // lockCCB paused the game before the out-of-steps screen
    EXPECT_EQ(h.ui().locks, 1);
    EXPECT_EQ(h.violations(), std::vector<std::string>{});
}

TEST(GameFlow, AnEmptyMissionWinsAfterTheFirstChain) {
    HarnessOptions o;
    o.thresholds = {100, 250, 400};
    PlayHarness h(threeOfColourOne("step 10"), o);
    ASSERT_TRUE(h.runUntil([&] { return h.boardOpen(); }, 5));
    h.drawChain(kRowTwoStart);
    ASSERT_TRUE(h.runUntil([&] { return h.game().phase() == Phase::won; }, 10));
    EXPECT_EQ(coreLog().count("win.bonusTime"), 1);  // nine steps were left
    EXPECT_EQ(coreLog().count("win.perilTime"), 0);
    ASSERT_TRUE(coreLog().win);
    const auto& win = *coreLog().win;
    EXPECT_EQ(win.record, h.game().recordPtr());  // the record itself, not a copy
    EXPECT_EQ(win.level, 10);
    EXPECT_EQ(win.point, h.game().record().gamePoint);
    EXPECT_EQ(win.point, 300);
    EXPECT_EQ(win.star, 2);  // the screen's stand-in wrote the stars of the thresholds passed
    EXPECT_EQ(h.ui().locks, 1);
    win.unlock();
    EXPECT_EQ(h.ui().locks, 0);
    EXPECT_EQ(h.violations(), std::vector<std::string>{});
}

TEST(GameFlow, TheLastStepCompletingTheMissionWinsWithTheShortSequence) {
    PlayHarness h(threeOfColourOne("step 1 mission candy1 3"));
    ASSERT_TRUE(h.runUntil([&] { return h.boardOpen(); }, 5));
    h.drawChain(kRowTwoStart);
    ASSERT_TRUE(h.runUntil([&] { return h.ended(); }, 10));
    h.runSeconds(2);
    EXPECT_EQ(h.game().phase(), Phase::won);
    EXPECT_EQ(coreLog().count("win.perilTime"), 1);
    EXPECT_EQ(coreLog().count("screen.Win"), 1);
    EXPECT_EQ(coreLog().count("screen.Step"), 0);
    EXPECT_EQ(h.game().record().field("candy1"), 3);
}

TEST(GameFlow, RunningOutOfStepsOpensTheOutOfStepsScreenOneSecondLater) {
    PlayHarness h(threeOfColourOne("step 1 mission candy1 30"));
    ASSERT_TRUE(h.runUntil([&] { return h.boardOpen(); }, 5));
    h.drawChain(kRowTwoStart);
    ASSERT_TRUE(h.runUntil([&] { return h.game().phase() == Phase::outOfSteps; }, 10));
    double lost = h.now();
    EXPECT_TRUE(h.board().isGray());
    ASSERT_TRUE(h.runUntil([&] { return coreLog().step.has_value(); }, 2));
    EXPECT_NEAR(h.now() - lost, 1.0, 1.5 / 60);
    EXPECT_EQ(coreLog().step->record, h.game().recordPtr());
    EXPECT_EQ(coreLog().count("ui.lockCCB"), 1);
    EXPECT_EQ(coreLog().count("screen.Win"), 0);
}

TEST(GameFlow, NoPossibleChainAtTheFirstRoundOpensTheLostScreenAtOnceAndRefusesInput) {
    PlayHarness h(level("step 10 mission candy1 5", noMoveRows()));
    ASSERT_TRUE(h.runUntil([&] { return h.ended(); }, 5));
    EXPECT_EQ(h.game().phase(), Phase::lost);
    EXPECT_EQ(coreLog().count("screen.Lose"), 1);
    ASSERT_TRUE(coreLog().lose);
    EXPECT_EQ(coreLog().lose->record, nullptr);
    EXPECT_EQ(coreLog().count("ui.lockCCB"), 0);
    EXPECT_EQ(h.game().record().step, 10);  // no step spent
    EXPECT_EQ(h.board().lockCount(), 1);    // locked since it was built
    coreLog().lose->unlock();               // does nothing
    // Every further input operation is refused.
    h.game().resume();
    h.game().pause();
    h.game().useItem(4);
    h.game().itemSelect(2, 6);
    h.game().clearItemSelect(std::nullopt);
    EXPECT_EQ(h.board().lockCount(), 1);
    EXPECT_EQ(coreLog().count("item.use 4"), 0);
    EXPECT_FALSE(h.board().hasItemSelected());
    h.tap(12);
    h.runSeconds(1);
    EXPECT_EQ(h.game().phase(), Phase::lost);
    EXPECT_EQ(h.violations(), std::vector<std::string>{});
}

TEST(GameFlow, BothRoundStartStepsCallingBackAtOnceRefreshTheBoardOnce) {
    // With no enemy and only candies both skill steps call back within the round's start.
    PlayHarness h(randomLevel("step 10 mission candy1 99"));
    ASSERT_TRUE(h.runUntil([&] { return h.boardOpen(); }, 5));
    EXPECT_EQ(h.game().record().round, 1);
    EXPECT_EQ(coreLog().count("ui.verifyItem"), 1);
    EXPECT_EQ(coreLog().hintSearches, 1);
    EXPECT_EQ(h.game().enemyAndBoxSkillNum(), 0);
    EXPECT_EQ(h.game().faults(), 0);
}

TEST(GameFlow, TheThreeExtraStepsPropAddsThreeSteps) {
    HarnessOptions o;
    o.item = LevelItems{true};
    PlayHarness with(randomLevel("step 12"), o);
    EXPECT_EQ(with.game().record().step, 15);
    o.item = LevelItems{false};
    PlayHarness without(randomLevel("step 12"), o);
    EXPECT_EQ(without.game().record().step, 12);
}

/// Which guide the runner was asked for in the frame after the first round began: it either
/// plays it, has it completed, or reports its missing script.
std::optional<int> guideAskedFor(int level) {
    HarnessOptions o;
    o.level = level;
    PlayHarness h(randomLevel("step 5"), o);
    std::string error;
    try {
        h.runUntil([&] { return h.game().record().round >= 1; }, 5);
        h.step();
        h.step();
    } catch (const velm::Error& e) {
        error = e.what();
    }
    for (int id = 1; id <= 40; ++id)
        if (game::guideManager().playing() == id || game::record().isGuideCompleted(id) ||
            error.find(game::guideUri(id)) != std::string::npos)
            return id;
    return std::nullopt;
}

TEST(GameFlow, EarlyLevelsAskForTheirTutorialOneFrameAfterTheFirstRound) {
    EXPECT_EQ(guideAskedFor(1), 3);
    EXPECT_EQ(guideAskedFor(4), 6);
    EXPECT_EQ(guideAskedFor(7), 12);
    EXPECT_EQ(guideAskedFor(5), std::nullopt);
    EXPECT_EQ(guideAskedFor(8), std::nullopt);
}

TEST(BuyPetTips, OpensTheRegisteredDialogOrUnlocksTheCallerWhenThereIsNone) {
    host::ManualLoop loop;
    host::ConsoleCapture quiet;
    std::optional<std::string> result;
    BuyPetTipsArgs args;
    args.rtAgent = loop.root();
    args.index = 3;
    args.unlock = [&](const std::optional<std::string>& r) { result = r.value_or("none"); };
    openBuyPetTips(args);
    EXPECT_EQ(result, "esc");
    int opened = 0;
    setBuyPetTips([&](BuyPetTipsArgs a) { opened = a.index; });
    result.reset();
    openBuyPetTips(args);
    EXPECT_EQ(opened, 3);
    EXPECT_FALSE(result);
    setBuyPetTips({});
}

}  // namespace
