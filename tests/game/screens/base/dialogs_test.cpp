// The main screen's dialogs on the built pack: settings, the check panel and the daily notice with
// its day rule, the level-lock dialog and the tips overlay.
#include "game/screens/base/dialogs.h"

#include <gtest/gtest.h>

#include <ctime>

#include "game/screens/base/screen_widgets.h"
#include "game/screens/map/level_lock.h"
#include "game/screens/map/mode_check.h"
#include "game/screens/map/setting.h"
#include "game/screens/pack_screens_support.h"
#include "game/services/backspace.h"
#include "game/services/record/record.h"
#include "host/display.h"
#include "host/files.h"
#include "velm/runtime/audio_manager.h"
#include "velm/runtime/director.h"
#include "velm/runtime/display_ex.h"
#include "velm/runtime/stdlib_ex.h"

namespace {

using testsupport::PackScreensTest;

// Fixture that gives each test an agent of its own under the loop's root. Dialogs are created on
// it with `args()`, whose unlock callback counts into `unlocks`, so a test can tell not only that
// a dialog released its caller but that it did so exactly once.
class DialogsTest : public PackScreensTest {
protected:
    void SetUp() override {
        PackScreensTest::SetUp();
        agent = loop.root()->createChild();
    }
    void TearDown() override {
        // Removed before the base teardown, because the agent is a child of the loop the base
        // fixture provides. This needs `agent` to be set, so a test that removes it midway has to
        // put a new one in its place.
        agent->remove();
        PackScreensTest::TearDown();
    }
    std::shared_ptr<game::ScreenArgs> args() {
        auto a = std::make_shared<game::ScreenArgs>();
        a->rtAgent = agent;
        // The callback captures the fixture, so a dialog must not call it after the test has
        // ended.
        a->unlock = [this](const game::UnlockResult&) { ++unlocks; };
        return a;
    }
    // Reads the file anew on each call, so comparing two results shows whether anything was stored
    // in between.
    std::string settingsFile() { return *velm::readFile("@data://config.dat"); }
    std::shared_ptr<host::Agent> agent;
    int unlocks = 0;
};

TEST_F(DialogsTest, SettingsShowTheStoredSwitchesAndStoreEveryChange) {
    // Music is switched off before the panel exists, so that the two switches start in different
    // states. A panel that showed a default, or mixed the two up, would fail the checks below.
    game::record().setMusicOn(0);
    // Taken after `setMusicOn`, so that a difference later on can only come from a write made
    // since the panel was opened.
    const std::string before = settingsFile();
    auto panel = game::Setting::create(agent, args());
    run(4);
    auto music = game::widgetOf<velm::gameui3::ButtonSwitch>(panel->layout, "bt_music");
    auto sound = game::widgetOf<velm::gameui3::ButtonSwitch>(panel->layout, "bt_sound");
    EXPECT_FALSE(music->getState());
    EXPECT_TRUE(sound->getState());
    EXPECT_EQ(settingsFile(), before);  // showing wrote nothing
    // Flips the switch, here from off to on. The change has to reach both the record in memory and
    // the stored file without the panel being closed first.
    music->changeState();
    EXPECT_TRUE(game::record().isMusicOn());
    EXPECT_NE(settingsFile().find("musicOn=1"), std::string::npos);
    sound->changeState();
    EXPECT_FALSE(game::record().isSoundOn());
    // Sound has a third holder besides the record and the file: the audio manager must follow too,
    // or effects would go on playing until something else told it.
    EXPECT_FALSE(velm::audioManager().isSoundOn());
    EXPECT_NE(settingsFile().find("soundOn=0"), std::string::npos);
    // Dispatching on the selectors goes past the buttons' disabled state, so this checks that the
    // handlers behind them neither close the panel nor unlock the caller.
    for (const char* nothing : {"btt_head", "btt_zxkf", "btt_replay"})
        panel->layout.selectors->at(nothing)->dispatch({});
    EXPECT_EQ(unlocks, 0);
    EXPECT_FALSE(panel->isClosed());
}

TEST_F(DialogsTest, SettingsDrawTheirThreeIdleButtonsDisabledAndTheyTakeNoTaps) {
    auto panel = game::Setting::create(agent, args());
    run(4);
    int tapped = 0;
    const struct {
        const char* name;
        const char* selector;
        double x, y;  // the button's centre on the screen
    } buttons[] = {{"bt_head", "btt_head", 225, 810},
                   {"bt_zxkf", "btt_zxkf", 360, 810},
                   {"bt_replay", "btt_replay", 495, 810}};
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.name);
        auto button = game::widgetOf<velm::gameui3::Button3State>(panel->layout, b.name);
        EXPECT_FALSE(button->isEnabled());
        EXPECT_TRUE(button->pssDisabled) << "the layout gives the button no disabled look";
        // A listener added by the test makes a tap visible: if the disabled button let it through
        // to its selector, `tapped` would rise even though the panel itself does nothing in
        // answer.
        panel->layout.selectors->at(b.selector)->add([&tapped](const velm::Values&) { ++tapped; });
        tap(b.x, b.y);
        run(2);
    }
    EXPECT_EQ(tapped, 0);
    EXPECT_EQ(unlocks, 0);
    EXPECT_FALSE(panel->isClosed());
}

