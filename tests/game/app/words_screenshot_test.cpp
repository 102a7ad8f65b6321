// Chinese words of the built pack drawn offscreen: the loading screen's label and the win bonus's
// banner, kept as PNG files in the build folder and checked at their key pixels.
#include <gtest/gtest.h>

#include <functional>

#include "game/core/looks.h"
#include "game/screens/base/layout.h"
#include "game/screens/base/screen_widgets.h"
#include "screenshot_support.h"
#include "velm/gameui3/widgets.h"
#include "velm/gfx/text/text.h"

namespace {

/// The 720 by 1280 design at a fifth (the shared offscreen window is 256 pixels high).
class WordsScreenshot : public testsupport::ScreenshotTest<144, 256> {
protected:
    /// Pixels of the design box around `centre` (half sizes in design pixels) that `is` takes.
    int count(const host::Image& shot, host::Vec2 centre, double halfW, double halfH,
              const std::function<bool(int r, int g, int b)>& is) const {
        int n = 0;
        for (int y = int((centre.y - halfH) * kScale); y <= int((centre.y + halfH) * kScale); ++y)
            for (int x = int((centre.x - halfW) * kScale); x <= int((centre.x + halfW) * kScale); ++x) {
                const std::uint8_t* p = shot.pixel(x, y);
                if (is(p[0], p[1], p[2])) ++n;
            }
        return n;
    }
};

TEST_F(WordsScreenshot, TheLoadingScreenSaysLoadingInChineseGlyphsOnItsPill) {
    auto agent = loop.root()->createChild();
    game::ScreenLayout layout = game::newCCB(agent, nullptr, game::kLoadingLayout);
    loop.run(3);
    host::Image shot = shoot("loading_screenshot.png");
    SCOPED_TRACE("see " + std::string(VELM_BINARY_DIR) + "/loading_screenshot.png");
    auto label = game::widgetOf<velm::gameui3::Label>(layout, "txt_loading");
    ASSERT_TRUE(label->text());
    EXPECT_EQ(label->text()->text(), "加载中…");
    // The label's light glyphs stand on the blue pill where the words are, and nowhere on the pill
    // beside them: the font drew every character.
    const host::Vec2 at = game::symbolNode(*layout.symbols, "txt_loading")->localToWorld({0, 0});
    auto ink = [](int r, int g, int) { return r > 190 && g > 210; };
    EXPECT_GE(count(shot, at, 55, 14, ink), 15);  // the ellipsis alone makes about 7
    EXPECT_EQ(count(shot, {at.x - 100, at.y}, 8, 8, ink), 0);
    agent->remove();
}

TEST_F(WordsScreenshot, TheWinBonusBannerShowsItsChineseTitleOnTheBlueRibbon) {
    auto agent = loop.root()->createChild();
    auto stage = velm::display::newStage2D();
    auto holder = stage->root()->newNode();
    holder->setPosition(360, 640);
    auto burst = game::core::newArmature(*holder, agent, game::rescache().getCsaSheet("win", "shengli"));
    ASSERT_TRUE(game::core::playerOf(burst));
    game::core::playOnce(burst, "Animation1", {});
    loop.run(40);  // the title has popped in and holds
    host::Image shot = shoot("win_bonus_screenshot.png");
    SCOPED_TRACE("see " + std::string(VELM_BINARY_DIR) + "/win_bonus_screenshot.png");
    const host::Vec2 at = holder->localToWorld({0, 0});
    // The ribbon's blue around the title, the title's yellow letters in its middle.
    auto blue = [](int r, int g, int b) { return b > r + 60 && b > g + 20; };
    auto yellow = [](int r, int g, int b) { return r > 200 && g > 150 && b < 130; };
    EXPECT_GE(count(shot, {at.x - 150, at.y}, 20, 20, blue), 10);
    EXPECT_GE(count(shot, {at.x + 150, at.y}, 20, 20, blue), 10);
    EXPECT_GE(count(shot, at, 100, 30, yellow), 12);
    agent->remove();
}

}  // namespace
