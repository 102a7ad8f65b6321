// The win screen: the booking of a won level in the save record (against the test's data folder),
// the gains it shows, the stars and their cheer, the input held during the entry, the way out to
// the lucky draw or the map, and playing the level again.
#include "game/screens/play/win.h"

#include <gtest/gtest.h>

#include "game/data/point.h"
#include "game/screens/base/screen_widgets.h"
#include "game/screens/map/ready1.h"
#include "game/services/backspace.h"
#include "game/services/record/record.h"
#include "game/services/record/record_support.h"
#include "play_support.h"
#include "velm/gameui3/widgets.h"

namespace {

using testsupport::PlayTest;

// Each test opens the screen on an agent of its own with fixed gains, and checks the booking
// either through the live record or through reread(), which sees only what has reached the disk.
class WinTest : public PlayTest {
protected:
    /// The save record as a fresh start reads it from the data folder.
    static game::Record reread() {
        // The clock stands at the same fixed second as in the base fixture's record, so energy
        // worked out from either record refers to the same moment.
        return game::Record::load({[] { return 1.7e9; }, [](std::string_view) {}, [] { return false; }});
    }
    // Energy isn't stored as a number but follows from a stored time: one point for each full 600
    // seconds since then, capped at getlife(). A time 3000 seconds back gives 5 points.
    static double energy(const game::Record& r) {
        return std::min(r.getlife(), std::floor((1.7e9 - r.getTime()) / 600));
    }
    std::shared_ptr<game::Win> open(int level, int star, int collectedKeys = 0) {
        agent = loop.root()->createChild();
        game::core::ResultScreenArgs a;
        a.record = std::make_shared<game::core::GameRecord>();
        a.record->key = collectedKeys;
        a.record->gem = 2;
        a.record->stuff1 = 3;
        a.star = star;
        a.level = level;
        a.point = 12345;
        a.unlock = [this] { ++unlocks; };
        return game::Win::create(agent, a);
    }
    void TearDown() override {
        if (agent) agent->remove();
        PlayTest::TearDown();
    }
    static std::string text(const game::Win& w, const std::string& label) {
        return game::widgetOf<velm::gameui3::Label>(w.layout, label)->text()->text();
    }
    std::shared_ptr<host::Agent> agent;
    int unlocks = 0;
};

TEST_F(WinTest, AWinBooksStarsKeyNextLevelEnergyAndGoldInOneWriteByTheCasesOfTheRules) {
    struct Case {
        const char* name;
        std::vector<int> levels;  // stored stars of the opened levels
        int level, star;
        // A replay that beats the stored stars adds all of its stars, not the difference: 2 stars
        // after 1 add 2. Equal or fewer stars add 0 and leave the stored number as it was.
        int starsAdded;
        int storedAfter;
        bool key, nextOpened, energy;
        // A negative value means the expected gold is looked up in the gold table for that level
        // and star count; 0 and above are expected as they stand.
        int gold;
    } cases[] = {
        {"first clear of level 10 with 3 stars", std::vector<int>(10, 1), 10, 3, 3, 3, true, true, true,
         2500},
        {"replay of level 10 with 2 after 1",
         {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0},
         10,
         2,
         2,
         2,
         false,
         true,
         false,
         -1},
        {"replay with fewer stars than stored", {3, 3, 3}, 2, 1, 0, 3, false, true, false, -1},
        {"first clear of level 60", std::vector<int>(60, 2), 60, 2, 2, 2, false, false, false, -1},
        {"a first clear with no star", {1, 0}, 2, 0, 0, 0, true, true, false, 0},
        {"a replay with 3 stars", {3, 3}, 1, 3, 0, 3, false, true, true, -1},
    };
    // The case is taken by copy because its level list is changed below.
    for (auto c : cases) {
        SCOPED_TRACE(c.name);
        // Names that begin with "first clear" get 0 stars on their newest level, which makes the
        // win a first one. "a first clear with no star" doesn't match this prefix and brings its
        // own 0.
        if (std::string(c.name).rfind("first clear", 0) == 0) c.levels.back() = 0;
        setLevels(c.levels);
        game::record().setTime(1.7e9 - 600 * 5);  // 5 energy points
        // All cases run on the same record, so the checks compare with the values just before the
        // booking rather than with fixed totals.
        const double spendable = game::record().getPossessStar(), keys = game::record().getkey(),
                     gold = game::record().getgold();
        const double energyBefore = energy(game::record());
        // Created after the levels and the time are set, so that only the writes of bookWin are
        // counted.
        testsupport::SaveCounter saves;
        game::WinBooking b = game::bookWin(c.level, c.star);
        // All of it or none of it on disk, whenever the program is stopped.
        EXPECT_EQ(saves.progress(), 1);
        game::Record r = reread();
        EXPECT_EQ(b.starsAdded, c.starsAdded);
        EXPECT_EQ(r.getPossessStar(), spendable + c.starsAdded);
        EXPECT_EQ(r.getLevelInfo(c.level)->star, c.storedAfter);
        EXPECT_EQ(b.key, c.key);
        EXPECT_EQ(r.getkey(), keys + (c.key ? 1 : 0));
        // Level 60 has no next level, so none is asked for, and clearing it brings no key either.
        const game::LevelEntry* next = c.level < 60 ? r.getLevelInfo(c.level + 1) : nullptr;
        EXPECT_EQ(next != nullptr, c.nextOpened);
        if (c.key) {
            // Fatal, because the entry is dereferenced right after. The key and the next level
            // come together: the new entry has no stars yet and is unlocked.
            ASSERT_TRUE(next);
            EXPECT_EQ(next->star, 0);
            EXPECT_EQ(next->unlock, std::optional<double>(1));
        }
        if (c.level == 60) EXPECT_EQ(r.getMaxLevel(), 60);
        // The energy point goes with three stars, on a first clear as well as on a replay; fewer
        // stars give none.
        EXPECT_EQ(b.energy, c.energy);
        EXPECT_EQ(energy(r), energyBefore + (c.energy ? 1 : 0));
        const int expectGold = c.gold >= 0 ? c.gold : game::data::goldTable().forStars(c.level, c.star);
        EXPECT_EQ(b.gold, expectGold);
        EXPECT_EQ(r.getgold(), gold + expectGold);
    }
}

TEST_F(WinTest, TheScreenShowsTheLevelScoreAndGainsWithTheKeyOfTheFirstClearAddedToThoseCollected) {
    // The newest level has 0 stars, so winning level 5 is a first clear and earns one key on top
    // of the 2 collected, which makes the 3 shown.
    setLevels({1, 1, 1, 1, 0});
    auto w = open(5, 2, 2);
    run(10);
    EXPECT_EQ(text(*w, "font_key_num"), "3");
    EXPECT_EQ(text(*w, "font_gem_num"), "2");
    EXPECT_EQ(text(*w, "font_stuff1_num"), "3");
    // open() leaves stuff2 unset in the record, and the label still shows a 0 instead of staying
    // blank.
    EXPECT_EQ(text(*w, "font_stuff2_num"), "0");
    EXPECT_EQ(text(*w, "font_gold_num"), std::to_string(game::data::goldTable().forStars(5, 2)));
    EXPECT_EQ(text(*w, "font_energyback"), "0");
    EXPECT_EQ(text(*w, "font_level_name"), "第5关");
    EXPECT_EQ(text(*w, "txt_score"), "12345");
    EXPECT_EQ(takeSounds().front(), "ingame_win");
}

TEST_F(WinTest, TheStarsDropInWithTheirCheerAndNoneForAWinWithoutAStar) {
    struct Case {
        int star;
        const char* cheer;
    } cases[] = {{3, "ui_win_cheers_3_stars"}, {1, "ui_win_cheers_1_stars"}, {0, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.star);
        setLevels({1, 1});
        // Drops the sounds left by the set-up and the previous case, so that the search below
        // hears only this screen.
        takeSounds();
        auto w = open(1, c.star);
        run(200);
        auto sounds = takeSounds();
        // Looks for the prefix common to the cheers, so that the case without a star fails on any
        // cheer and not just on one.
        const bool cheered = std::find_if(sounds.begin(), sounds.end(), [](const std::string& s) {
                                 return s.rfind("ui_win_cheers_", 0) == 0;
                             }) != sounds.end();
        EXPECT_EQ(cheered, c.cheer != nullptr);
        if (c.cheer) EXPECT_NE(std::find(sounds.begin(), sounds.end(), c.cheer), sounds.end());
        EXPECT_EQ(w->starAction != nullptr, c.star > 0);
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(shown(w->layout, "img_star_" + std::to_string(i)), i <= c.star) << i;
        agent->remove();
        agent.reset();
    }
}

TEST_F(WinTest, TheBackKeyIsIgnoredForHalfASecondThenLeavesToTheLuckyDrawWhileKeysAreHeld) {
    struct Case {
        std::vector<int> levels;
        int level;
        const char* scene;
    } cases[] = {{{1, 1}, 1, "ui.mode_main"},     // no key held, none won
                 {{1, 0}, 2, "ui.raffle_home"}};  // the first clear's key
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        setLevels(c.levels);
        requests.clear();
        auto w = open(c.level, 1);
        run(10);
        // This press comes after 10 frames and must be dropped, not kept for later: 40 frames on,
        // the screen still isn't leaving. The press after 60 frames is the one that counts.
        backKey();
        run(40);
        EXPECT_TRUE(requests.empty());
        EXPECT_FALSE(w->leaving);
        run(10);
        backKey();
        EXPECT_TRUE(w->leaving);
        EXPECT_TRUE(shown(w->layout, "img_load"));
        // The screen is marked as leaving at once, but the next scene is requested only some
        // frames later, hence the wait.
        ASSERT_TRUE(runUntil([&] { return !requests.empty(); }, 120));
        EXPECT_EQ(loadedScenes(), std::vector<std::string>{c.scene});
        agent->remove();
        agent.reset();
    }
}

