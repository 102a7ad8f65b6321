// Feeding: a grade reached with the last star, the top grade, a panel without stars, two quick
// feeds and two quick baths.
#include "game/screens/pets/pet_feed.h"

#include <gtest/gtest.h>

#include "game/screens/pets/pet.h"
#include "game/screens/pets/pet_support.h"
#include "game/services/record/record.h"
#include "velm/runtime/display_ex.h"

namespace {

// Opens a feeding panel over a pet card and works it through the selectors of its layout, then
// compares what the panel, the card and the save record hold. Time moves only when the loop is
// stepped, so a check right after a press sees what the handler did at once, and a check after
// some frames sees the bar's run or its end. The bar is 40 wide when empty and grows by 460 times
// experience over need, where grade 1 needs 6 and grade 2 needs 12.
class PetFeedTest : public testsupport::PetScreensTest {
protected:
    /// The card of the owned "mao" at (1, 1) with the given grade, experience and stars, and its
    /// feeding panel opened.
    std::shared_ptr<game::PetFeed> open(int grade, int exp, int stars) {
        // This stores a new entry with zero experience, so the experience must be set after it,
        // and both before the card and the panel are created from the record.
        own(1, 1, 3, grade);
        game::record().setPetGradeExp(1, 1, exp);
        game::record().setPossessStar(stars);
        auto stage = velm::display::newStage2D();
        game::screens::Pet::Args a;
        a.father = stage->root();
        a.ipage = 1;
        a.ipos = 1;
        a.lockfatherCCB = [] {};
        a.unlockfatherCCB = [this] { ++unlocks; };
        card = game::screens::Pet::create(agent, a);
        auto panel = game::PetFeed::create(agent, card);
        loop.run(2);
        return panel;
    }
    void feed(game::PetFeed& p) { (*p.layout.selectors)["btt_feed"]->dispatch({}); }

    std::shared_ptr<game::screens::Pet> card;
    int unlocks = 0;
};

TEST_F(PetFeedTest, TheLastStarReachesGradeTwoTheBarRunsFullThenDropsAndTheCardShowsFormTwo) {
    // Grade 1 with 5 of 6: the one star fills the sixth point, so the grade becomes 2 and the
    // experience starts again at 0.
    auto p = open(1, 5, 1);
    const auto oldFigure = card->action;
    feed(*p);
    EXPECT_EQ(p->grade(), 2);
    EXPECT_EQ(p->exp(), 0);
    EXPECT_EQ(text(p->layout, "font_star_num"), "0");
    EXPECT_DOUBLE_EQ(game::record().getPetGrade(1, 1), 2);
    EXPECT_DOUBLE_EQ(game::record().getPetGradeExp(1, 1), 0);
    EXPECT_DOUBLE_EQ(game::record().getPossessStar(), 0);
    EXPECT_NE(card->action, oldFigure);
    EXPECT_EQ(card->grade, 2);
    double widest = 0;
    // The full bar lasts only a few frames, so every frame is sampled. The bar starts at 40 + 460
    // * 5 / 6, about 423, so a width above 450 proves that it ran on before dropping.
    for (int i = 0; i < 30; ++i) {
        loop.step();
        widest = std::max(widest, p->barWidth());
    }
    EXPECT_GT(widest, 450);
    EXPECT_DOUBLE_EQ(p->barWidth(), 40);
    EXPECT_EQ(text(p->layout, "font_exp"), "0/12");
    // Grade 2 is not the top: the button is off because no star is left.
    EXPECT_FALSE(p->feedEnabled());
}

TEST_F(PetFeedTest, GradeTwoAtElevenReachesTheTopGradeAndTheFeedButtonTurnsOff) {
    auto p = open(2, 11, 3);
    feed(*p);
    loop.run(120);
    EXPECT_EQ(p->grade(), 3);
    EXPECT_EQ(text(p->layout, "font_exp"), "0/???");
    EXPECT_FALSE(p->feedEnabled());
    EXPECT_DOUBLE_EQ(p->barWidth(), 40);
    EXPECT_FLOAT_EQ(game::symbolNode(*p->layout.symbols, "pet_b")->alpha(), 0);
    feed(*p);
    // One of the three stars went into the first feed; the press at the top grade takes none.
    EXPECT_EQ(p->stars(), 2);
}

TEST_F(PetFeedTest, WithoutStarsTheBarShowsTheExperienceAndTheFeedButtonIsGrey) {
    auto p = open(1, 3, 0);
    EXPECT_DOUBLE_EQ(p->barWidth(), 40 + 460 * 3.0 / 6);
    EXPECT_FALSE(p->feedEnabled());
    EXPECT_FALSE(game::symbolNode(*p->layout.symbols, "btt_feed")->effects().empty());
    feed(*p);
    EXPECT_EQ(p->exp(), 3);
}

TEST_F(PetFeedTest, ASecondQuickFeedStartsItsBarWhereTheFirstHadGot) {
    auto p = open(1, 0, 5);
    feed(*p);
    // Eight frames catch the bar on its way from 40 to 40 + 460 / 6, about 116.7.
    loop.run(8);
    const double reached = p->barWidth();
    EXPECT_GT(reached, 40);
    EXPECT_LT(reached, 40 + 460.0 / 6);
    feed(*p);
    loop.step();
    EXPECT_GE(p->barWidth(), reached);
    loop.run(30);
    EXPECT_DOUBLE_EQ(p->barWidth(), 40 + 460 * 2.0 / 6);
}

TEST_F(PetFeedTest, TwoQuickBathsResetTheHappinessOnceAndPlayOneFoam) {
    auto p = open(1, 0, 0);
    game::record().getPet(1, 1)->happy = 0;
    (*p->layout.selectors)["btt_xizao"]->dispatch({});
    EXPECT_TRUE(p->bathing());
    // The 2 is a marker: a second reset would overwrite it.
    game::record().getPet(1, 1)->happy = 2;
    (*p->layout.selectors)["btt_xizao"]->dispatch({});
    EXPECT_DOUBLE_EQ(*game::record().getPet(1, 1)->happy, 2);  // the second press reset nothing
    loop.run(400);
    EXPECT_FALSE(p->bathing());
}

TEST_F(PetFeedTest, TheExitPlaysOutThenUnlocksTheHome) {
    auto p = open(1, 0, 0);
    (*p->layout.selectors)["btt_exit"]->dispatch({});
    // The opener stays locked while the exit plays.
    EXPECT_EQ(unlocks, 0);
    loop.run(40);
    EXPECT_EQ(unlocks, 1);
}

}  // namespace