TEST_F(DialogsTest, SettingsCloseByTheirButtonOrTheBackKeyAndUnlockOnce) {
    for (bool byKey : {false, true}) {
        SCOPED_TRACE(byKey);
        // The counter belongs to the fixture, not to the panel, so the second pass has to start
        // from zero again.
        unlocks = 0;
        auto panel = game::Setting::create(agent, args());
        run(4);
        if (byKey)
            game::backspace().dispatch();
        else
            panel->layout.selectors->at("btt_exit")->dispatch({});
        EXPECT_TRUE(panel->isClosed());
        EXPECT_EQ(unlocks, 1);
        // The panel is closed by now. If it still listened to the back key, this second press
        // would unlock the caller again and the count would be 2.
        game::backspace().dispatch();
        EXPECT_EQ(unlocks, 1);
    }
}

TEST_F(DialogsTest, EitherButtonOfTheCheckPanelReloadsTheMainScreen) {
    for (const char* button : {"btt_check", "btt_esc"}) {
        SCOPED_TRACE(button);
        unlocks = 0;
        requests.clear();
        velm::scenes().add("ui.mode_main", [this](const std::shared_ptr<host::Agent>&, const velm::Values&) {
            requests.push_back({"ui.mode_main", {}});
            return velm::Value();
        });
        // Counted before the panel opens, so that the check below measures just the stages the
        // panel adds.
        const std::size_t stages = host::display().renderList().stages().size();
        game::dialogs().open(game::kCheckPanel, agent->createChild(), args());
        run(4);
        EXPECT_EQ(host::display().renderList().stages().size(), stages + 2);  // two documents, two stages
        // The first document's buttons close; a tap on the second document's does nothing.
        tap(592, 1070);  // the ribbon's help button
        run(2);
        EXPECT_EQ(unlocks, 0);
        if (std::string(button) == "btt_check")
            tap(360, 880);
        else
            tap(626, 294);
        // The scene change does not have to follow the tap at once, so it is waited for, up to a
        // limit that keeps a panel that fails to close from hanging the test.
        ASSERT_TRUE(runUntil([&] { return !requests.empty(); }, 120)) << button;
        EXPECT_EQ(unlocks, 1);
        // Clears the scene and the stages this pass leaves, so that the second button is tapped on
        // a fresh panel with nothing of the first drawn around it.
        velm::director().reset();
        velm::display::clearStages();
    }
}

TEST_F(DialogsTest, TheDailyNoticeClosesIntoTheMainScreenAndPrintsItsLines) {
    velm::scenes().add("ui.mode_main", [this](const std::shared_ptr<host::Agent>&, const velm::Values&) {
        requests.push_back({"ui.mode_main", {}});
        return velm::Value();
    });
    // Capturing starts before the notice opens, because its first line is already printed by the
    // time the opening frames have run.
    host::ConsoleCapture console;
    game::dialogs().open(game::kDailyNotice, agent->createChild(), args());
    run(3);
    EXPECT_TRUE(console.contains("---------每日公告-------------"));
    tap(360, 890);  // the acknowledge button
    // The acknowledgement is printed directly on the tap, while the main screen is entered only
    // some frames later.
    EXPECT_TRUE(console.contains("------知道了-------"));
    ASSERT_TRUE(runUntil([&] { return !requests.empty(); }, 120));
    EXPECT_EQ(unlocks, 1);
}

