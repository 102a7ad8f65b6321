// Runs one after another in one process: a headless run takes up the window an ended run of the
// same size left, and draws on it as on a window of its own.
#include <gtest/gtest.h>

#include "driven.h"
#include "host/image.h"

namespace {

/// A first start's frame 20 (the first logo fading in), read back.
host::Image frameOfAFirstStart(const std::string& name) {
    e2e::Driver d(e2e::testStart(e2e::artifactDir(name) / "data"));
    EXPECT_TRUE(d.started());
    host::Image image;
    if (!d.started()) return image;
    d.frames(19);
    d.frame([&] { image = d.run().readPixels(); });
    return image;
}

TEST(WindowReuse, ARunOnTheWindowOfAnEndedRunDrawsTheSameFrames) {
    host::Image first = frameOfAFirstStart("window_reuse_1");
    host::Image second = frameOfAFirstStart("window_reuse_2");
    ASSERT_EQ(first.width, e2e::kWidth);
    ASSERT_EQ(second.width, first.width);
    ASSERT_EQ(second.height, first.height);
    EXPECT_TRUE(first.rgba == second.rgba) << "the second run draws another frame";
}

}  // namespace
