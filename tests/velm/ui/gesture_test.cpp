// Scripted touches through the gesture layer: dispatch order, recognisers, filters, shapes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/display.h"
#include "velm/runtime/display_ex.h"
#include "velm/ui/touch.h"

namespace {

using velm::ui::TouchNode;
using velm::ui::TouchPoint;

// Feeds scripted touches straight into the shared gesture layer and checks which nodes hear about
// them, mostly by comparing a log of short strings. Boxes are scene nodes with a touch node and a
// rectangle registered on the fixture's agent; down, move and up stamp their touches with the
// loop's time. Time-based recognition needs the loop to be stepped between touches. The layer and
// the lock hook are shared beyond one test, so SetUp and TearDown both clear the layer, and
// TearDown empties the hook.
class GestureTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::display().clearContentMode();
        host::display().setViewSize(720, 1280);
        velm::ui::gesture().reset();
        velm::ui::gesture().resetListeners();
        // Turns a lock on an object into disabling its touch node, found by the object's address.
        // Objects without a touch node are passed over.
        velm::display::setLockHook([](const void* o, bool enabled) {
            if (auto tn = velm::ui::gesture().touchNodeOf(o)) enabled ? tn->enable() : tn->disable();
        });
        stage = host::Stage2D::create();
        agent = loop.root()->createChild();
    }
    void TearDown() override {
        velm::ui::gesture().reset();
        velm::display::setLockHook({});
    }
    // Places the node relative to its parent, or on the stage when none is given. The rectangle is
    // in the node's own coordinates, so it starts at 0, 0 wherever the node is.
    std::shared_ptr<host::Node> box(double x, double y, double w, double h,
                                    std::shared_ptr<host::Node> parent = {}) {
        auto n = parent ? parent->newNode() : stage->newNode();
        n->setPosition(x, y);
        auto tn = velm::ui::gesture().registerNode(agent, n);
        tn->withShape(velm::ui::RectShape::newWithRect(0, 0, w, h));
        return n;
    }
    // The node must have a registered touch node, since the lookup result is dereferenced
    // unchecked.
    TouchNode& tn(const std::shared_ptr<host::Node>& n) { return *velm::ui::gesture().touchNodeOf(n.get()); }
    double now() { return loop.root()->time(); }
    void down(double x, double y, int i = 1) { velm::ui::gesture().touch(i, "down", x, y, now()); }
    void move(double x, double y, int i = 1) { velm::ui::gesture().touch(i, "move", x, y, now()); }
    void up(double x, double y, int i = 1) { velm::ui::gesture().touch(i, "up", x, y, now()); }
    void tap(double x, double y) {
        down(x, y);
        loop.step();
        up(x, y);
    }

    host::ManualLoop loop;
    std::shared_ptr<host::Stage2D> stage;
    std::shared_ptr<host::Agent> agent;
    std::vector<std::string> log;
};

TEST_F(GestureTest, LaterSiblingGetsTheTapWhateverTheDrawingOrder) {
    auto a = box(0, 0, 100, 100);
    auto b = box(50, 50, 100, 100);
    b->setZOrder(-1);  // drawn below a
    tn(a).catchTap([&](TouchNode&, const velm::ui::TapInfo&) { log.push_back("a"); });
    tn(b).catchTap(
        [&](TouchNode&, const velm::ui::TapInfo& t) { log.push_back("b " + std::to_string(int(t.x))); });
    // Both boxes cover this point. The later one wins and sees it in its own coordinates: 75 - 50
    // = 25. The tap at 10, 10 lies only in a.
    tap(75, 75);
    tap(10, 10);
    EXPECT_EQ(log, (std::vector<std::string>{"b 25", "a"}));
}

TEST_F(GestureTest, ChildTapVersusParentDragThreshold) {
    auto parent = box(0, 0, 400, 400);
    auto child = box(10, 10, 100, 100, parent);
    tn(child).catchTap([&](TouchNode&, const velm::ui::TapInfo&) { log.push_back("tap"); });
    tn(parent).catchDrag();
    tn(parent).events().evDragBegin.add([&](TouchNode&, TouchPoint&) { log.push_back("begin"); });
    tn(parent).events().evDragEnd.add([&](TouchNode&, TouchPoint&) { log.push_back("end"); });
    down(50, 50);
    // Distance is the sum of both axes, 10 + 5 = 15, which still leaves the child its tap. The
    // next touch moves 11 + 10 = 21, enough for the parent's drag, and the child then gets no tap.
    move(60, 55);  // 15 pixels
    up(60, 55);
    down(50, 50);
    move(61, 60);  // 21 pixels
    move(70, 60);
    up(70, 60);
    EXPECT_EQ(log, (std::vector<std::string>{"tap", "begin", "end"}));
}

