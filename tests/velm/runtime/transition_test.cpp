// Tweens on a manual frame loop: timing, end values, callbacks, cancelling and agent removal.
#include "velm/runtime/transition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "host/scene.h"

namespace {

namespace tr = velm::transition;

// Drives tweens from a hand-stepped loop whose root has one child agent, so a tween's time moves
// on only when a test steps the loop. The targets are plain doubles, objects with public
// coordinates, objects reached through accessors, and scene nodes. A typical test creates a tween,
// steps by chosen amounts, then compares the target's value, the number of callbacks and sometimes
// the handle's state. Step sizes such as 0.25 and 0.5 are exact in binary, which is why many
// results can be compared without a tolerance.
struct Sprite {
    double x = 0, y = 0;
};

// Offers one getter and one setter per axis. Its fields are not called x and y, so a tween can
// reach the position only through the accessors.
struct Widget {
    double getX() const { return px; }
    double getY() const { return py; }
    void setX(double v) { px = v; }
    void setY(double v) { py = v; }
    double px = 0, py = 0;
};

struct Vec {
    double x, y;
};
// Sets both coordinates in one call and reads them as a pair. Every alpha value is recorded, so a
// test can check the number and order of setter calls as well as the last value.
struct Node {
    Vec position() const { return p; }
    void setPosition(double x, double y) { p = {x, y}; }
    void setAlpha(float a) { alphas.push_back(a); }
    Vec p{0, 0};
    std::vector<float> alphas;
};

class TransitionTest : public ::testing::Test {
protected:
    host::ManualLoop loop;
    // Must stay below loop: members are initialised in declaration order, and this one is made
    // from the loop's root.
    std::shared_ptr<host::Agent> agent = loop.root()->createChild();
};

TEST_F(TransitionTest, MoveReachesHalfwayAndEndsExactlyOnTarget) {
    auto sprite = std::make_shared<Sprite>();
    int calls = 0;
    tr::Handle seen;
    auto h = tr::move(agent, sprite, 0.5, 0, 0, 100, 50, [&](const tr::Handle& handle) {
        ++calls;
        seen = handle;
        // The handle already counts as cancelled when the callback runs, even though the tween
        // ended by itself.
        EXPECT_TRUE(handle->isCancelled());
    });
    loop.step(0.25);
    EXPECT_DOUBLE_EQ(sprite->x, 50);
    EXPECT_DOUBLE_EQ(sprite->y, 25);
    EXPECT_EQ(calls, 0);
    loop.step(0.3);  // past the end: still lands exactly on the target
    EXPECT_EQ(sprite->x, 100);
    EXPECT_EQ(sprite->y, 50);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, h);
    // Overwrites the target after the end. Three more frames leave the 7 alone, so nothing writes
    // to it any longer.
    sprite->x = 7;
    loop.run(3);
    EXPECT_EQ(sprite->x, 7);
    EXPECT_EQ(calls, 1);
}

TEST_F(TransitionTest, NothingIsAppliedAtCreation) {
    auto sprite = std::make_shared<Sprite>();
    sprite->x = 3;
    tr::move(agent, sprite, 1, 10, 10, 20, 20);
    EXPECT_EQ(sprite->x, 3);
    // Halfway from 10 to 20 is 15; the 3 the sprite held before plays no part.
    loop.step(0.5);
    EXPECT_DOUBLE_EQ(sprite->x, 15);
}

