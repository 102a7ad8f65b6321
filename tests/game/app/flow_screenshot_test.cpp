// The built game from a fresh data folder: loading with its growing bar, then the intro pages,
// each caught while it shows and recognised by what only it shows.
#include <gtest/gtest.h>

#include "run_support.h"

namespace {

using testsupport::screenshotAfter;

/// Share of the loading bar's track (540 by 960 screen) that is filled (green).
double filled(const host::Image& shot) {
    int green = 0, total = 0;
    for (int x = 50; x < 490; ++x, ++total) {
        const std::uint8_t* p = shot.pixel(x, 736);
        if (p[1] > p[0] + 30 && p[1] > p[2]) ++green;
    }
    return double(green) / total;
}

// Points of the 540 by 960 screen that tell the pages apart.
struct Rgb {
    int r, g, b;
};
Rgb at(const host::Image& shot, int x, int y) {
    const std::uint8_t* p = shot.pixel(x, y);
    return {p[0], p[1], p[2]};
}
/// Page 1's golden glow in the middle of the screen.
bool glowInTheMiddle(const host::Image& s) {
    Rgb c = at(s, 270, 540);
    return c.r > 230 && c.g > 180 && c.b < 150;
}
/// A purple cat in the upper left (pages 1 and 3).
bool catUpperLeft(const host::Image& s) {
    Rgb c = at(s, 120, 215);
    return c.b > c.r && c.b > c.g + 40;
}
/// The pink bear alone in the middle (page 2 has no cats).
bool bearInTheMiddle(const host::Image& s) {
    Rgb c = at(s, 270, 540);
    return c.r > c.g + 30 && c.b > 150;
}
/// Page 3's pink background.
bool pinkBackground(const host::Image& s) {
    Rgb c = at(s, 270, 300);
    return c.r > 240 && c.g < 200 && c.b < 220;
}

TEST(SceneFlow, LoadingBarGrows) {
    host::Image early = screenshotAfter(145);  // loading, a little way in
    host::Image later = screenshotAfter(160);  // loading, further on
    EXPECT_GT(filled(early), 0.02);
    EXPECT_GT(filled(later), filled(early) + 0.05);
}

TEST(SceneFlow, IntroPageOneShowsItsGlowAndCats) {
    host::Image page1 = screenshotAfter(470);  // page 1 runs from about frame 290 to 520
    EXPECT_TRUE(glowInTheMiddle(page1));
    EXPECT_TRUE(catUpperLeft(page1));
    EXPECT_FALSE(pinkBackground(page1));
}

TEST(SceneFlow, IntroPageTwoShowsTheBearAlone) {
    host::Image page2 = screenshotAfter(650);  // page 2 runs from about frame 530 to 760
    EXPECT_TRUE(bearInTheMiddle(page2));
    EXPECT_FALSE(catUpperLeft(page2));
    EXPECT_FALSE(glowInTheMiddle(page2));
    EXPECT_FALSE(pinkBackground(page2));
}

TEST(SceneFlow, IntroPageThreeShowsItsPinkBackground) {
    host::Image page3 = screenshotAfter(860);  // page 3 starts near frame 760; its cats are in by 860
    EXPECT_TRUE(pinkBackground(page3));
    EXPECT_TRUE(catUpperLeft(page3));
    EXPECT_FALSE(glowInTheMiddle(page3));
}

}  // namespace
