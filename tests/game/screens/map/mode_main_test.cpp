// The main screen on the built pack: buttons by the highest level, the level routing, the endless
// button, the per-frame counts and energy (from the first drawn frame), the pet badge, the lock
// while a dialog is open.
#include "game/screens/map/mode_main.h"

#include <gtest/gtest.h>

#include "game/screens/base/screen_widgets.h"
#include "game/screens/map/ready1.h"
#include "game/screens/pack_screens_support.h"
#include "game/services/backspace.h"
#include "game/services/record/record.h"
#include "velm/runtime/director.h"
#include "velm/runtime/display_ex.h"

namespace {

using testsupport::PackScreensTest;

// Drives the whole screen through the director. Scene changes are read from requests, and energy
// from the record's time.
class ModeMainTest : public PackScreensTest {
protected:
    void SetUp() override {
        PackScreensTest::SetUp();
        completeGuides({1, 9, 25, 37});
    }
    // Returns once the entering is over, when buttons can be tapped; a test that needs the earlier
    // frames has to load the scene itself.
    std::shared_ptr<game::Modemain> enter() {
        velm::director().load("ui.mode_main");
        EXPECT_TRUE(runUntil([] {
            auto m = game::Modemain::latest().lock();
            return m && m->entered;
        }));
        return game::Modemain::latest().lock();
    }
    std::string label(const game::Modemain& m, const std::string& name) {
        return game::widgetOf<velm::gameui3::Label>(m.layout, name)->text()->text();
    }
    /// Taps the level button of `level`, which must be built.
    void tapLevel(const game::Modemain& m, int level) {
        auto button = m.mapController->levelButton(level);
        ASSERT_TRUE(button) << level;
        // A real tap at the button's screen position, so a locked stage or a disabled button would
        // stop it, unlike a direct dispatch to a selector.
        tap(screenOf(*game::widgetOf(button->layout, "bt_layer")->node).x,
            screenOf(*game::widgetOf(button->layout, "bt_layer")->node).y);
    }
};

TEST_F(ModeMainTest, PetAndLuckyDrawButtonsShowFromTheFourthLevelOn) {
    struct Case {
        int maxLevel;
        bool shown;
    } cases[] = {{1, false}, {3, false}, {4, true}, {12, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maxLevel);
        // The length of the list sets the highest level; 3 and 4 are the two sides of the limit.
        setLevels(std::vector<int>(c.maxLevel, 1));
        auto m = enter();
        ASSERT_TRUE(m);
        EXPECT_EQ(game::widgetOf(m->layout, "layer_bt_pet")->visible, c.shown);
        EXPECT_EQ(game::widgetOf(m->layout, "layer_bt_box")->visible, c.shown);
        EXPECT_FALSE(game::widgetOf(m->layout, "btt_communit")->visible);
    }
}

TEST_F(ModeMainTest, LevelsOneToFourStartAtOnceWithoutTouchingTheEnergy) {
    setLevels({3, 2, 1});
    // The time is an odd value on purpose of comparison: if starting the level touched the energy,
    // the equality at the end would fail.
    game::record().setTime(now - 1234);
    auto m = enter();
    ASSERT_TRUE(m);
    tapLevel(*m, 3);
    EXPECT_TRUE(velm::display::isLocked(m->stage1.get()));
    EXPECT_FALSE(game::backspace().contains(m->backspace));
    // The request is awaited over many frames, while the lock and the removed back handler are
    // checked straight after the tap.
    ASSERT_TRUE(runUntil([&] { return !requests.empty(); }, 120));
    ASSERT_EQ(requests[0].scene, "ui.pet_ingame");
    EXPECT_EQ(requests[0].args.at(0)["level"], velm::Value(3));
    EXPECT_TRUE(requests[0].args.at(0)["item"].isNil());
    EXPECT_EQ(game::record().getTime(), now - 1234);
}

TEST_F(ModeMainTest, TheFifthLevelOpensTheOverlayAndSpendsNothingUntilStart) {
    setLevels({3, 3, 3, 3, 1});
    writeLevel(5, 1, 20, {{10001, 25}});
    game::record().setTime(now - 12000);
    auto m = enter();
    ASSERT_TRUE(m);
    // Counted before the tap, so that the overlay's stage shows as exactly one more.
    const std::size_t stages = host::display().renderList().stages().size();
    tapLevel(*m, 5);
    // The overlay comes on a stage of its own.
    EXPECT_TRUE(runUntil([&] { return host::display().renderList().stages().size() == stages + 1; }, 10));
    EXPECT_TRUE(velm::display::isLocked(m->stage1.get()));
    // Leaves a second's worth of frames in which a wrongly started level or a spent energy point
    // would show up.
    run(60);
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(game::record().getTime(), now - 12000);
    // The message is built only when the check fails, so front() is never called on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(ModeMainTest, TheEndlessButtonLoadsAtOnceWithoutClouds) {
    setLevels({1});
    auto m = enter();
    ASSERT_TRUE(m);
    const std::size_t stages = host::display().renderList().stages().size();
    (*m->layout.selectors).at("btt_wujin")->dispatch({});
    // No frame runs between the dispatch and this check, so the request must be made inside the
    // button's handler.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].scene, "ui.endless_ingame");
    EXPECT_EQ(requests[0].args.at(0)["level"], velm::Value(0));
    // At most, not equal: the check allows stages to go away and only rules out an added one.
    EXPECT_LE(host::display().renderList().stages().size(), stages);  // no cloud stage was added
}

TEST_F(ModeMainTest, CountsAndEnergyFollowTheRecordEveryFrame) {
    setLevels({1});
    // The labels fit one energy point per 600 seconds: 1234 seconds make 2 points with 34 over, so
    // 566 seconds, or 09:26, remain until the next.
    game::record().setTime(now - 1234);
    // The record may fall below zero, but the label has to stop at 0.
    game::record().addgold(-5000);  // below 0
    auto m = enter();
    ASSERT_TRUE(m);
    EXPECT_EQ(label(*m, "fnt_energy"), "2/20");
    EXPECT_EQ(label(*m, "fnt_time"), "09:26");
    EXPECT_EQ(label(*m, "txt_linshi_gold"), "0");
    EXPECT_EQ(label(*m, "font_gem_num"), "10");
    EXPECT_EQ(label(*m, "txt_linshi_star"), "1/180");
    game::record().addgem(5);
    // 12000 seconds are 20 times 600, a full store, so the countdown has nothing to show and is
    // hidden.
    game::record().setTime(now - 12000);
    run(1);
    EXPECT_EQ(label(*m, "font_gem_num"), "15");
    EXPECT_EQ(label(*m, "fnt_energy"), "20/20");
    EXPECT_FALSE(game::widgetOf(m->layout, "fnt_time")->visible);
}

TEST_F(ModeMainTest, TheTitleBarShowsTheRecordsCountsOnTheFirstFrameItIsDrawn) {
    setLevels({1});
    game::record().setTime(now - 1234);
    // Adding the difference gives exactly 4321 whatever the save started with; the gems are set
    // the same way.
    game::record().addgold(4321 - game::record().getgold());
    game::record().addgem(27 - game::record().getgem());
    velm::director().load("ui.mode_main");
    // The frame that builds the layout is the first drawn with it: the clouds part over it.
    ASSERT_TRUE(runUntil([] {
        // Waits for the layout only, not for entered, to catch the labels before any later frame
        // could correct them.
        auto m = game::Modemain::latest().lock();
        return m && m->layout.ccb;
    }));
    auto m = game::Modemain::latest().lock();
    // Proves that the wait stopped early enough; on an entered screen the label checks would say
    // nothing about the first frame.
    EXPECT_FALSE(m->entered);
    EXPECT_EQ(label(*m, "txt_linshi_gold"), "4321");
    EXPECT_EQ(label(*m, "font_gem_num"), "27");
    EXPECT_EQ(label(*m, "fnt_energy"), "2/20");
    EXPECT_EQ(label(*m, "fnt_time"), "09:26");
}

TEST_F(ModeMainTest, ThePetBadgeShowsOnlyWhenAPetCanPayItsNextLevel) {
    // Four levels make the pet button itself visible, so the hidden badge is due to the missing
    // pet.
    setLevels({1, 1, 1, 1});
    auto m = enter();
    EXPECT_FALSE(game::widgetOf(m->layout, "img_tanhao_pet")->visible);  // no pet owned
    game::record().buyPet(1, 1);
    game::record().addstuff1(1000);
    game::record().addstuff2(1000);
    EXPECT_TRUE(game::petBadgeShown());
    // Takes away far more than was added while the other material stays, so lacking one of the two
    // is enough to hide the badge.
    game::record().addstuff1(-100000);
    EXPECT_FALSE(game::petBadgeShown());
}

TEST_F(ModeMainTest, ASettingsPanelLocksTheScreenUntilItCloses) {
    setLevels({1});
    auto m = enter();
    ASSERT_TRUE(m);
    (*m->layout.selectors).at("btt_setup")->dispatch({});
    EXPECT_TRUE(velm::display::isLocked(m->stage1.get()));
    // The screen's own back handler must be gone while the panel is open, or the dispatch below
    // could reach it instead of the panel.
    EXPECT_FALSE(game::backspace().contains(m->backspace));
    run(5);
    game::backspace().dispatch();  // the panel's handler closes it
    EXPECT_FALSE(velm::display::isLocked(m->stage1.get()));
    // Closing has to undo both steps: unlock the stage and register the screen's handler again.
    EXPECT_TRUE(game::backspace().contains(m->backspace));
}

}  // namespace