TEST_F(WinTest, LeavingInTheFirstFramesStillBooksTheGold) {
    setLevels({1, 1, 1});
    const double gold = game::record().getgold();
    auto w = open(3, 2);
    // Two frames are far fewer than the entry takes, so the gold found on disk below can't depend
    // on the entry having finished.
    run(2);
    agent->remove();  // the scene is left
    agent.reset();
    EXPECT_EQ(reread().getgold(), gold + game::data::goldTable().forStars(3, 2));
}

TEST_F(WinTest,
       AgainBelowLevelFiveReplaysTheLevelAndFromFiveOpensTheOverlayThatBringsThePanelBackWithOneLight) {
    setLevels({1, 1, 1});
    auto w = open(3, 1);
    run(60);
    fire(w->layout, "btt_again");
    ASSERT_TRUE(runUntil([&] { return !requests.empty(); }, 120));
    ASSERT_EQ(loadedScenes(), std::vector<std::string>{"ui.pet_ingame"});
    EXPECT_EQ(requests[0].args[0]["level"], velm::Value(3));
    agent->remove();
    agent.reset();
    requests.clear();
    game::backspace().clear();  // as the scene change would

    // Seven opened levels make level 7 a replay, on the side of the limit where "again" opens the
    // overlay.
    setLevels({1, 1, 1, 1, 1, 1, 1});
    w = open(7, 2);
    run(60);
    // Counted once the first entry is over, as the number to compare with after the panel has come
    // back.
    const std::size_t frameListeners = w->rtAgent->onFrame.size();
    fire(w->layout, "btt_again");
    run(100);  // "fout", then the overlay
    EXPECT_FALSE(shown(w->layout, "layer_up"));
    EXPECT_EQ(game::backspace().size(), 1u);  // the overlay's
    backKey();                                // closes the overlay
    run(60);
    EXPECT_EQ(game::backspace().size(), 1u);    // the win screen's again
    EXPECT_TRUE(shown(w->layout, "layer_up"));  // the panel is back
    EXPECT_TRUE(requests.empty());
    // Lets the panel's second entry finish, since a listener added during it would only then show
    // in the count.
    run(60);
    // The panel's second entry turns the light with the listener of the first.
    EXPECT_EQ(w->rtAgent->onFrame.size(), frameListeners);
}

}  // namespace
