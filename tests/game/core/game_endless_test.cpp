// The endless variant: level-10 pets in every slot, a theme of its own, a step for every kill,
// and the ranking screen with the score as its one end.
#include "game/core/game_endless.h"

#include <gtest/gtest.h>

#include <set>

#include "real_support.h"

namespace {

using namespace testsupport;

HarnessOptions endless(std::uint64_t seed = 1) {
    auto o = realOptions(0, seed);
    o.endless = true;
    return o;
}

// No pets are put in the record here, so the five level-10 pets come from the variant itself. One
// seed can show only one theme, so eight are tried and together they must bring up both 1 and 2.
TEST(Endless, EverySlotHoldsItsFirstPetAtLevelTenAndTheThemeIsDrawn) {
    std::set<int> themes;
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        auto h = openReal(randomLevel("step 5 mission candy1 99 wave 1 100000 10001 100 1 1"), endless(seed));
        for (int slot = 1; slot <= 5; ++slot)
            EXPECT_EQ(h->board().getPet(slot)->level(), std::optional<int>(10));
        themes.insert(h->board().getTheme());
    }
    EXPECT_EQ(themes, (std::set<int>{1, 2}));
}

// A mission of 999 candies and an enemy with 100000 life are out of reach in two steps, so the
// game can end only by running out. Neither the step screen nor the losing screen may come up on
// the way to the ranking.
TEST(Endless, RunningOutOfStepsOpensTheRankingAtOnceWithTheScore) {
    auto h = openReal(randomLevel("step 2 mission candy1 999 wave 1 100000 10001 100 1 1"), endless());
    Bot bot(*h);
    bot.playToEnd();
    ASSERT_EQ(h->game().phase(), Phase::ranked);
    int score = h->game().record().gamePoint;
    EXPECT_GT(score, 0);
    EXPECT_EQ(coreLog().count("screen.RankEndless " + std::to_string(score)), 1);
    EXPECT_EQ(coreLog().count("screen.Step"), 0);
    EXPECT_EQ(coreLog().count("screen.Lose"), 0);
    EXPECT_EQ(h->ui().locks, 1);
    h->game().useItem(3);  // the level is over: no more input
    EXPECT_TRUE(h->console().contains("useItem refused"));
}

// The first wave has 10 life and falls to the first chain, while the second has 100000 and
// survives what is left over. That makes exactly one kill, and the steps go 3 - 1 + 1 = 3.
TEST(Endless, AKillGivesAStepWithThePlusOnTheStepCounter) {
    auto o = endless();
    auto h = std::make_unique<PlayHarness>(
        randomLevel("step 3 mission candy1 999 wave 1 10 10001 100 1 1 wave 2 100000 10001 100 1 1"), o);
    auto counter = host::Node::create();
    (*h->ui().symbols())["font_sybs"] = velm::KeyframeTarget(counter);
    // Hidden at the start, so that finding it visible later proves that the kill brought it up.
    counter->setVisible(false);
    ASSERT_TRUE(h->runUntil([&] { return h->boardOpen(); }, 10));
    Bot bot(*h);
    ASSERT_TRUE(bot.playTurn());
    ASSERT_TRUE(h->runUntil([&] { return h->boardOpen() || h->ended(); }, 30));
    EXPECT_EQ(h->game().record().enemy, 1);
    EXPECT_EQ(h->game().record().step, 3);  // one spent, one gained
    EXPECT_TRUE(counter->isVisible());
    EXPECT_EQ(counter->children().size(), 1u);  // the "+" stays on the counter
    EXPECT_EQ(h->violations(), std::vector<std::string>{});
}

// The level names no mission, so the first chain already completes it with 4 - 1 = 3 steps left.
// The bonus must use these up, down to 0, before the ranking opens in place of the winning screen.
TEST(Endless, ACompletedMissionPlaysTheWholeBonusAndEndsInTheRanking) {
    auto h = openReal(level("step 4 wave 1 100000 10001 100 1 1", boardRows({{2, "1 1 1 r r r r r r r r"}})),
                      endless());
    h->drawChain({12, 13, 14});
    ASSERT_TRUE(h->runUntil([&] { return h->ended(); }, 30));
    EXPECT_EQ(h->game().phase(), Phase::ranked);
    EXPECT_EQ(h->game().record().step, 0);
    EXPECT_EQ(coreLog().count("screen.Win"), 0);
    EXPECT_EQ(coreLog().count("screen.RankEndless " + std::to_string(h->game().record().gamePoint)), 1);
}

}  // namespace
