// The level play screens' test world.
#include "play_support.h"

#include <fstream>
#include <sstream>

#include "bot.h"
#include "game/core/board.h"
#include "game/core/core_parts.h"
#include "game/core/game.h"
#include "game/core/game_endless.h"
#include "game/core/parts.h"
#include "game/core/rules/geometry.h"
#include "game/core/rules/level_data.h"
#include "game/screens/base/screen_widgets.h"
#include "game/screens/play/endless.h"
#include "game/screens/play/play_screens.h"
#include "game/services/backspace.h"
#include "game/services/record/record.h"
#include "velm/runtime/director.h"
#include "velm/runtime/json.h"
#include "velm/ui/touch.h"

namespace testsupport {

namespace {

// Each element goes through velm::Value, so one template serves lists of int and of double alike.
// The separator is left out only while the output is empty, and an empty list gives "[]".
std::string numbers(const auto& list) {
    std::string out;
    for (const auto& v : list) out += (out.empty() ? "" : ", ") + velm::Value(v).toString();
    return "[" + out + "]";
}

/// The level file's JSON of level data read from the compact text.
std::string levelJson(const game::core::GameData& d) {
    std::string mission;
    for (const auto& t : d.mission) {
        // A mission's code is its place in kMissionNames plus 10001, so the third name gives
        // 10003. A name that isn't in the table keeps the code 0.
        int code = 0;
        for (std::size_t i = 0; i < game::core::kMissionNames.size(); ++i)
            if (game::core::kMissionNames[i] == t.name) code = 10001 + int(i);
        mission += (mission.empty() ? "" : ", ") +
                   ("[" + std::to_string(code) + ", " + std::to_string(t.count) + "]");
    }
    std::string waves;
    // The file's wave keys count from 1 while the list counts from 0: the first enemy becomes
    // "enemy_1". Its six numbers go by position (id, life, then the skill's id, start, cd and
    // num), so their order must not change.
    for (std::size_t i = 0; i < d.enemys.size(); ++i) {
        const auto& w = d.enemys[i];
        waves += (waves.empty() ? "" : ", ") +
                 ("\"enemy_" + std::to_string(i + 1) + "\": " +
                  numbers(std::vector<double>{double(w.id), w.life, double(w.skill.id), double(w.skill.start),
                                              double(w.skill.cd), double(w.skill.num)}));
    }
    // The mission and wave texts are already joined and only get their brackets here, so a level
    // with neither still yields the valid JSON values [] and {}.
    return "{\"box\": " + numbers(d.box) + ", \"wall_d\": " + numbers(d.wall_d) +
           ", \"wall_r\": " + numbers(d.wall_r) + ", \"candy\": " + numbers(d.candy) +
           ", \"theme\": " + std::to_string(d.theme) + ", \"step\": " + std::to_string(d.step) +
           ", \"mission\": [" + mission + "], \"wave\": {" + waves + "}}";
}

}  // namespace

void PlayTest::SetUp() {
    PackScreensTest::SetUp();
    // The real parts of a level (the doubles first, for what the real ones leave alone), and these
    // screens as the result screens.
    installDoubles();
    game::core::registerCoreParts();
    game::registerResultScreens();
    for (const char* scene :
         {"ui.mode_main", "ui.pet_ingame", "ui.pet_home", "ui.raffle_home", "ui.endless_ingame"})
        velm::scenes().add(scene,
                           [this, scene](const std::shared_ptr<host::Agent>&, const velm::Values& args) {
                               requests.push_back({scene, args});
                               return velm::Value();
                           });
    // The tutorials of the levels and of these screens stay out of the way unless a test asks.
    completeGuides({3, 4, 5, 6, 8, 12, 17, 26, 32, 35, 36});
    coreLog().clear();
}

// The scene goes first, while the world it runs in still stands, and the base class tears that
// world down last. A level written twice is also put back twice, with the same text.
void PlayTest::TearDown() {
    if (sceneAgent) sceneAgent->remove();
    sceneAgent.reset();
    for (int level : written_)
        std::ofstream(res / "data/levels" / ("level_" + std::to_string(level) + ".json"))
            << packLevelFile(level);
    PackScreensTest::TearDown();
}

// Each bought flag becomes a key with the value true in the `item` table; with no flags the scene
// gets an empty table rather than none.
std::shared_ptr<game::Ingame> PlayTest::startLevel(int level, std::vector<int> boughtFlags) {
    sceneAgent = loop.root()->createChild();
    velm::Value items = velm::Value::table();
    for (int flag : boughtFlags) items.set(flag, true);
    game::petIngameScene(sceneAgent, {velm::makeTable({{"level", level}, {"item", items}})});
    return startedScreen();
}

std::shared_ptr<game::Ingame> PlayTest::startEndless() {
    sceneAgent = loop.root()->createChild();
    game::endlessIngameScene(sceneAgent, {velm::makeTable({{"level", 0}})});
    return startedScreen();
}

// Ingame::latest() is a weak reference, so it is locked before use. The checks are EXPECT because
// the method returns a value, which a fatal ASSERT doesn't allow. Without a screen the caller gets
// null; a screen that never starts is still returned, with the failure recorded.
std::shared_ptr<game::Ingame> PlayTest::startedScreen() {
    auto screen = game::Ingame::latest().lock();
    EXPECT_TRUE(screen);
    if (!screen) return nullptr;
    EXPECT_TRUE(runUntil([&] { return screen->started; }, 300)) << "the level never started";
    return screen;
}

void PlayTest::writeLevelText(int level, std::string text) {
    if (text.find("board") == std::string::npos) {
        // The frame is appended directly, so the caller's last line needs its own newline for this
        // keyword to start a new one.
        text += "board\n";
        for (int row = 1; row <= 10; ++row) {
            for (int column = 1; column <= 11; ++column) {
                // The window is rows 2 to 8 by columns 3 to 9 of a 10 by 11 grid. Row 2, for
                // example, reads "-1 -1 r r r r r r r -1 -1", while row 1 is dots throughout.
                const bool window = row >= 2 && row <= 8 && column >= 3 && column <= 9;
                text += row == 1 ? ". " : window ? "r " : "-1 ";
            }
            text += "\n";
        }
    }
    const std::string name = "level_" + std::to_string(level) + ".json";
    writeLevelFile(level, levelJson(game::core::readLevelText(text, name)));
}

void PlayTest::writeLevelFile(int level, const std::string& json) {
    // The level is noted before the write so that TearDown puts the file back even if the test
    // stops early.
    written_.push_back(level);
    std::ofstream(res / "data/levels" / ("level_" + std::to_string(level) + ".json")) << json;
}

// Reads the level from the build tree's resources, which is the text TearDown restores. A file
// that can't be opened gives an empty string.
std::string PlayTest::packLevelFile(int level) const {
    std::ifstream in(std::filesystem::path(VELM_BINARY_DIR) / "src/game/app/res/data/levels" /
                     ("level_" + std::to_string(level) + ".json"));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void PlayTest::fire(const game::ScreenLayout& layout, const std::string& selector) {
    auto it = layout.selectors->find(selector);
    // A missing selector ends only this helper; the calling test records the failure and carries
    // on.
    ASSERT_TRUE(it != layout.selectors->end() && it->second) << "no selector " << selector;
    it->second->dispatch({});
}

void PlayTest::backKey() { game::onKeyEvent("back", "up"); }

// The names follow `requests` in order of loading, so a test that clears that list starts the
// count afresh.
std::vector<std::string> PlayTest::loadedScenes() const {
    std::vector<std::string> out;
    for (const auto& r : requests) out.push_back(r.scene);
    return out;
}

// A visible node under a hidden parent isn't on screen, so the walk goes up through the parents
// and stops at the first hidden one.
bool PlayTest::shown(const game::ScreenLayout& layout, const std::string& name) {
    for (const host::Node* n = game::symbolNode(*layout.symbols, name).get(); n; n = n->parent())
        if (!n->isVisible()) return false;
    return true;
}

// CoreGame of Game and CoreGame of GameEndless are unrelated template instances, so each needs its
// own cast even though both games are returned as a Game. The reference is owned by the screen's
// game and must not outlive it.
game::core::Game& PlayTest::coreGame(const game::Ingame& screen) {
    if (auto held = std::dynamic_pointer_cast<game::CoreGame<game::core::Game>>(screen.game))
        return *held->game();
    if (auto held = std::dynamic_pointer_cast<game::CoreGame<game::core::GameEndless>>(screen.game))
        return *held->game();
    throw std::runtime_error("the screen's game is no core game");
}

bool PlayTest::waitForBoard(const game::Ingame& screen, int frames) {
    auto& g = coreGame(screen);
    // Both conditions are needed: the phase alone doesn't tell whether the board still holds
    // locks.
    return runUntil([&] { return g.phase() == game::core::Phase::waiting && g.board().lockCount() == 0; },
                    frames);
}

bool PlayTest::drawLongestChain(const game::Ingame& screen) {
    auto& board = coreGame(screen).board();
    std::vector<int> cells = longestChain(board);
    if (cells.size() < 3) return false;
    // Cell centres are in the board's coordinates and touches in screen coordinates, so each point
    // is converted through the stage just before it is used.
    auto at = [&](int cell) {
        game::core::Point c = game::core::cellCentre(cell);
        return board.stage->localToScreen({c.x, c.y});
    };
    double t = loop.root()->time();
    host::Vec2 p = at(cells.front());
    // The same finger id runs through down, move and up, which makes them one gesture. A chain of
    // three cells is one down, two moves and one up at the last cell, with three frames stepped;
    // the frame after the up is left to the caller.
    velm::ui::gesture().touch(1, "down", p.x, p.y, t);
    loop.step();
    for (std::size_t i = 1; i < cells.size(); ++i) {
        p = at(cells[i]);
        velm::ui::gesture().touch(1, "move", p.x, p.y, loop.root()->time());
        loop.step();
    }
    velm::ui::gesture().touch(1, "up", p.x, p.y, loop.root()->time());
    return true;
}

void PlayTest::playToEnd(const game::Ingame& screen, int turns) {
    auto& g = coreGame(screen);
    auto over = [&] {
        auto phase = g.phase();
        return phase == game::core::Phase::won || phase == game::core::Phase::outOfSteps ||
               phase == game::core::Phase::lost || phase == game::core::Phase::ranked;
    };
    for (int i = 0; i < turns && !over(); ++i) {
        // When the last chain ends the level, the board never opens again, so the wait runs out
        // and the loop breaks here, as it also does when no chain of three is left.
        if (!waitForBoard(screen) || !drawLongestChain(screen)) break;
        loop.step();
    }
    // Gives the last chain time to settle into a result. The outcome isn't returned, so a test
    // must check the phase or the loaded screen itself.
    runUntil(over, 900);
}

}  // namespace testsupport