TEST_F(TransitionTest, ChangeCallsSetterEveryFrame) {
    auto node = std::make_shared<Node>();
    tr::change(agent, 1, tr::setter(node, &Node::setAlpha), 0, 1);
    loop.run(4, 0.25);
    EXPECT_EQ(node->alphas, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    loop.run(2, 0.25);
    EXPECT_EQ(node->alphas.size(), 4u);
}

TEST_F(TransitionTest, ChangeOfPlainFieldWithAbsentEndsKeepsCurrentValue) {
    double value = 4;
    // The absent start is filled with the current 4, so halfway to 8 gives 6.
    tr::change(agent, 1, tr::field(value), std::nullopt, 8);
    loop.step(0.5);
    EXPECT_DOUBLE_EQ(value, 6);
    double other = 4;
    tr::change(agent, 1, tr::field(other), 0, std::nullopt);  // ends on its value at creation
    loop.run(2, 0.5);
    EXPECT_EQ(other, 4);
}

TEST_F(TransitionTest, MoveToStartsFromPositionAtCreation) {
    auto widget = std::make_shared<Widget>();
    widget->px = 10;
    widget->py = 20;
    tr::moveTo(agent, widget, 1, 30, 40);
    widget->px = 1000;  // moved before the first step: ignored
    widget->py = 1000;
    // Halfway from 10 to 30 is 20, and from 20 to 40 is 30. Had the start been read at the first
    // step, x would be (1000 + 30) / 2 = 515.
    loop.step(0.5);
    EXPECT_DOUBLE_EQ(widget->px, 20);
    EXPECT_DOUBLE_EQ(widget->py, 30);
}

TEST_F(TransitionTest, PositionOfNodeWithSetPosition) {
    auto node = std::make_shared<Node>();
    node->p = {2, 4};
    tr::moveTo(agent, node, 1, 4, 8);
    loop.step(1);
    EXPECT_EQ(node->p.x, 4);
    EXPECT_EQ(node->p.y, 8);
}

TEST_F(TransitionTest, SceneNodesMoveFadeAndScale) {
    auto node = host::Node::create();
    node->setPosition(10, 10);
    tr::moveTo(agent, node, 1, 20, 30);
    tr::change(agent, 1, tr::setter(node, &host::Node::setAlpha), 1, 0);
    tr::change(agent, 1, tr::setter(node, &host::Node::setScale), 1, 3);  // the one-argument overload
    // Halfway, alpha from 1 to 0 is 0.5 and scale from 1 to 3 is 2, which the single argument sets
    // on both axes.
    loop.step(0.5);
    EXPECT_DOUBLE_EQ(node->position().x, 15);
    EXPECT_DOUBLE_EQ(node->position().y, 20);
    EXPECT_FLOAT_EQ(node->alpha(), 0.5f);
    EXPECT_DOUBLE_EQ(node->scale().x, 2);
    EXPECT_DOUBLE_EQ(node->scale().y, 2);
}

TEST_F(TransitionTest, CancelKeepsLastValuesAndNeverCallsBack) {
    auto sprite = std::make_shared<Sprite>();
    int calls = 0;
    auto h = tr::move(agent, sprite, 1, 0, 0, 100, 100, [&](const tr::Handle&) { ++calls; });
    loop.step(0.25);
    h->cancel();
    h->cancel();  // twice: harmless
    loop.run(5, 0.25);
    EXPECT_DOUBLE_EQ(sprite->x, 25);
    EXPECT_EQ(calls, 0);
    // The worker has left the agent's frame listeners altogether; it does not stay there idle.
    EXPECT_EQ(agent->onFrame.size(), 0u);
}

TEST_F(TransitionTest, CancelAfterTheEndDoesNothing) {
    double v = 0;
    int calls = 0;
    auto h = tr::change(agent, 0.5, tr::field(v), 0, 1, [&](const tr::Handle& handle) {
        ++calls;
        handle->cancel();
    });
    // A second worker on the same agent, there to show that cancelling an ended tween takes no
    // other listener away.
    auto other = tr::startTransition(agent, [](double, double) {});
    loop.run(2, 0.5);
    h->cancel();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(v, 1);
    EXPECT_FALSE(other->isCancelled());
    EXPECT_EQ(agent->onFrame.size(), 1u);  // the other worker is untouched
}

TEST_F(TransitionTest, RemovingTheAgentStopsWithoutLastStep) {
    auto sprite = std::make_shared<Sprite>();
    int calls = 0;
    auto h = tr::move(agent, sprite, 1, 0, 0, 100, 100, [&](const tr::Handle&) { ++calls; });
    loop.step(0.5);
    agent->remove();
    loop.run(4, 0.5);
    // Stays at the halfway value: losing the agent neither jumps to the target of 100 nor runs the
    // callback.
    EXPECT_DOUBLE_EQ(sprite->x, 50);
    EXPECT_EQ(calls, 0);
    h->cancel();  // on a gone agent: harmless
    EXPECT_TRUE(h->rtAgent()->isRemoved());
}

TEST_F(TransitionTest, TheLiveCountFallsBackOnceTweensEndAreCancelledOrLoseTheirAgent) {
    // The count is not tied to this fixture, so the test compares against what it finds at the
    // start rather than against zero.
    const std::size_t before = tr::Transition::liveCount();
    double a = 0, b = 0, c = 0;
    tr::change(agent, 0.5, tr::field(a), 0, 1);
    auto cancelled = tr::change(agent, 5, tr::field(b), 0, 1);
    auto other = loop.root()->createChild();
    tr::change(other, 5, tr::field(c), 0, 1);
    EXPECT_EQ(tr::Transition::liveCount(), before + 3);
    cancelled->cancel();
    // Lets go of the test's own handle, so that it does not keep the cancelled tween alive when
    // the count is read.
    cancelled.reset();
    other->remove();
    loop.run(40);  // the first ends
    EXPECT_EQ(tr::Transition::liveCount(), before);
}

TEST_F(TransitionTest, ZeroAndNegativeDurationsEndOnFirstFrame) {
    for (double duration : {0.0, -1.0}) {
        double v = 3;
        int calls = 0;
        tr::change(agent, duration, tr::field(v), 3, 9, [&](const tr::Handle&) { ++calls; });
        // Even with no time to run, creation leaves the value at 3; the 9 arrives with the first
        // frame.
        EXPECT_EQ(v, 3);
        loop.step(0.1);
        EXPECT_EQ(v, 9) << duration;
        EXPECT_EQ(calls, 1);
        loop.step(0.1);
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(TransitionTest, ZeroDurationOnAStandingClockStillEnds) {
    // With a time rate of 0 the frame time equals the start time: 0/0 would be no progress at all.
    agent->setTimeRate(0);
    std::vector<double> seen;
    tr::timePeriod(agent, 0, [&](double p, double, double) { seen.push_back(p); });
    loop.step(0.1);
    EXPECT_EQ(seen, (std::vector<double>{1}));
}

TEST_F(TransitionTest, TimePeriodReportsProgressThenOneThenCallback) {
    std::vector<double> progress;
    std::vector<double> times;
    int calls = 0;
    tr::timePeriod(
        agent, 1,
        [&](double p, double t, double dt) {
            progress.push_back(p);
            times.push_back(t);
            EXPECT_EQ(dt, 0.375);
        },
        [&](const tr::Handle&) {
            ++calls;
            EXPECT_EQ(progress.back(), 1);
        });
    loop.run(4, 0.375);
    // The third frame is at 1.125, past the period of 1. Progress is capped at 1, while the time
    // passed beside it is not.
    EXPECT_EQ(progress, (std::vector<double>{0.375, 0.75, 1}));
    EXPECT_EQ(times, (std::vector<double>{0.375, 0.75, 1.125}));
    EXPECT_EQ(calls, 1);
}

TEST_F(TransitionTest, ProgressFollowsTheAgentsOwnTime) {
    agent->setTimeRate(2);
    double v = 0;
    tr::change(agent, 1, tr::field(v), 0, 10);
    loop.step(0.25);
    // At rate 2 a loop step of 0.25 is 0.5 of the agent's time, so v is 5. The paused step adds
    // nothing, and the one after resuming completes the period.
    EXPECT_DOUBLE_EQ(v, 5);
    agent->pause();
    loop.step(0.25);
    EXPECT_DOUBLE_EQ(v, 5);
    agent->resume();
    loop.step(0.25);
    EXPECT_EQ(v, 10);
}

TEST_F(TransitionTest, StartTransitionRunsWorkerUntilCancelled) {
    std::vector<double> times;
    auto h = tr::startTransition(agent, [&](double t, double) { times.push_back(t); });
    EXPECT_EQ(h->rtAgent(), agent);
    EXPECT_TRUE(h->worker());
    loop.run(2, 0.5);
    h->cancel();
    loop.run(2, 0.5);
    EXPECT_EQ(times, (std::vector<double>{0.5, 1.0}));
    EXPECT_EQ(tr::Transition::name, "transition.Transition");
}

TEST_F(TransitionTest, WorkerCancellingItselfMidFrame) {
    int calls = 0;
    // Declared before the worker, which captures it by reference. The worker first runs inside
    // loop.run, when the handle has been assigned.
    tr::Handle h;
    h = tr::startTransition(agent, [&](double, double) {
        ++calls;
        h->cancel();
    });
    loop.run(3);
    EXPECT_EQ(calls, 1);
}

TEST(Interpolators, LinearAndManaged) {
    EXPECT_EQ(tr::linearInter(2, 6, 0), 2);
    EXPECT_EQ(tr::linearInter(2, 6, 0.5), 4);
    EXPECT_EQ(tr::linearInter(2, 6, 1), 6);
    // An empty function leaves progress as it is and the factor 2 scales the result: 10 + 10 * 0.5
    // * 2 = 20. At progress 1 this gives 30, so the end value is no upper limit.
    auto twice = tr::interManager({}, 2);
    EXPECT_EQ(twice(10, 20, 0.5), 20);
    EXPECT_EQ(twice(10, 20, 1), 30);
    // Squaring turns 0.5 into 0.25, and 8 * 0.25 = 2.
    auto squared = tr::interManager([](double x) { return x * x; });
    EXPECT_DOUBLE_EQ(squared(0, 8, 0.5), 2);
}

TEST_F(TransitionTest, CustomInterpolatorDrivesFields) {
    double v = 0;
    tr::change(agent, 1, tr::field(v), 10, 20, {}, tr::interManager({}, 2));
    loop.step(0.5);
    EXPECT_EQ(v, 20);
    loop.step(0.5);
    // The last frame also goes through the interpolator, so v ends on 30 and not on the given end
    // of 20.
    EXPECT_EQ(v, 30);
}

TEST_F(TransitionTest, GoneTargetIsLeftAlone) {
    auto sprite = std::make_shared<Sprite>();
    int calls = 0;
    tr::move(agent, sprite, 1, 0, 0, 10, 10, [&](const tr::Handle&) { ++calls; });
    // Drops the test's only reference to the target. The tween still runs out its time and calls
    // back once.
    sprite.reset();
    loop.run(3, 0.5);
    EXPECT_EQ(calls, 1);
}

}  // namespace
