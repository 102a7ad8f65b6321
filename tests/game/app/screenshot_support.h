// Screens of the built pack run in-process and drawn offscreen: the world (file roots, display,
// gesture layer, a fresh save record, the toolkit, screens, clouds and armature cache), a shot of
// the frame as a PNG in the build folder, and a pixel comparison at design points.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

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
#include "velm/runtime/context.h"
#include "velm/runtime/director.h"
#include "velm/runtime/display_ex.h"
#include "velm/ui/touch.h"

namespace testsupport {

/// `W` by `H` pixels showing the 720 by 1280 design.
template <int W, int H>
class ScreenshotTest : public ::testing::Test {
protected:
    static constexpr int kW = W, kH = H;
    static constexpr double kScale = W / 720.0;

    void SetUp() override {
        gl = host::test::glBackend();
        ASSERT_NE(gl, nullptr) << "offscreen GL is needed";
        dir = std::filesystem::temp_directory_path() /
              ("velm_shot_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        old = host::fileRoots();
        host::setFileRoots({std::filesystem::path(VELM_BINARY_DIR) / "src/game/app/res", dir});
        host::display().renderList().clear();
        host::display().setViewSize(kW, kH);
        velm::content::setContentMode("fitHeight", 720, 1280);
        velm::ui::gesture().reset();
        velm::ui::install();
        game::setRecord(std::make_unique<game::Record>(
            game::Record::load({[] { return 1.7e9; }, [](std::string_view) {}, [] { return false; }})));
        game::resetHelpers();
        game::resetGuideManager();
        game::installLayoutToolkit();
        game::registerScreens();
        game::installCloudTransition();
        game::rescache().reset();
        game::rescache().setHooks({});
        game::rescache().registerAllLoaders();
        game::backspace().clear();
        hadAudio_ = velm::context().audio != nullptr;
    }
    void TearDown() override {
        velm::director().reset();
        game::setCloudFin({});
        game::rescache().reset();
        game::resetGuideManager();
        velm::ui::gesture().reset();
        velm::display::removeAllStages();
        host::display().clearContentMode();
        // The content mode's camera for later stages goes too: a test of another size would get it.
        velm::display::setStage2DDecorator({});
        host::setFileRoots(old);
        // The audio wrapper that the screens' first sound made holds the backend of this
        // moment: it goes with the test.
        if (!hadAudio_) velm::context().audio.reset();
        std::filesystem::remove_all(dir);
    }
    /// Draws the frame, writes it to the build folder as `name` and returns it.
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
    std::filesystem::path dir;
    host::FileRoots old;
    host::ManualLoop loop;
    host::ConsoleCapture quiet;

private:
    bool hadAudio_ = false;
};

}  // namespace testsupport
