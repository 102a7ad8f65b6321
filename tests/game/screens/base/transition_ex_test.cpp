// The scale-and-fade tweens on scene nodes and a manual frame clock.
#include "game/screens/base/transition_ex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Scale and alpha both run from 0 to 1 in 0.3 s, which is 18 frames. Five frames (0.083 s) stop
// well inside the tween, and 30 more run well past its end.
TEST(TransitionExTest, ScaleAlphaEndsExactlyOnTheEndValues) {
    host::ManualLoop loop;
    auto node = host::Node::create();
    int called = 0;
    game::transition_ex::scalexyAlpha(loop.root(), node, 0.3, {0, 1}, {0, 1}, [&] { ++called; });
    std::vector<double> scales;
    for (int i = 0; i < 5; ++i) {
        loop.step(1.0 / 60);
        scales.push_back(node->scale().x);
    }
    EXPECT_GT(node->scale().x, 0);
    EXPECT_LT(node->scale().x, 1);
    EXPECT_EQ(node->scale().x, node->scale().y);
    EXPECT_GT(node->alpha(), 0);
    EXPECT_EQ(called, 0);
    for (int i = 0; i < 30; ++i) {
        loop.step(1.0 / 60);
        scales.push_back(node->scale().x);
    }
    // The comparison is exact, so the last frame has to set the end values themselves; a sum of
    // small steps could miss 1.0 by a rounding error.
    EXPECT_EQ(node->scale().x, 1.0);
    EXPECT_EQ(node->scale().y, 1.0);
    EXPECT_EQ(node->alpha(), 1.0f);
    EXPECT_EQ(called, 1);
    // A sorted list means the scale never falls back on its way and stays put after the end.
    EXPECT_TRUE(std::is_sorted(scales.begin(), scales.end()));
}

TEST(TransitionExTest, PulseGoesOutAndBackToItsStart) {
    host::ManualLoop loop;
    auto node = host::Node::create();
    // This differs from both ends of a fade and is exact as a float, so any touch of the alpha
    // would show.
    node->setAlpha(0.25f);
    int called = 0;
    // The pulse takes 30 of the 60 frames. The peak is only seen at frame times, so it may fall a
    // little short of 1.5 but must not pass it.
    game::transition_ex::scalexy(loop.root(), node, 0.5, 1, 1.5, [&] { ++called; });
    double peak = 0;
    for (int i = 0; i < 60; ++i) {
        loop.step(1.0 / 60);
        peak = std::max(peak, node->scale().x);
    }
    EXPECT_EQ(called, 1);
    EXPECT_EQ(node->scale().x, 1.0);
    EXPECT_EQ(node->scale().y, 1.0);
    EXPECT_GT(peak, 1.4);
    EXPECT_LE(peak, 1.5);
    EXPECT_EQ(node->alpha(), 0.25f);  // the pulse leaves the alpha alone
}

TEST(TransitionExTest, NodeGoneBeforeTheEnd) {
    host::ManualLoop loop;
    auto node = host::Node::create();
    int called = 0;
    game::transition_ex::scalexyAlpha(loop.root(), node, 0.2, {0, 1}, {0, 1}, [&] { ++called; });
    loop.step();
    // The test lets go of its node in mid-tween. The callback must still come, once, because
    // callers continue from it.
    node.reset();
    loop.run(20);
    EXPECT_EQ(called, 1);
}

}  // namespace
