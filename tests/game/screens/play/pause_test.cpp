// The pause dialogs and the mission pop-up over the in-level screen: the sound switches stored at
// once, replay below and from level 5 (the in-level screen held under the level-start overlay),
// the way back to the map, the endless twin, and the targets the pop-up lists.
#include "game/screens/play/pause.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "game/core/board.h"
#include "game/core/game.h"
#include "game/screens/base/screen_widgets.h"
#include "game/screens/play/ingame.h"
#include "game/screens/play/mission.h"
#include "game/services/backspace.h"
#include "game/services/record/record.h"
#include "play_support.h"
#include "velm/gameui3/widgets.h"
#include "velm/runtime/audio_manager.h"
#include "velm/runtime/display_ex.h"

namespace {

using testsupport::PlayTest;

class PauseTest : public PlayTest {
protected:
    /// The in-level screen of `level` with the board open, then its pause dialog.
    std::shared_ptr<game::Pause> pause(int level) {
        screen = startLevel(level);
        // Gives null when the level or its board does not open, so each caller asserts on the
        // dialog before using it.
        if (!screen || !waitForBoard(*screen)) return nullptr;
        screen->pauseButton();
        run(5);
        // The screen holds its dialog weakly. The returned pointer keeps the object alive in the
        // test even after the dialog has closed.
        return screen->pauseDialog.lock();
    }
    std::string configFile() const {
        // Reads the stored file itself rather than the record, to show that a setting was written
        // and not only changed in memory.
        std::ifstream in(data / "config.dat");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::shared_ptr<game::Ingame> screen;
};

TEST_F(PauseTest, SwitchingTheMusicOffStopsItStoresTheSettingAndShowsOffNextTime) {
    auto dialog = pause(4);
    ASSERT_TRUE(dialog);
    auto music = game::widgetOf<velm::gameui3::ButtonSwitch>(dialog->layout, "bt_music");
    EXPECT_TRUE(music->getState());
    // Fires the switch's own off event. The audio manager, the settings in memory and the file
    // must all follow at once, without waiting for the dialog to close.
    fire(dialog->layout, "bt_music_evOff");
    EXPECT_FALSE(velm::audioManager().isMusicOn());
    EXPECT_EQ(game::record().settings().musicOn, 0);
    EXPECT_NE(configFile().find("musicOn=0"), std::string::npos) << configFile();
    fire(dialog->layout, "btt_continue");
    run(3);
    screen->pauseButton();
    run(5);
    auto again = screen->pauseDialog.lock();
    // The first dialog is still held, so its address cannot be reused and a different pointer
    // proves a new dialog. Its switch must take its state from the setting, not from the old
    // widget.
    ASSERT_TRUE(again && again != dialog);
    EXPECT_FALSE(game::widgetOf<velm::gameui3::ButtonSwitch>(again->layout, "bt_music")->getState());
    EXPECT_TRUE(game::widgetOf<velm::gameui3::ButtonSwitch>(again->layout, "bt_sound")->getState());
}

TEST_F(PauseTest, ReplayBelowLevelFiveLoadsTheLevelAgainWithTheClouds) {
    auto dialog = pause(3);
    ASSERT_TRUE(dialog);
    fire(dialog->layout, "btt_replay");
    EXPECT_TRUE(dialog->isClosed());
    // The scene is requested after the dialog has closed, so the test waits for it, for at most
    // 120 rounds.
    ASSERT_TRUE(runUntil([&] { return !requests.empty(); }, 120));
    ASSERT_EQ(loadedScenes(), std::vector<std::string>{"ui.pet_ingame"});
    EXPECT_EQ(requests[0].args[0]["level"], velm::Value(3));
}

TEST_F(PauseTest, ReplayFromLevelFiveHoldsTheLevelUnderTheOverlayAndClosingItLetsPlayGoOn) {
    completeGuides({31, 13, 33, 34});
    auto dialog = pause(7);
    ASSERT_TRUE(dialog);
    // Refers into the running game, so it holds only while the screen lives. Here the level stays
    // under the overlay instead of being replaced.
    auto& board = coreGame(*screen).board();
    fire(dialog->layout, "btt_replay");
    run(10);
    EXPECT_TRUE(dialog->isClosed());
    EXPECT_TRUE(velm::display::isLocked(screen->ccbStage.get()));
    // Locks are counted, so one release is not enough: play goes on only when the count is back at
    // 0, as checked after the overlay closes.
    EXPECT_EQ(board.lockCount(), 2);
    EXPECT_EQ(game::backspace().size(), 1u);  // the overlay's alone
    backKey();                                // closes the overlay
    run(10);
    EXPECT_FALSE(velm::display::isLocked(screen->ccbStage.get()));
    EXPECT_EQ(board.lockCount(), 0);
    EXPECT_EQ(game::backspace().size(), 1u);  // the in-level screen's
    EXPECT_TRUE(requests.empty());
    backKey();  // and one press opens the pause dialog again
    run(5);
    EXPECT_NE(screen->pauseDialog.lock(), nullptr);
    EXPECT_NE(screen->pauseDialog.lock(), dialog);
}

TEST_F(PauseTest, BackLeavesForTheMainScreenWithTheClouds) {
    auto dialog = pause(4);
    ASSERT_TRUE(dialog);
    fire(dialog->layout, "btt_back");
    ASSERT_TRUE(runUntil([&] { return !requests.empty(); }, 120));
    EXPECT_EQ(loadedScenes(), std::vector<std::string>{"ui.mode_main"});
}

TEST_F(PauseTest, TheEndlessTwinTakesNoBackKeyAndReplaysItsSceneAtOnce) {
    screen = startLevel(4);
    ASSERT_TRUE(screen);
    auto agent = loop.root()->createChild();
    int unlocks = 0;
    // The last argument selects the endless form. The dialog is created directly, not through the
    // screen's pause button, so its enter event has to be dispatched by hand.
    auto dialog = game::Pause::create(agent, {screen->game, 0, [&] { ++unlocks; }}, true);
    dialog->evs.at("enter")->dispatch({});
    run(5);
    // The level screen beneath has its own handlers, so the count is compared with this value
    // instead of a fixed number. Locking and unlocking the dialog must leave it unchanged.
    const auto handlers = game::backspace().size();
    dialog->lockCCB();
    dialog->unlockCCB();
    EXPECT_EQ(game::backspace().size(), handlers);
    fire(dialog->layout, "btt_replay");
    run(1);
    EXPECT_EQ(loadedScenes(), std::vector<std::string>{"ui.endless_ingame"});
    EXPECT_EQ(requests[0].args[0]["level"], velm::Value(0));
    // Unlike the ordinary dialog, this one requests the scene while still open, and so never calls
    // its unlock callback.
    EXPECT_FALSE(dialog->isClosed());
    EXPECT_EQ(unlocks, 0);
    agent->remove();
}

TEST_F(PauseTest, TheMissionPopUpListsTheTargetsWithACrossAndLeavesUnusedRowsHidden) {
    auto agent = loop.root()->createChild();
    auto stage = velm::display::newStage2D();
    int unlocks = 0;
    // Targets fill the rows in the order given: 30 of candy3 becomes "x30" in row 1 and 2 enemies
    // "x2" in row 2, so row 3 has nothing to show.
    auto m = game::Mission::create({agent, stage, {{"candy3", 30}, {"enemy", 2}}, [&] { ++unlocks; }});
    m->evs.at("enter")->dispatch({});
    run(100);
    auto text = [&](const std::string& n) {
        return game::widgetOf<velm::gameui3::Label>(m->layout, n)->text()->text();
    };
    EXPECT_TRUE(shown(m->layout, "layer_total_1"));
    EXPECT_TRUE(shown(m->layout, "layer_total_2"));
    EXPECT_FALSE(shown(m->layout, "layer_total_3"));
    EXPECT_EQ(text("fnt_num_1"), "x30");
    EXPECT_EQ(text("fnt_num_2"), "x2");
    // Nothing is pressed: the pop-up closes by itself and then calls the unlock callback exactly
    // once, which lets the level go on.
    ASSERT_TRUE(runUntil([&] { return m->isClosed(); }, 200));
    run(5);
    EXPECT_EQ(unlocks, 1);
    agent->remove();
    // The test made this stage itself, so it also removes it, after the agent of the pop-up that
    // used it.
    velm::display::removeStage(stage.get());
}

}  // namespace
