// The level play screens' tests: the pack-backed scene world, the puzzle core with its real parts, the play
// screens' result screens, and helpers to start a level and reach its ends.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "doubles.h"
#include "game/screens/pack_screens_support.h"
#include "game/screens/play/ingame.h"

namespace testsupport {

class PlayTest : public PackScreensTest {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Runs the in-level scene of `level` on a new scene agent (the director stays out of it, so
    /// that the scenes it would load next are the stand-ins') and waits until the game started.
    std::shared_ptr<game::Ingame> startLevel(int level, std::vector<int> boughtFlags = {});
    /// The same for the endless scene.
    std::shared_ptr<game::Ingame> startEndless();
    /// Writes a level file from the core's compact text form; without a `board` the level gets
    /// the real levels' frame (blocked cells around the 7 x 7 window) filled with random pieces.
    void writeLevelText(int level, std::string text);
    /// Writes a level file's text as it stands (for files the core's reader refuses).
    void writeLevelFile(int level, const std::string& json);
    /// The text of a level file of the pack.
    std::string packLevelFile(int level) const;
    /// Fires a selector of a layout as a tap on its button would.
    static void fire(const game::ScreenLayout& layout, const std::string& selector);
    /// One release of the back key.
    static void backKey();
    /// The scene names loaded since the start of the test.
    std::vector<std::string> loadedScenes() const;
    /// True when the node of that symbol and all its ancestors are visible.
    static bool shown(const game::ScreenLayout& layout, const std::string& name);

    /// The core's game of an in-level screen (the endless game of the endless scene's).
    static game::core::Game& coreGame(const game::Ingame& screen);
    /// Waits until the board takes a chain (up to `frames`); false when it never does.
    bool waitForBoard(const game::Ingame& screen, int frames = 900);
    /// Draws the longest chain on the board with the finger (a frame between cells); false when
    /// there is none.
    bool drawLongestChain(const game::Ingame& screen);
    /// Plays chains until the level reaches a result screen (or `turns` chains were drawn).
    void playToEnd(const game::Ingame& screen, int turns = 60);

    std::shared_ptr<host::Agent> sceneAgent;

private:
    /// The in-level screen just made, once its game started.
    std::shared_ptr<game::Ingame> startedScreen();
    std::vector<int> written_;  // level files put back from the pack after the test
};

}  // namespace testsupport
