// The built game, headless on the fixed step: the logo scene's screens at 0.3 s, 1.5 s and 2 s.
#include <gtest/gtest.h>

#include "run_support.h"

namespace {

using testsupport::difference;
using testsupport::screenshotAfter;

TEST(LogoScene, FirstLogoThenTheSecondOnWhite) {
    host::Image first = screenshotAfter(18);   // 0.3 s: the first logo fading in
    host::Image second = screenshotAfter(90);  // 1.5 s: the second logo, fully shown
    host::Image later = screenshotAfter(120);  // 2.0 s: the second logo held
    ASSERT_EQ(first.width, 540);
    ASSERT_EQ(first.height, 960);
    host::Image white(540, 960);
    std::fill(white.rgba.begin(), white.rgba.end(), 255);
    EXPECT_LT(difference(first, white, 0, 0, 540, 200), 1);  // the white background stage
    EXPECT_GT(difference(first, white, 60, 400, 480, 560), 20);
    EXPECT_GT(difference(first, second, 60, 400, 480, 560), 20);
    EXPECT_LT(difference(second, later, 0, 0, 540, 960), 1);
}

}  // namespace
