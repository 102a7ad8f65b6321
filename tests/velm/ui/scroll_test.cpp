// The scroll recogniser: drag following, velocity smoothing and the three inertia modes.
#include "velm/ui/scroll.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/display.h"
#include "velm/ui/touch.h"

namespace {

using velm::ui::TouchNode;

class ScrollTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::display().clearContentMode();
        host::display().setViewSize(2000, 2000);
        velm::ui::gesture().reset();
        velm::ui::gesture().resetListeners();
        stage = host::Stage2D::create();
        node = stage->newNode();
        agent = loop.root()->createChild();
        tn = velm::ui::gesture().registerNode(agent, node);
        tn->withShape(velm::ui::RectShape::newWithRect(-5000, -5000, 10000, 10000));
    }
    void TearDown() override { velm::ui::gesture().reset(); }

    velm::ui::ScrollConfig config() {
        velm::ui::ScrollConfig c;
        c.rtAgent = agent;
        c.getPosition = [this] { return value; };
        c.setPosition = [this](double v) { value = v; };
        return c;
    }
    void touch(const char* type, double x, double t) { velm::ui::gesture().touch(1, type, x, 500, t); }
    /// A drag that begins at `x0` and then moves to each x at the given times.
    void drag(double x0, std::vector<std::pair<double, double>> moves, bool release = true) {
        touch("down", x0, 0);
        touch("move", x0 - 21, 0.01);  // crosses the drag threshold
        for (auto [x, t] : moves) touch("move", x, t);
        if (release) touch("up", moves.back().first, moves.back().second);
    }
    void frames(int n) { loop.run(n, 1.0 / 60); }

    host::ManualLoop loop;
    std::shared_ptr<host::Stage2D> stage;
    std::shared_ptr<host::Node> node;
    std::shared_ptr<host::Agent> agent;
    std::shared_ptr<TouchNode> tn;
    double value = 0;
};

TEST_F(ScrollTest, DragFollowsTheFingerAndSmoothsVelocity) {
    auto c = config();
    c.friction = 0.001;  // the run-out's first frame goes at the release speed
    tn->catchScroll(c);
    std::vector<double> applied;
    tn->events().evScroll.add([&](TouchNode&, double v) { applied.push_back(v); });
    // Finger moves left: the value grows. +10 units 0.1 s apart: 100 units per second each time,
    // smoothed to 100, then 100 × 0.8 + 100 = 180.
    drag(1000, {{969, 0.11}, {959, 0.21}}, false);
    EXPECT_EQ(value, 20);
    touch("up", 959, 0.21);
    EXPECT_EQ(applied.front(), 10);
    frames(1);
    EXPECT_NEAR(value, 20 + 180.0 / 60, 1e-9);  // not 100 / 60: the earlier speed counts 0.8

    // A third step of 20 units: 180 × 0.8 + 200 = 344.
    value = 0;
    drag(1000, {{969, 0.11}, {959, 0.21}, {939, 0.31}});
    frames(1);
    EXPECT_NEAR(value, 40 + 344.0 / 60, 1e-9);
}

TEST_F(ScrollTest, FreeModeFrictionEndsAboutAQuarterFurther) {
    auto c = config();
    c.friction = 2000;
    tn->catchScroll(c);
    drag(1000, {{969, 0.02}});  // 10 units in 0.01 s: 1000 units per second
    double released = value;
    frames(40);
    EXPECT_NEAR(value - released, 250, 15);
    double stopped = value;
    frames(10);
    EXPECT_EQ(value, stopped);
}

TEST_F(ScrollTest, FreeModeWithoutFrictionStopsAtTheBound) {
    auto c = config();
    c.maxValue = 100;
    tn->catchScroll(c);
    drag(1000, {{969, 0.02}});
    frames(30);
    EXPECT_EQ(value, 100);
}

TEST_F(ScrollTest, DraggingBeyondTheBoundsStopsAtTheMargin) {
    auto c = config();
    c.maxValue = 100;
    c.pinBack = 30;
    tn->catchScroll(c);
    drag(1000, {{700, 1.0}}, false);
    EXPECT_EQ(value, 130);
    drag(1000, {{1500, 2.0}}, false);
    EXPECT_EQ(value, -30);
}

TEST_F(ScrollTest, PageModeTargetsThePinInTheDirectionOfTravel) {
    auto c = config();
    c.pinlist = std::vector<double>{1440, 0, 720};
    c.friction = 100;
    c.pinGravity = 2000;
    tn->catchScroll(c);
    std::vector<int> pins;
    tn->events().evScrollPin.add([&](TouchNode&, int i) { pins.push_back(i); });
    drag(1000, {{669, 1.0}});  // released at 300, moving up
    pins.clear();
    frames(1);
    ASSERT_FALSE(pins.empty());
    EXPECT_EQ(pins.front(), 2);
    frames(120);
    EXPECT_GT(value, 300);  // pulled toward 720

    value = 0;
    drag(1000, {{659, 1.0}, {669, 1.01}});  // released at 300, moving down
    pins.clear();
    frames(1);
    ASSERT_FALSE(pins.empty());
    EXPECT_EQ(pins.front(), 1);
}

TEST_F(ScrollTest, PageModeStopsExactlyOnThePinWhenPinFrictionWins) {
    auto c = config();
    c.pinlist = std::vector<double>{0, 720};
    c.pinFriction = 1000;
    tn->catchScroll(c);
    drag(1000, {{269, 1.0}, {268, 1.1}});  // released near 700 and moving slowly up
    frames(120);
    EXPECT_EQ(value, 720);
}

TEST_F(ScrollTest, BounceBackEndsExactlyOnItsBoundAndDropsItsTapCatcher) {
    auto c = config();
    c.maxValue = 100;
    c.pinBack = 50;
    c.pinGravity = 3000;
    tn->catchScroll(c);
    drag(1000, {{859, 1.0}});  // released at 120, beyond the bound
    EXPECT_TRUE(tn->isCachTap);
    frames(300);
    EXPECT_EQ(value, 100);
    EXPECT_FALSE(tn->isCachTap);
    EXPECT_FALSE(tn->hasRecogniser(velm::ui::Recogniser::tap));
}

TEST_F(ScrollTest, ANewDragCancelsTheRunAndAgainReplacesTheConfiguration) {
    auto c = config();
    tn->catchScroll(c);
    drag(1000, {{969, 0.02}});
    frames(5);
    double during = value;
    EXPECT_GT(during, 10);
    touch("down", 1000, 5);
    touch("move", 979, 5.01);  // a new drag begins: the run stops
    double held = value;
    frames(5);
    EXPECT_EQ(value, held);
    touch("up", 979, 5.02);

    double other = 0;
    auto c2 = config();
    c2.getPosition = [&] { return other; };
    c2.setPosition = [&](double v) { other = v; };
    tn->catchScroll(c2);
    double before = value;
    drag(1000, {{969, 7.0}}, false);
    EXPECT_EQ(value, before);
    EXPECT_EQ(other, 10);
}

}  // namespace
