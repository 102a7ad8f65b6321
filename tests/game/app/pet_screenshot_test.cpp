// The pet home and the level-up panel from the built pack, run in-process and drawn offscreen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "game/screens/pet_home.h"
#include "game/screens/pet_level_up.h"
#include "game/screens/screens.h"
#include "game/services/backspace.h"
#include "game/services/guide/guidemanager.h"
#include "game/services/helpers.h"
#include "game/services/record/record.h"
#include "game/services/rescache.h"
#include "host/console.h"
#include "host/display.h"
#include "host/files.h"
#include "host/gl_support.h"
#include "host/image.h"
#include "host/renderer.h"
#include "velm/runtime/content_ex.h"
#include "velm/runtime/director.h"
#include "velm/runtime/display_ex.h"
#include "velm/ui/touch.h"

namespace {

namespace fs = std::filesystem;

constexpr int kW = 144, kH = 256;  // the 720 by 1280 design at a fifth
constexpr double kScale = kW / 720.0;

class PetScreenshot : public ::testing::Test {
protected:
    void SetUp() override {
        gl = host::test::glBackend();
        ASSERT_NE(gl, nullptr) << "offscreen GL is needed";
        dir = fs::temp_directory_path() / ("velm_petshot_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        old = host::fileRoots();
        host::setFileRoots({fs::path(VELM_BINARY_DIR) / "src/game/app/res", dir});
        host::display().renderList().clear();
        host::display().setViewSize(kW, kH);
        velm::content::setContentMode("fitHeight", 720, 1280);
        velm::ui::gesture().reset();
        velm::ui::install();
        game::setRecord(std::make_unique<game::Record>(
            game::Record::load({[] { return 1.7e9; }, [](std::string_view) {}, [] { return false; }})));
        for (int id : {10, 14, 19, 38}) game::record().setGuideCompleted(id);
        auto& own = game::record().getOwnPets();
        for (int c = 0; c < 5; ++c) {
            game::PetEntry e;
            e.level = 4 + c * 3;
            e.grade = 1 + c % 3;
            own[c][0] = e;
            game::record().getUsePets()[c] = 1;
        }
        game::resetHelpers();
        game::resetGuideManager();
        game::installLayoutToolkit();
        game::registerScreens();
        game::installCloudTransition();
        game::rescache().reset();
        game::rescache().setHooks({});
        game::rescache().registerAllLoaders();
        game::backspace().clear();
    }
    void TearDown() override {
        velm::director().reset();
        game::setCloudFin({});
        game::rescache().reset();
        game::resetGuideManager();
        velm::ui::gesture().reset();
        velm::display::removeAllStages();
        host::display().clearContentMode();
        host::setFileRoots(old);
        fs::remove_all(dir);
    }
    host::Image shoot(const std::string& name) {
        host::Renderer renderer(*gl);
        host::display().renderFrame(renderer);
        host::Image shot = gl->readPixels();
        std::string path = std::string(VELM_BINARY_DIR) + "/" + name;
        std::string png = host::encodePng(shot);
        std::ofstream(path, std::ios::binary).write(png.data(), std::streamsize(png.size()));
        return shot;
    }
    /// Mean absolute difference per channel between the pixels around two design points.
    static double differenceAt(const host::Image& img, host::Vec2 a, host::Vec2 b) {
        double sum = 0;
        int n = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx, ++n) {
                const std::uint8_t* p = img.pixel(int(a.x * kScale) + dx, int(a.y * kScale) + dy);
                const std::uint8_t* q = img.pixel(int(b.x * kScale) + dx, int(b.y * kScale) + dy);
                for (int c = 0; c < 3; ++c) sum += std::abs(int(p[c]) - int(q[c]));
            }
        return sum / (3.0 * n);
    }

    host::GlBackend* gl = nullptr;
    fs::path dir;
    host::FileRoots old;
    host::ManualLoop loop;
    host::ConsoleCapture quiet;
};

TEST_F(PetScreenshot, ThePetHomeDrawsPageThreeWithItsCardsTitleBarAndButtons) {
    velm::director().load("ui.pet_home", {velm::Value::table()});
    for (int i = 0; i < 200 && !(game::activePetHome() && game::activePetHome()->handlersBound); ++i)
        loop.step();
    auto home = game::activePetHome();
    ASSERT_TRUE(home && home->handlersBound);
    loop.run(30);
    host::Image shot = shoot("pet_home_screenshot.png");
    SCOPED_TRACE("see " + std::string(VELM_BINARY_DIR) + "/pet_home_screenshot.png");
    auto at = [&](const game::ScreenLayout& l, const std::string& name) {
        return game::symbolNode(*l.symbols, name)->localToWorld({0, 0});
    };
    // The cards stand where the page puts them: slot 1 left, slot 2 right, slot 3 left.
    const auto& cards = home->cards.at(3);
    struct Case {
        int slot;
        double x, y;
    } cases[] = {{1, 195, 360}, {2, 495, 660}, {3, 195, 960}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        host::Vec2 p = cards[c.slot - 1]->layout.ccb->node()->localToWorld({0, 0});
        EXPECT_NEAR(p.x, c.x, 0.5);
        EXPECT_NEAR(p.y, c.y, 0.5);
    }
    // The owned pet of slot 1 is drawn over its glow; the page buttons and the title bar stand out
    // of the backdrop at the screen's left edge.
    host::Vec2 ground{30, 640};
    host::Vec2 pet = at(cards[0]->layout, "node_pet");
    EXPECT_GT(differenceAt(shot, {pet.x, pet.y - 40}, ground), 10);
    EXPECT_GT(differenceAt(shot, at(home->layout, "bt_pet3"), ground), 10);
    EXPECT_GT(differenceAt(shot, at(home->title->layout, "fnt_gem_num"), ground), 10);
}

TEST_F(PetScreenshot, TheLevelUpPanelDrawsThePetAndItsTextsOverTheDimmedScreen) {
    velm::display::newBgColorStage({1, 1, 1, 1});
    auto agent = loop.root()->createChild();
    game::record().addstuff1(1000);
    auto panel = game::Levelup::create(agent, {1, 1, [] {}, {}});
    ASSERT_TRUE(panel);
    loop.run(60);
    panel->up();  // level 4 to 5: every pop and every rising text
    loop.run(20);
    host::Image shot = shoot("pet_levelup_screenshot.png");
    SCOPED_TRACE("see " + std::string(VELM_BINARY_DIR) + "/pet_levelup_screenshot.png");
    EXPECT_EQ(panel->level(), 5);
    auto at = [&](const std::string& name) {
        return game::symbolNode(*panel->layout.symbols, name)->localToWorld({0, 0});
    };
    host::Vec2 dimmed{20, 20};
    const std::uint8_t* g = shot.pixel(int(dimmed.x * kScale), int(dimmed.y * kScale));
    EXPECT_LT(g[0], 200);  // the white ground lies under the mask
    for (const char* symbol : {"img_pet_0", "fnt_petname", "fnt_petlevel", "img_levelup"}) {
        SCOPED_TRACE(symbol);
        host::Vec2 p = at(symbol);
        if (symbol == std::string("img_pet_0")) p.y -= 40;
        EXPECT_GT(differenceAt(shot, p, dimmed), 10);
    }
    agent->remove();
}

}  // namespace
