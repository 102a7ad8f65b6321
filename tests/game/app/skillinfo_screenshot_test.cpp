// The skill panel's layout from the built pack, drawn offscreen and checked where its symbols are.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "host/agent.h"
#include "host/console.h"
#include "host/display.h"
#include "host/files.h"
#include "host/gl_support.h"
#include "host/image.h"
#include "host/renderer.h"
#include "velm/gameui3/gameui3.h"
#include "velm/runtime/display_ex.h"

namespace {

namespace fs = std::filesystem;

constexpr int kW = 144, kH = 256;  // the 720 by 1280 design at a fifth
constexpr double kScale = kW / 720.0;

/// Mean absolute difference per channel between the pixels around two design points.
double differenceAt(const host::Image& img, host::Vec2 a, host::Vec2 b) {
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

TEST(SkillinfoScreenshot, PanelDrawsItsSlotsAndButtonWhereTheDocumentPutsThem) {
    host::GlBackend* gl = host::test::glBackend();
    ASSERT_NE(gl, nullptr) << "offscreen GL is needed";
    fs::path dir = fs::temp_directory_path() / ("velm_skillshot_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    auto old = host::fileRoots();
    host::setFileRoots({fs::path(VELM_BINARY_DIR) / "src/game/app/res", dir});
    host::Display& d = host::display();
    d.renderList().clear();
    d.setViewSize(kW, kH);
    d.setContentModeFit(720, 1280);

    host::ManualLoop loop;
    host::ConsoleCapture quiet;
    velm::display::newBgColorStage({1, 1, 1, 1});
    auto agent = loop.root()->createChild();
    auto layout = velm::gameui3::newCCB(agent, {}, "res://ani/ccb/mode_skillinfo.ccb");
    loop.step();
    host::Renderer renderer(*gl);
    d.renderFrame(renderer);
    host::Image shot = gl->readPixels();
    ASSERT_EQ(shot.width, kW);
    ASSERT_EQ(shot.height, kH);
    std::string path = std::string(VELM_BINARY_DIR) + "/skillinfo_screenshot.png";
    {
        std::string png = host::encodePng(shot);
        std::ofstream(path, std::ios::binary).write(png.data(), std::streamsize(png.size()));
    }
    SCOPED_TRACE("see " + path);

    // The document measures from the panel's bottom-left corner, y upward; the screen y downward.
    auto at = [&](const std::string& name) { return layout.symbols->at(name)->node->localToWorld({0, 0}); };
    struct Case {
        const char* symbol;
        double x, y;
    } cases[] = {{"pet1", 120, 830}, {"pet3", 360, 830}, {"pet5", 600, 830}, {"bt_touch", 680, 940}};
    // The dimmed panel ground, away from every widget.
    host::Vec2 ground{360, 1280 - 1100};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.symbol);
        host::Vec2 p = at(c.symbol);
        EXPECT_NEAR(p.x, c.x, 0.5);
        EXPECT_NEAR(p.y, 1280 - c.y, 0.5);
        EXPECT_GT(differenceAt(shot, p, ground), 10);
    }
    // The mask dims the white ground evenly: not blank, not white, the same in two far corners.
    const std::uint8_t* g = shot.pixel(int(ground.x * kScale), int(ground.y * kScale));
    EXPECT_LT(g[0], 230);
    EXPECT_LT(differenceAt(shot, ground, {100, 100}), 3);
    EXPECT_LT(differenceAt(shot, ground, {620, 1200}), 3);

    layout.ccb->remove();
    velm::display::removeAllStages();
    d.clearContentMode();
    host::setFileRoots(old);
    fs::remove_all(dir);
}

}  // namespace
