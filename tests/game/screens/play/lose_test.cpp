// The out-of-steps and lost screens: the targets still missing, the count of failures of a level
// never won, the skip for 120 gems, the pet level-up panel from level 5, the back key on each, and
// the lost screen that the core opens over a board without a chain.
#include "game/screens/play/lose.h"

#include <gtest/gtest.h>

#include "game/core/game.h"
#include "game/screens/base/dialogs.h"
#include "game/screens/base/screen_widgets.h"
#include "game/screens/play/ingame.h"
#include "game/services/backspace.h"
#include "game/services/record/record.h"
#include "play_support.h"
#include "velm/gameui3/widgets.h"
#include "velm/runtime/display_ex.h"

namespace {

using testsupport::PlayTest;

class LoseTest : public PlayTest {
protected:
    void TearDown() override {
        // The screen goes before the base fixture is torn down. Tests that open several screens
        // reset the pointer themselves, hence the check.
        if (agent) agent->remove();
        PlayTest::TearDown();
    }
    // Leaves the record unset, since the lost screen is opened without one here; the steps screen
    // test fills it in. The unlock callback writes to the fixture, so screens made with it must
    // not outlive the test.
    game::core::ResultScreenArgs args(int level) {
        game::core::ResultScreenArgs a;
        a.star = 0;
        a.level = level;
        a.point = 4321;
        a.unlock = [this] { ++unlocks; };
        return a;
    }
    std::shared_ptr<game::Lose> openLose(int level) {
        // Replaces the stored agent without removing the old one, so a test that opens screens in
        // a loop has to remove the previous agent itself.
        agent = loop.root()->createChild();
        auto s = game::Lose::create(agent, args(level));
        run(10);
        return s;
    }
    static game::Record reread() {
        // Builds a second record from what was stored, independent of game::record(), so a change
        // that was made only in memory fails the test. The clock is fixed and the other two
        // callbacks do nothing or answer false.
        return game::Record::load({[] { return 1.7e9; }, [](std::string_view) {}, [] { return false; }});
    }
    std::shared_ptr<host::Agent> agent;
    int unlocks = 0;
};

TEST_F(LoseTest, OnlyALevelNeverWonCountsItsFailures) {
    setLevels(std::vector<int>(11, 1));
    // Gives level 12 an entry without a win, the state in which failures count: two losses make 2,
    // and after setStar the third loss leaves it at 2.
    game::record().setLevel(12, {});
    game::countLoss(12);
    game::countLoss(12);
    EXPECT_EQ(reread().getLevelInfo(12)->loseNum, std::optional<double>(2));
    game::record().setStar(12, 1);
    game::countLoss(12);
    EXPECT_EQ(reread().getLevelInfo(12)->loseNum, std::optional<double>(2));
    game::countLoss(13);  // no entry: nothing to count
    EXPECT_FALSE(reread().getLevelInfo(13));
}

TEST_F(LoseTest, SkippingALevelCostsOneHundredTwentyGemsAndOpensTheNextOnlyWhenItIsClosed) {
    struct Case {
        const char* name;
        int level, levelsOpen;
        double gems;
        bool passes;
    } cases[] = {{"150 gems, level 13 closed", 12, 12, 150, true},
                 {"119 gems", 12, 12, 119, false},
                 {"the next level open already", 12, 13, 500, false},
                 {"level 60", 60, 60, 500, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Creates entries for levels 1 to levelsOpen, each with 0 stars. With 12 the level after
        // 12 is closed; with 13 it is open and there is nothing to buy.
        setLevels(std::vector<int>(std::size_t(c.levelsOpen), 0));
        // addgem takes a change, not a balance, so the difference to the current gems is added.
        // After the first case leaves 30, the second adds 89 to reach 119.
        game::record().addgem(c.gems - game::record().getgem());
        // Taken before the attempt, so that a refused skip can be checked to have opened no level
        // at all, not just the next one.
        const auto before = reread().progress().level;
        EXPECT_EQ(game::passLevel(c.level), c.passes);
        game::Record r = reread();
        if (!c.passes) {
            // A refusal must cost nothing: the full amount is still in the stored record, also
            // when the gems would have sufficed, as with 500.
            EXPECT_EQ(r.getgem(), c.gems);
            for (int l = 1; l <= 60; ++l)
                EXPECT_EQ(bool(r.getLevelInfo(l)), bool(before[std::size_t(l - 1)])) << l;
            continue;
        }
        EXPECT_EQ(r.getgem(), c.gems - 120);
        // A skipped level counts as won with at least one star, while the level behind it is
        // opened with none.
        EXPECT_GE(r.getLevelInfo(c.level)->star, 1);
        ASSERT_TRUE(r.getLevelInfo(c.level + 1));
        EXPECT_EQ(r.getLevelInfo(c.level + 1)->star, 0);
        EXPECT_EQ(r.getLevelInfo(c.level + 1)->unlock, std::optional<double>(1));
    }
}

TEST_F(LoseTest, TheSkipButtonPaysAndLeavesToTheMainScreenAfterThePanelLeaves) {
    setLevels(std::vector<int>(12, 0));
    game::record().addgem(150 - game::record().getgem());
    auto s = openLose(12);
    fire(s->layout, "btt_pass");
    EXPECT_TRUE(s->leaving);
    // The price is taken at the press, 150 - 120 = 30, while the request for the main scene comes
    // only later. Leaving in between therefore cannot lose the payment.
    EXPECT_EQ(game::record().getgem(), 30);
    ASSERT_TRUE(runUntil([&] { return !requests.empty(); }, 240));
    EXPECT_EQ(loadedScenes(), std::vector<std::string>{"ui.mode_main"});
    EXPECT_EQ(unlocks, 1);
}

TEST_F(LoseTest, TheLostScreenCountsTheFailureAtOnceAndShowsLevelAndScore) {
    setLevels({1, 1, 0});
    // Created directly because openLose() runs ten frames, which would hide a failure count that
    // is stored too late.
    agent = loop.root()->createChild();
    auto s = game::Lose::create(agent, args(3));
    EXPECT_EQ(reread().getLevelInfo(3)->loseNum, std::optional<double>(1));  // before any frame
    // Only the first sound is fixed; others may follow it.
    EXPECT_EQ(takeSounds().front(), "ingame_lose");
    run(10);
    EXPECT_EQ(game::widgetOf<velm::gameui3::Label>(s->layout, "font_level_name")->text()->text(), "第3关");
    EXPECT_EQ(game::widgetOf<velm::gameui3::Label>(s->layout, "txt_score")->text()->text(), "4321");
}

TEST_F(LoseTest, FromLevelFiveThePetLevelUpPanelOpensOnceForTheWeakestPet) {
    struct Case {
        int level;
        int petLevel;  // of the one owned pet, at colour 2, position 1
        bool opens;
    } cases[] = {{3, 4, false}, {5, 4, true}, {5, 20, false}};
    for (const auto& c : cases) {
        // Packs both numbers into one label: 504 is level 5 with a pet at level 4, and 520 is
        // level 5 with a pet at level 20.
        SCOPED_TRACE(c.level * 100 + c.petLevel);
        setLevels(std::vector<int>(std::size_t(c.level), 0));
        // Leaves exactly one owned pet, so the weakest one is known: colour 2, position 1, at the
        // level of the case.
        game::record().getOwnPets() = {};
        game::record().buyPet(2, 1);
        game::record().setPetLevel(2, 1, c.petLevel);
        dialogsOpened.clear();
        auto s = openLose(c.level);
        // The button depends on the level alone and the panel on the pet too, so the last case
        // shows the button but opens no panel.
        EXPECT_EQ(shown(s->layout, "btt_petup"), c.level >= 5);
        ASSERT_EQ(dialogsOpened.size(), c.opens ? 1u : 0u);
        if (c.opens) {
            EXPECT_EQ(dialogsOpened[0].first, game::kPetLevelUp);
            EXPECT_EQ(dialogsOpened[0].second->pos_id, std::optional<int>(2));
            EXPECT_EQ(dialogsOpened[0].second->pet_id, std::optional<int>(1));
            EXPECT_EQ(game::backspace().size(), 0u);  // locked under the panel
            // Stands in for the panel's closing: the callback handed to the dialog unlocks the
            // lost screen, which puts its back key handler in place again.
            dialogsOpened[0].second->unlockCCB(std::nullopt);
            EXPECT_EQ(game::backspace().size(), 1u);
        }
        agent->remove();
        agent.reset();
        // Handlers are kept globally, so one left from this case would spoil the exact counts of
        // the next.
        game::backspace().clear();
    }
}

TEST_F(LoseTest, ThePetLevelUpButtonsGlowShowsOnlyWhereTheButtonDoes) {
    for (int level : {3, 5}) {
        SCOPED_TRACE(level);
        setLevels(std::vector<int>(std::size_t(level), 0));
        auto s = openLose(level);
        EXPECT_EQ(shown(s->layout, "btt_petup"), level >= 5);
        // Compared with the button rather than with the level, so the glow must be hidden at level
        // 3 and shown at level 5 together with it.
        EXPECT_EQ(shown(s->layout, "action_petup"), shown(s->layout, "btt_petup"));
        agent->remove();
        agent.reset();
        game::backspace().clear();
    }
}

TEST_F(LoseTest, TheBackKeyOnTheLostScreenPlaysItsExitThenGoesToTheMainScreen) {
    setLevels({0});
    auto s = openLose(1);
    backKey();
    EXPECT_TRUE(s->leaving);
    // Twenty frames are too few for the exit to end, so a request made directly by the key would
    // be seen here.
    run(20);
    EXPECT_TRUE(requests.empty());  // "fout" still plays
    ASSERT_TRUE(runUntil([&] { return !requests.empty(); }, 240));
    EXPECT_EQ(loadedScenes(), std::vector<std::string>{"ui.mode_main"});
    EXPECT_EQ(unlocks, 1);
}

TEST_F(LoseTest, TheStepsScreenShowsZeroAndTheMarkForTargetsReachedAndTakesNoBackKey) {
    setLevels({1, 1, 0});
    agent = loop.root()->createChild();
    auto a = args(3);  // purple 15, blue 15
    a.record = std::make_shared<game::core::GameRecord>();
    // With 15 needed of each, 20 collected of the first colour leaves 0 and not -5, and 9 of the
    // fourth leaves 15 - 9 = 6.
    a.record->candy = {20, 0, 0, 9, 0};
    auto s = game::OutOfSteps::create(agent, a);
    run(60);  // the panel has come in
    auto text = [&](const std::string& n) {
        return game::widgetOf<velm::gameui3::Label>(s->layout, n)->text()->text();
    };
    EXPECT_EQ(text("font_target1"), "0");
    EXPECT_TRUE(shown(s->layout, "img_finish1"));
    // The label still gets its text "0" but is hidden, and the finish mark shows in its place.
    EXPECT_FALSE(shown(s->layout, "font_target1"));
    EXPECT_EQ(text("font_target2"), "6");
    EXPECT_FALSE(shown(s->layout, "img_finish2"));
    EXPECT_FALSE(shown(s->layout, "layer_frame_3"));
    EXPECT_EQ(game::backspace().size(), 0u);
    // Declining closes this screen and opens the lost screen with the same level within two
    // frames, so the result data has to be handed on between them.
    fire(s->layout, "btt_no");
    EXPECT_FALSE(shown(s->layout, "btt_no"));
    EXPECT_TRUE(s->isClosed());
    run(2);
    auto lost = game::Lose::latest().lock();
    ASSERT_TRUE(lost);
    EXPECT_EQ(lost->result.level, 3);
}

TEST_F(LoseTest, WithNoChainPossibleTheLostScreenTakesTheInLevelScreenOver) {
    // Two pieces of two colours among blocked cells: no chain, whatever a reshuffle does.
    std::string text = "step 10\nmission candy1 5\nwave 1 1000 10001 100 1 1\nboard\n";
    // Writes 10 rows of 11 cells: the first row is dots, the two pieces lie side by side at row 5,
    // columns 5 and 6, and the rest is -1.
    for (int row = 1; row <= 10; ++row) {
        for (int column = 1; column <= 11; ++column)
            text += row == 1 ? ". " : row == 5 && column == 5 ? "1 " : row == 5 && column == 6 ? "2 " : "-1 ";
        text += "\n";
    }
    // Must come before startLevel(), which is to load this board in place of the usual level 2.
    writeLevelText(2, text);
    // Level 1 is won and level 2 is open without a star, so the loss at the end counts and loseNum
    // becomes 1.
    setLevels({1, 0});
    auto s = startLevel(2);
    ASSERT_TRUE(s);
    ASSERT_TRUE(runUntil([] { return bool(game::Lose::latest().lock()); }, 600));
    run(10);
    EXPECT_EQ(coreGame(*s).phase(), game::core::Phase::lost);
    EXPECT_TRUE(velm::display::isLocked(s->ccbStage.get()));  // the HUD takes no taps
    EXPECT_EQ(game::backspace().size(), 1u);                  // the lost screen's alone
    EXPECT_EQ(game::record().getLevelInfo(2)->loseNum, std::optional<double>(1));
}

}  // namespace