TEST(SignIn, TheNoticeIsDueWhenTheDayOfTheMonthDiffers) {
    std::tm t{};
    // `tm_mon` counts from 0, so 2 is March and 3 below is April. `mktime` reads local time, and
    // noon leaves room on both sides: an hour's shift for daylight saving cannot move the result
    // to another day.
    t.tm_year = 124, t.tm_mon = 2, t.tm_mday = 5, t.tm_hour = 12;
    const double fifth = static_cast<double>(std::mktime(&t));
    t.tm_mon = 3;  // the 5th of the next month
    const double nextFifth = static_cast<double>(std::mktime(&t));
    t.tm_mday = 6;
    const double sixth = static_cast<double>(std::mktime(&t));
    EXPECT_EQ(game::localDayOfMonth(fifth), 5);
    // When a notice is due the result carries today's day number, not just a yes: 5 against 1
    // gives 5, while 5 against 5 gives nothing.
    EXPECT_EQ(game::signInDue(fifth, 1), std::optional<int>(5));
    EXPECT_EQ(game::signInDue(fifth, 5), std::nullopt);
    EXPECT_EQ(game::signInDue(sixth, 5), std::optional<int>(6));
    // Only the day number is compared: a month later on the same day no notice is due.
    EXPECT_EQ(game::signInDue(nextFifth, 5), std::nullopt);
}

// Adds a count of how often the level lock's proceed callback ran, kept apart from `unlocks`
// because this dialog is created without screen args.
class LevelLockTest : public DialogsTest {
protected:
    std::shared_ptr<game::LevelLock> open() {
        // The level's file is written before the dialog is created, so that the conditions it
        // shows are the ones set here.
        writeLevel(10, 2, 30, {{10001, 10}});
        auto d = game::LevelLock::create(agent, 10, [this] { ++started; });
        run(3);
        return d;
    }
    int started = 0;
};

TEST_F(LevelLockTest, TicksEachConditionMetAndProceedsOnlyWhenBothAre) {
    struct Case {
        int pets;
        std::vector<int> stars;
        // The expected ticks. The first case meets both conditions exactly at their limits
        // (3+3+3+1 = 10 stars); the second has 30 stars but one pet too few, and the third has
        // pets enough but only 2 stars.
        bool petTick, starTick;
    } cases[] = {
        {2, {3, 3, 3, 1}, true, true},  // exactly 2 pets and 10 stars
        {1, {3, 3, 3, 3, 3, 3, 3, 3, 3, 3}, false, true},
        {3, {1, 1}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pets);
        setLevels(c.stars);
        // The record lives on from case to case. Without this the two pets bought in the first
        // case would still count in the second, which must fall short with one.
        for (auto& col : game::record().getOwnPets())
            for (auto& p : col) p.reset();
        for (int i = 1; i <= c.pets; ++i) game::record().buyPet(i, 1);
        started = 0;
        auto d = open();
        EXPECT_EQ(game::widgetOf(d->layout, "img_ok2")->visible, c.petTick);
        EXPECT_EQ(game::widgetOf(d->layout, "img_ok1")->visible, c.starTick);
        auto ok = game::widgetOf<velm::gameui3::Button3State>(d->layout, "bt_ok");
        EXPECT_EQ(ok->isEnabled(), c.petTick && c.starTick);
        EXPECT_TRUE(game::widgetOf(d->layout, "theme_2")->visible);
        EXPECT_EQ(game::widgetOf<velm::gameui3::Label>(d->layout, "font_level_num")->text()->text(), "010");
        EXPECT_EQ(game::widgetOf<velm::gameui3::Label>(d->layout, "font_pet_num")->text()->text(),
                  "宠物达到2个");
        // Dispatched on the selector, past the button's disabled state, so the dialog itself has
        // to refuse: with a condition unmet it neither starts the level nor closes.
        d->layout.selectors->at("btt_ok")->dispatch({});
        EXPECT_EQ(started, c.petTick && c.starTick ? 1 : 0);
        EXPECT_EQ(d->isClosed(), c.petTick && c.starTick);
        // A refused dialog is still open and is closed through its other selector, so that it does
        // not stay up under the next case's dialog.
        if (!d->isClosed()) d->layout.selectors->at("btt_touch")->dispatch({});
        EXPECT_TRUE(d->isClosed());
    }
}

TEST_F(DialogsTest, TheTipsOverlayOutlivesItsCallerUntilExit) {
    const std::size_t stages = host::display().renderList().stages().size();
    // Created without an agent or args, so the overlay's life hangs on an agent of its own, which
    // `exit` removes together with its one stage.
    auto tips = game::Tips::create();
    EXPECT_EQ(host::display().renderList().stages().size(), stages + 1);
    agent->remove();  // no scene owns it
    EXPECT_FALSE(tips->rtAgent->isRemoved());
    tips->exit();
    EXPECT_TRUE(tips->rtAgent->isRemoved());
    EXPECT_EQ(host::display().renderList().stages().size(), stages);
    // `TearDown` removes `agent`, so the one removed above is replaced.
    agent = loop.root()->createChild();
}

}  // namespace
