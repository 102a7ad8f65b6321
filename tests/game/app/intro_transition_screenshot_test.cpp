// From the last intro page to the main screen, drawn offscreen frame by frame: the clouds close
// and part over a sky-coloured backdrop, never over a black or dark grey screen.
#include <gtest/gtest.h>

#include <algorithm>

#include "screenshot_support.h"

namespace {

class IntroTransition : public testsupport::ScreenshotTest<72, 128> {
protected:
    /// The darkest of a grid of points across the frame, as the brightest channel of each.
    static int darkest(const host::Image& shot) {
        int low = 255;
        for (int y = 8; y < kH; y += 16)
            for (int x = 6; x < kW; x += 12) {
                const std::uint8_t* p = shot.pixel(x, y);
                low = std::min(low, int(std::max({p[0], p[1], p[2]})));
            }
        return low;
    }
};

TEST_F(IntroTransition, EveryFrameFromTheLastPageToTheMainScreenBehindItsCloudsIsLight) {
    auto onMain = [] {
        velm::Value m = velm::director().currentModule();
        return m.isString() && m.asString() == "ui.mode_main";
    };
    // The last page's end loads the page after it, as the page's own timer does.
    velm::director().load("ui.guide_showing", {velm::makeTable({{"page", game::kGuidePages + 1}})});
    int frames = 0, mainFrames = 0, darkestSeen = 255, darkestFrame = -1;
    for (; frames < 600 && mainFrames < 10; ++frames) {
        if (int d = darkest(shoot("intro_transition_frame.png")); d < darkestSeen)
            darkestSeen = d, darkestFrame = frames;
        loop.step();
        if (onMain()) ++mainFrames;
    }
    EXPECT_EQ(mainFrames, 10) << "the main screen never loaded";
    EXPECT_GT(darkestSeen, 120) << "a dark frame at frame " << darkestFrame;
}

}  // namespace
