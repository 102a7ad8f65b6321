// The built game from a fresh data folder: loading with its growing bar, then the intro pages.
#include <gtest/gtest.h>

#include "run_support.h"

namespace {

using testsupport::difference;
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

TEST(SceneFlow, LoadingBarGrowsThenTheIntroPagesFollow) {
    host::Image early = screenshotAfter(145);  // loading, a little way in
    host::Image later = screenshotAfter(160);  // loading, further on
    host::Image page1 = screenshotAfter(300);
    host::Image page2 = screenshotAfter(450);
    host::Image page3 = screenshotAfter(700);
    EXPECT_GT(filled(early), 0.02);
    EXPECT_GT(filled(later), filled(early) + 0.05);
    EXPECT_GT(difference(later, page1, 0, 0, 540, 960), 10);
    EXPECT_GT(difference(page1, page2, 0, 0, 540, 960), 3);
    EXPECT_GT(difference(page2, page3, 0, 0, 540, 960), 3);
}

}  // namespace
