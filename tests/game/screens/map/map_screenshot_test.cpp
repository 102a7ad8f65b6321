// The main screen, the map scrolled to levels 1, 30 and 60, and the level-start overlay, drawn
// offscreen from the built pack and checked where their key symbols are.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "game/screens/base/screen_widgets.h"
#include "game/screens/map/map_rules.h"
#include "game/screens/map/mode_main.h"
#include "game/screens/map/ready1.h"
#include "game/screens/pack_screens_support.h"
#include "game/services/record/record.h"
#include "host/display.h"
#include "host/gl_support.h"
#include "host/image.h"
#include "host/renderer.h"
#include "velm/runtime/content_ex.h"
#include "velm/runtime/director.h"
#include "velm/runtime/display_ex.h"

namespace {

// Both sides shrink by the same factor, so one kScale of 0.2 serves x and y: the design point
// (360, 260) is read at pixel (72, 52).
constexpr int kW = 144, kH = 256;  // the 720 by 1280 design at a fifth
constexpr double kScale = kW / 720.0;

class MapScreenshotTest : public testsupport::PackScreensTest {
protected:
    void SetUp() override {
        PackScreensTest::SetUp();
        gl = host::test::glBackend();
        // The skip also keeps the test body from running, so shoot() may use gl without a null
        // check. The base SetUp comes first because TearDown runs even for a skipped test.
        if (!gl) GTEST_SKIP() << "offscreen GL is needed";
        completeGuides({1, 2, 9, 13, 25, 31, 33, 34, 37});
    }
    // Starts the main screen on a save whose newest level is won by nobody yet: enter(30) writes
    // 29 levels with three stars and a 30th with none. newest must be at least 1, since back()
    // needs an element. The result is null if the screen never came up, so callers assert on it.
    std::shared_ptr<game::Modemain> enter(int newest) {
        std::vector<int> stars(newest, 3);
        stars.back() = 0;
        setLevels(stars);
        velm::director().load("ui.mode_main");
        EXPECT_TRUE(runUntil([] {
            auto m = game::Modemain::latest().lock();
            return m && m->entered;
        }));
        run(30);  // the clouds part
        return game::Modemain::latest().lock();
    }
    host::Image shoot(const std::string& name) {
        host::display().setViewSize(kW, kH);
        velm::content::setContentMode("fitHeight", 720, 1280);
        host::Renderer renderer(*gl);
        host::display().renderFrame(renderer);
        host::Image shot = gl->readPixels();
        // Back to the design size before anything else is measured. fromSky applies kScale itself,
        // so screenOf has to answer in 720 by 1280 units; at the small size points would be scaled
        // twice.
        host::display().setViewSize(720, 1280);
        velm::content::setContentMode("fitHeight", 720, 1280);
        const std::string path = std::string(VELM_BINARY_DIR) + "/" + name + "_screenshot.png";
        const std::string png = host::encodePng(shot);
        std::ofstream(path, std::ios::binary).write(png.data(), std::streamsize(png.size()));
        return shot;
    }
    /// Mean difference per channel between the pixels around a design point and the map's sky.
    static double fromSky(const host::Image& img, host::Vec2 p) {
        // Sums three channels over a 3 by 3 block and divides by 27. Plain sky (0, 174, 255) gives
        // 0 and pure white gives (255 + 81 + 0) / 3 = 112, so the tests' limit of 30 tells a drawn
        // symbol from bare sky. The point must lie at least one pixel inside the image.
        double sum = 0;
        int n = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx, ++n) {
                const std::uint8_t* q = img.pixel(int(p.x * kScale) + dx, int(p.y * kScale) + dy);
                sum += std::abs(q[0] - 0) + std::abs(q[1] - 174) + std::abs(q[2] - 255);
            }
        return sum / (3.0 * n);
    }
    /// The screen point of a level's pad.
    static host::Vec2 padOf(const game::Modemain& m, int level) {
        auto button = m.mapController->levelButton(level);
        // EXPECT and a default point, because ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(button) << level;
        return button ? screenOf(*button->actionNode) : host::Vec2{};
    }

    host::GlBackend* gl = nullptr;
};

TEST_F(MapScreenshotTest, TheMainScreenDrawsItsBarsButtonsAndTheFirstLevel) {
    auto m = enter(1);
    ASSERT_TRUE(m);
    host::Image shot = shoot("main_screen");
    ASSERT_EQ(shot.width, kW);
    EXPECT_GT(fromSky(shot, padOf(*m, 1)), 30);
    for (const char* symbol : {"txt_linshi_gold", "font_gem_num", "fnt_energy"})
        EXPECT_GT(fromSky(shot, screenOf(*game::widgetOf(m->layout, symbol)->node)), 30) << symbol;
    EXPECT_GT(fromSky(shot, {650, 1280 - 1125}), 30);  // the settings button
    // Above the newest levels the lock clouds stand white.
    const std::uint8_t* top = shot.pixel(int(360 * kScale), int(260 * kScale));
    // Red alone decides here, as the sky has none.
    EXPECT_GT(top[0], 200);
}

TEST_F(MapScreenshotTest, TheMapScrolledToLevelsThirtyAndSixtyShowsThem) {
    for (int level : {30, 60}) {
        SCOPED_TRACE(level);
        auto m = enter(level);
        ASSERT_TRUE(m);
        // The newest level stands 600 px above the bottom edge, drawn by the tilt.
        const auto& at = m->mapController->old_level_position()[level - 1];
        // The list counts from 0, levels from 1. Level 60 lies at y -9405, which gives an offset
        // of 8805.
        EXPECT_DOUBLE_EQ(m->mapController->islandOffset(), -at.y - 600);
        const host::Vec2 pad = padOf(*m, level);
        // The tilt shifts heights a little, so the pad is only near 600.
        EXPECT_NEAR(pad.y, 1280 - 600, 60);
        host::Image shot = shoot("map_level" + std::to_string(level));
        EXPECT_GT(fromSky(shot, pad), 30);
        EXPECT_GT(fromSky(shot, padOf(*m, level - 1)), 30);
        // Clears the screen and its stages, so that the second round is not drawn over the first.
        velm::director().reset();
        velm::display::clearStages();
    }
}

TEST_F(MapScreenshotTest, TheLevelStartOverlayDrawsItsPanelPropsPetsAndStart) {
    writeLevel(12, 1, 30, {{10001, 25}, {10006, 2}});
    game::record().getUserInfos().gold = 20000;
    game::record().buyPet(2, 1);
    auto agent = loop.root()->createChild();
    auto a = std::make_shared<game::ScreenArgs>();
    a->rtAgent = agent;
    a->level = 12;
    auto overlay = game::Ready1::create(a);
    run(10);
    overlay->items[0]->layout.selectors->at("btt_item")->dispatch({});
    run(40);
    host::Image shot = shoot("ready_overlay");
    // Looked up after the shot, but no frame runs in between, so the positions are those in the
    // picture.
    auto at = [&](const std::string& name) { return screenOf(*game::widgetOf(overlay->layout, name)->node); };
    for (const char* symbol : {"bt_start", "font_level_num", "layer_slip2", "pet_2", "layer_frame_1"})
        EXPECT_GT(fromSky(shot, at(symbol)), 30) << symbol;
    agent->remove();
}

}  // namespace