TEST_F(GestureTest, HoldFiresOnceAndWobbleCancels) {
    auto n = box(0, 0, 100, 100);
    tn(n).catchHold();
    int holds = 0;
    tn(n).events().evHolded.add([&](TouchNode&, TouchPoint&) { ++holds; });
    down(50, 50);
    loop.run(21);  // 0.35 s
    up(50, 50);
    EXPECT_EQ(holds, 1);
    down(50, 50);
    loop.step();
    // 3 + 3 = 6 by the same sum. It spoils the hold, so the 30 frames that follow do not add to
    // the count.
    move(53, 53);  // 6 pixels
    loop.run(30);
    up(53, 53);
    EXPECT_EQ(holds, 1);
}

TEST_F(GestureTest, RawTouchUnderADragAndWhileResting) {
    auto parent = box(0, 0, 400, 400);
    auto child = box(0, 0, 100, 100, parent);
    tn(parent).catchDrag();
    tn(child).catchTouch();
    auto& ev = tn(child).events();
    ev.evTouchDown.add([&](TouchNode&, TouchPoint&) { log.push_back("down"); });
    ev.evTouching.add([&](TouchNode&, TouchPoint& p) { log.push_back(p.type); });
    // The pointer is null when the raw touch is ended by something other than the finger lifting,
    // here the parent's drag taking over.
    ev.evTouchUp.add([&](TouchNode&, TouchPoint* p) { log.push_back(p ? "up" : "up-alone"); });
    down(10, 10);
    loop.run(2);
    // Moves 30 pixels, far enough to start the drag on the parent.
    move(40, 10);
    up(40, 10);
    // The crossing move reaches the raw touch first: its listener was added before the drag's.
    EXPECT_EQ(log, (std::vector<std::string>{"down", "time", "time", "move", "up-alone"}));
}

TEST_F(GestureTest, NobodyInterestedEndsTheTouchAndIndexTwoIsIgnored) {
    auto n = box(0, 0, 100, 100);
    tn(n).catchTap([&](TouchNode&, const velm::ui::TapInfo&) { log.push_back("tap"); });
    // Lands on no box, which finishes the touch at once; the release over the box therefore makes
    // no tap.
    down(500, 500);
    up(50, 50);
    velm::ui::gesture().touch(2, "down", 50, 50, now());
    velm::ui::gesture().touch(2, "up", 50, 50, now());
    EXPECT_TRUE(log.empty());
}

TEST_F(GestureTest, HiddenDisabledAndLockedSubtreesTakeNothing) {
    auto parent = box(0, 0, 400, 400);
    auto child = box(0, 0, 100, 100, parent);
    tn(parent).catchTap([&](TouchNode&, const velm::ui::TapInfo&) { log.push_back("parent"); });
    tn(child).catchTap([&](TouchNode&, const velm::ui::TapInfo&) { log.push_back("child"); });
    // While the child is hidden, disabled or locked, its taps fall through to the parent
    // underneath, which accounts for the three "parent" entries.
    child->setVisible(false);
    tap(50, 50);
    child->setVisible(true);
    tn(child).disable();
    tap(50, 50);
    tn(child).enable();
    velm::display::lock(child);
    velm::display::lock(child);
    // Locks are counted: after two locks and one unlock the child is still closed, and only the
    // second unlock opens it.
    velm::display::unlock(child);
    tap(50, 50);
    velm::display::unlock(child);
    tap(50, 50);
    EXPECT_EQ(log, (std::vector<std::string>{"parent", "parent", "parent", "child"}));
}

TEST_F(GestureTest, LockTakenBeforeRegistrationStillHolds) {
    auto n = stage->newNode();
    // No touch node exists yet for the hook to disable, so registration itself has to take the
    // lock into account. The first tap is lost and the one after unlocking arrives.
    velm::display::lock(n);
    auto t = velm::ui::gesture().registerNode(agent, n);
    t->withShape(velm::ui::ScreenMask::create()).catchTap([&](TouchNode&, const velm::ui::TapInfo&) {
        log.push_back("tap");
    });
    tap(1, 1);
    velm::display::unlock(n);
    tap(1, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"tap"}));
}

