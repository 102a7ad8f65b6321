// The scale-and-fade tweens on a manual frame clock.
#include "game/services/transition_ex.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Stands in for a scene node and keeps what the tweens set on it, while the tests advance a loop
// by hand. Fields start at -1, a value no tween here produces, so an untouched one can be told
// apart. The scaleX history lets the tests judge the whole course and not just its end.
struct FakeNode {
    double scaleX = -1, scaleY = -1, alpha = -1;
    std::vector<double> scales;
    void setScaleX(double v) {
        scaleX = v;
        scales.push_back(v);
    }
    void setScaleY(double v) { scaleY = v; }
    void setAlpha(double v) { alpha = v; }
};

TEST(TransitionExTest, ScaleAlphaEndsExactlyOnTheEndValues) {
    host::ManualLoop loop;
    auto node = std::make_shared<FakeNode>();
    int called = 0;
    game::transition_ex::scalexyAlpha(loop.root(), game::transition_ex::membersOf(node), 0.3, {0, 1}, {0, 1},
                                      [&] { ++called; });
    // Five frames make about 0.083 of the 0.3 seconds, so the tween is still under way; the next
    // 30 carry it past its end, where the values must stop at exactly 1.
    loop.run(5, 1.0 / 60);
    EXPECT_GT(node->scaleX, 0);
    EXPECT_LT(node->scaleX, 1);
    EXPECT_EQ(node->scaleX, node->scaleY);
    EXPECT_EQ(called, 0);
    loop.run(30, 1.0 / 60);
    EXPECT_EQ(node->scaleX, 1.0);
    EXPECT_EQ(node->scaleY, 1.0);
    EXPECT_EQ(node->alpha, 1.0);
    EXPECT_EQ(called, 1);
    for (std::size_t i = 1; i < node->scales.size(); ++i) EXPECT_GE(node->scales[i], node->scales[i - 1]);
}

TEST(TransitionExTest, PulseGoesOutAndBackToItsStart) {
    host::ManualLoop loop;
    auto node = std::make_shared<FakeNode>();
    int called = 0;
    game::transition_ex::scalexy(loop.root(), game::transition_ex::membersOf(node), 0.5, 1, 1.5, [&] { ++called; });
    loop.run(60, 1.0 / 60);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(node->scaleX, 1.0);
    EXPECT_EQ(node->scaleY, 1.0);
    double peak = *std::max_element(node->scales.begin(), node->scales.end());
    // Frames need not fall on the turning point, so the highest recorded scale may lie slightly
    // under 1.5.
    EXPECT_GT(peak, 1.4);
    EXPECT_LE(peak, 1.5);
    EXPECT_EQ(node->alpha, -1);  // the pulse leaves the alpha alone
}

TEST(TransitionExTest, NodeGoneBeforeTheEnd) {
    host::ManualLoop loop;
    auto node = std::make_shared<FakeNode>();
    int called = 0;
    game::transition_ex::scalexyAlpha(loop.root(), game::transition_ex::membersOf(node), 0.2, {0, 1}, {0, 1},
                                      [&] { ++called; });
    loop.step();
    // Drops the last reference held by the test in the middle of the tween; the end callback must
    // still come, once.
    node.reset();
    loop.run(20);
    EXPECT_EQ(called, 1);
}

}  // namespace
