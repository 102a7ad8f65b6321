// The developer scene "test": entered from start-up with its switch set, on the built pack.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/app/startup.h"
#include "game/services/debugcfg.h"
#include "host/console.h"
#include "host/display.h"
#include "host/files.h"
#include "velm/runtime/director.h"
#include "velm/runtime/display_ex.h"
#include "velm/ui/touch.h"

namespace {

namespace fs = std::filesystem;

// Start-up is driven with the developer switch on, then the scene's background, layout and button
// are found through the render list and a touch is fed to the gesture service.
TEST(TestScene, SwitchEntersTheSkillPanelOnMagentaAndTheTouchButtonPrints) {
    fs::path dir = fs::temp_directory_path() / ("velm_testscene_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    auto old = host::fileRoots();
    host::setFileRoots({fs::path(VELM_BINARY_DIR) / "src/game/app/res", dir});
    host::display().setViewSize(720, 1280);
    // Gesture state is shared between tests, so a touch left over from an earlier one is dropped
    // before this one begins.
    velm::ui::gesture().reset();
    // The switch must be set before the main step, which chooses the first scene from it.
    game::debugcfgForTests().test = true;

    host::ManualLoop loop;
    host::ConsoleCapture cap;
    game::config();
    game::mainStep();
    loop.step();
    EXPECT_EQ(velm::director().currentModule(), velm::Value("test"));

    std::shared_ptr<host::BgColorStage> bg;
    std::shared_ptr<host::Node> father;
    for (const auto& stage : host::display().renderList().stages()) {
        if (auto b = std::dynamic_pointer_cast<host::BgColorStage>(stage)) bg = b;
        if (auto s = std::dynamic_pointer_cast<host::Stage2D>(stage))
            for (const auto& n : s->root()->children())
                if (n->position().x == 360 && n->position().y == 640 && !n->children().empty()) father = n;
    }
    ASSERT_TRUE(bg);
    EXPECT_EQ(bg->color(), (host::Color{1, 0, 1, 1}));
    ASSERT_TRUE(father);  // the layout's display nodes hang from it

    // The panel's top-left corner is the father's point; its close button sits (680, 940) from
    // the panel's bottom-left corner, y upward.
    ASSERT_EQ(father->children().size(), 1u);
    // The node's local origin is its bottom-left corner. World y grows downward, so a panel 1280
    // high hanging from y 640 has that corner at y 1920.
    host::Vec2 corner = father->children()[0]->localToWorld({0, 0});
    EXPECT_EQ(corner.x, 360);
    EXPECT_EQ(corner.y, 640 + 1280);
    // This gives x = 360 + 680 = 1040 and y = 1920 - 940 = 980. The x lies beyond the 720-wide
    // view, which does not matter because the touch goes straight to the gesture service.
    double x = corner.x + 680, y = corner.y - 940;
    velm::ui::gesture().touch(1, "down", x, y, loop.root()->time());
    // Stepping between down and up gives the two events different times, as in a real tap.
    loop.step();
    velm::ui::gesture().touch(1, "up", x, y, loop.root()->time());
    EXPECT_TRUE(cap.contains("-==")) << cap.text();

    game::debugcfgForTests().test = false;
    velm::ui::gesture().reset();
    velm::director().reset();
    velm::display::clearStages();
    host::setFileRoots(old);
    fs::remove_all(dir);
}

}  // namespace