TEST_F(GestureTest, FilterEndsTouchesForOtherNodes) {
    auto a = box(0, 0, 100, 100);
    auto b = box(200, 0, 100, 100);
    tn(a).catchTap([&](TouchNode&, const velm::ui::TapInfo&) { log.push_back("a"); });
    tn(b).catchTap([&](TouchNode&, const velm::ui::TapInfo&) { log.push_back("b"); });
    // Only a may take touches while the filter stands. The tap on b is swallowed until the filter
    // is cancelled.
    auto f = velm::ui::gesture().filter({&tn(a)});
    tap(250, 50);
    tap(50, 50);
    f.cancel();
    tap(250, 50);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
}

TEST_F(GestureTest, ShapesAndRevert) {
    auto r = velm::ui::RectShape::newWithRect(0, 0, 10, 10);
    auto c = velm::ui::CircleShape::newWithRadius(5);
    // The rectangle includes its edges, whereas the circle leaves out points at exactly its
    // radius: 4.9 is inside and 5 is not.
    EXPECT_TRUE(r->test(10, 10));
    EXPECT_TRUE(r->test(0, 0));
    EXPECT_FALSE(c->test(5, 0));
    EXPECT_TRUE(c->test(4.9, 0));
    velm::ui::revertShape(*r);
    // Setting true after revertShape keeps the rectangle inverted, so the flag is assigned and not
    // toggled. Its corner is now outside, and the circle's edge inside.
    r->setRevert(true);
    c->setRevert(true);
    EXPECT_FALSE(r->test(10, 10));
    EXPECT_TRUE(c->test(5, 0));
}

TEST_F(GestureTest, CatchTwiceStopAndRemoveClearListeners) {
    auto n = box(0, 0, 100, 100);
    int taps = 0;
    tn(n).catchTap([&](TouchNode&, const velm::ui::TapInfo&) { ++taps; });
    // Catching again while already catching does not attach the new listener, or the first tap
    // would have added 100 more.
    tn(n).catchTap([&](TouchNode&, const velm::ui::TapInfo&) { taps += 100; });
    tap(5, 5);
    EXPECT_EQ(taps, 1);
    tn(n).stopCatchTap();
    tap(5, 5);
    EXPECT_EQ(taps, 1);
    // Stopping left the first listener in place, so catching again without one brings it back and
    // the count reaches 2.
    tn(n).catchTap();
    tap(5, 5);
    EXPECT_EQ(taps, 2);
    // Holds the touch node itself, so its listener lists can still be read after remove has taken
    // it out of the layer.
    auto t = velm::ui::gesture().touchNodeOf(n.get());
    t->catchDrag();
    int drags = 0;
    t->events().evDragBegin.add([&](TouchNode&, TouchPoint&) { ++drags; });
    t->remove();
    EXPECT_EQ(t->events().evTapped.size(), 0u);
    EXPECT_EQ(t->events().evDragBegin.size(), 0u);
    EXPECT_FALSE(velm::ui::gesture().touchNodeOf(n.get()));
}

TEST_F(GestureTest, AgentRemovalRemovesRootsAndTapAnywhereCatchesFirst) {
    auto n = box(0, 0, 100, 100);
    tn(n).catchTap([&](TouchNode&, const velm::ui::TapInfo&) { log.push_back("node"); });
    int anywhere = 0;
    velm::ui::tapAnywhere(agent, [&] { ++anywhere; });
    // One root is the box's, the other belongs to tapAnywhere.
    EXPECT_EQ(velm::ui::gesture().roots().size(), 2u);
    // The first tap is taken by tapAnywhere and hidden from the node; the second reaches the node,
    // as tapAnywhere fires just once.
    tap(50, 50);
    tap(50, 50);
    EXPECT_EQ(anywhere, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"node"}));
    agent->remove();
    EXPECT_TRUE(velm::ui::gesture().roots().empty());
    EXPECT_FALSE(velm::ui::gesture().touchNodeOf(n.get()));
}

TEST_F(GestureTest, ANodeThatWentWithoutItsTouchNodeLeavesNoTouchNodeAtItsAddress) {
    auto parent = box(0, 0, 200, 200);
    auto child = box(10, 10, 50, 50, parent);
    std::weak_ptr<TouchNode> left = velm::ui::gesture().touchNodeOf(child.get());
    // Used only as a lookup key once the node is gone, never dereferenced.
    const void* address = child.get();
    child->remove();
    child.reset();  // its touch node stays under the parent's until removed
    ASSERT_FALSE(left.expired());
    // The old touch node is still alive, yet its address must not find it: a new node could be
    // allocated there.
    EXPECT_FALSE(velm::ui::gesture().touchNodeOf(address));
    // A node at any address, a reused one included, takes a touch node of its own.
    auto again = parent->newNode();
    EXPECT_NO_THROW(velm::ui::gesture().registerNode(agent, again));
    EXPECT_TRUE(velm::ui::gesture().touchNodeOf(again.get()));
}

TEST_F(GestureTest, DropsOverTwoTargets) {
    auto src = box(0, 0, 100, 100);
    auto a = box(200, 0, 100, 100);
    auto b = box(400, 0, 100, 100);
    tn(a).catchDrop();
    tn(b).catchDrop();
    tn(a).events().evDropOverBegin.add([&](TouchNode&, velm::ui::DragEvent&) { log.push_back("a+"); });
    tn(a).events().evDropOverEnd.add([&](TouchNode&, velm::ui::DragEvent&) { log.push_back("a-"); });
    tn(b).events().evDropOverBegin.add([&](TouchNode&, velm::ui::DragEvent&) { log.push_back("b+"); });
    tn(b).events().evDropped.add([&](TouchNode&, velm::ui::DragEvent&) { log.push_back("b!"); });
    std::shared_ptr<velm::ui::DragEvent> drag;
    tn(src).catchTouch();
    tn(src).events().evTouchDown.add([&](TouchNode& t, TouchPoint& p) {
        // The drag starts from the press itself. The outer pointer keeps the event reachable after
        // the handler returns, and each press replaces it.
        drag = t.doDrag(p, "x");
        drag->evCanceled.add([&](velm::ui::DragEvent&) { log.push_back("cancel"); });
    });
    down(50, 50);
    move(250, 50);
    // Leaving a is reported before b is entered.
    move(450, 50);
    up(450, 50);
    down(50, 50);
    // Released over no target, so the second drag ends as cancelled.
    up(600, 600);
    EXPECT_EQ(log, (std::vector<std::string>{"a+", "a-", "b+", "b!", "cancel"}));
}

TEST_F(GestureTest, HeldFingerGetsTimeUpdatesWithVelocity) {
    auto n = box(0, 0, 100, 100);
    tn(n).catchTouch();
    std::vector<double> times;
    std::vector<std::pair<double, double>> moves;  // vx, vy of each move
    tn(n).events().evTouching.add([&](TouchNode&, TouchPoint& p) {
        if (p.type == "time") {
            times.push_back(p.time);
            EXPECT_EQ(p.x, 10);
            EXPECT_EQ(p.vx, 0);  // a held finger keeps its position and velocity
        } else {
            moves.emplace_back(p.vx, p.vy);
        }
    });
    down(10, 10);
    loop.run(3);
    // One update per frame for a finger that does not move.
    EXPECT_EQ(times.size(), 3u);
    EXPECT_DOUBLE_EQ(times.back(), now());
    // The time updates moved the point's time on: the next refresh measures from the last frame.
    velm::ui::gesture().touch(1, "move", 40, 10, now() + 0.01);
    ASSERT_EQ(moves.size(), 1u);
    // x went from 10 to 40 in 0.01 s after the last frame, giving 3000 pixels a second. The
    // tolerance absorbs rounding in the added times.
    EXPECT_NEAR(moves[0].first, 30 / 0.01, 1e-6);
    EXPECT_EQ(moves[0].second, 0);
    // A move within 0.005 s of the last refresh keeps the velocity.
    velm::ui::gesture().touch(1, "move", 90, 30, now() + 0.013);
    ASSERT_EQ(moves.size(), 2u);
    // Only 0.003 s have passed, so the velocity stays at 3000 although x jumped by 50.
    EXPECT_NEAR(moves[1].first, 30 / 0.01, 1e-6);
    // The next refresh measures from the last refreshed position and time.
    velm::ui::gesture().touch(1, "move", 90, 30, now() + 0.03);
    ASSERT_EQ(moves.size(), 3u);
    // Measured from x 40, y 10 at 0.01 s to 90, 30 at 0.03 s: 50 / 0.02 = 2500 across and 20 /
    // 0.02 = 1000 down. The skipped move at 0.013 s did not become the new base, or both would be
    // zero.
    EXPECT_NEAR(moves[2].first, (90 - 40) / 0.02, 1e-6);
    EXPECT_NEAR(moves[2].second, 20 / 0.02, 1e-6);
}

}  // namespace
