// The widget effect tweens on the manual clock: final values and completion arguments of each
// family, the loops' formulas and cancelling, and the staggered sequences.
#include "velm/gameui3/trailer.h"

#include <cmath>
#include <numbers>

#include "support.h"
#include "velm/gameui3/widgets.h"
#include "velm/gfx/primitives/progress_bar.h"

namespace {

using namespace gameui3_test;
namespace g3 = velm::gameui3;
namespace tr = velm::gameui3::trailer;

/// A layout of five plain nodes w1..w5 at (100 × i, 200).
std::shared_ptr<g3::LayoutRecord> nodesRecord() {
    auto record = screenRecord();
    for (int i = 1; i <= 5; ++i) {
        g3::NodeRecord n;
        n.type = "gameui3.Node";
        n.name = "w" + std::to_string(i);
        n.data.x = 100 * i, n.data.y = 200;
        // Every node is 10 by 10, and w1 sits at (100, 200), the start position that most checks
        // below return to.
        n.data.width = n.data.height = 10;
        record->root.childs.push_back(n);
    }
    return record;
}

// Turns a host vector into a pair of doubles, so that it compares against the same pair type that
// getPosition and getScale return.
std::pair<double, double> xy(host::Vec2 v) { return {v.x, v.y}; }

// Each test gets a fresh layout of w1 to w5. Tests that need one widget use w, which is w1; the
// others reach theirs through at().
class TrailerTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        layout = g3::newCCBWithData(agent, {}, nodesRecord());
        w = layout.symbols->at("w1");
    }
    // i counts from 1, as the names do, so at(1) is the same widget as w.
    g3::WidgetPtr at(int i) { return layout.symbols->at("w" + std::to_string(i)); }
    /// Runs frames of 1/60 s until `seconds` of agent time have passed.
    void run(double seconds) { loop.run(static_cast<int>(std::ceil(seconds * 60)) + 1); }
    /// A completion that records whether it got the tween handle.
    tr::Done handleDone() {
        // The entry reads "done(handle)" only when the handle is set and already reports itself
        // cancelled, so a tween must be over before it calls back. A missing or still live handle
        // gives "done(?)".
        return [this](const tr::Handle& h) {
            log.push_back(h && h->isCancelled() ? "done(handle)" : "done(?)");
        };
    }
    // For the effects whose completion takes no argument. The two log texts differ, so a row also
    // proves which kind of completion ran.
    tr::Then plainDone() {
        return [this] { log.push_back("done()"); };
    }

    g3::LayoutResult layout;
    g3::WidgetPtr w;
};

TEST_F(TrailerTest, WidgetTweensEndOnTheirValuesAndCallBack) {
    // One row for an effect: start launches it and may step the loop itself, check looks at the
    // widget after the end, and completion is the one log entry expected.
    struct Case {
        const char* name;
        std::function<void()> start;
        std::function<void()> check;
        const char* completion;
    } cases[] = {
        {"uiNodeMove", [this] { tr::uiNodeMove(agent, w, 0.5, 0, 0, 30, 40, handleDone()); },
         [this] {
             EXPECT_EQ(w->getPosition(), (std::pair<double, double>{30, 40}));
         },
         "done(handle)"},
        {"uiNodeMoveTo", [this] { tr::uiNodeMoveTo(agent, w, 0.5, 7, {}, handleDone()); },
         [this] {
             // The y argument is left out as {}, so y keeps its 200 while x goes to 7.
             EXPECT_EQ(w->getPosition(), (std::pair<double, double>{7, 200}));
         },
         "done(handle)"},
        {"uiNodeMoveFrom", [this] { tr::uiNodeMoveFrom(agent, w, 0.5, 0, {}, handleDone()); },
         [this] {
             // The argument is the starting x; the tween ends where the widget stood before the
             // call.
             EXPECT_EQ(w->getPosition(), (std::pair<double, double>{100, 200}));
         },
         "done(handle)"},
        {"uiNodeMoveOutDistance", [this] { tr::uiNodeMoveOutDistance(agent, w, 0.5, 100, 0, plainDone()); },
         [this] {
             // After moving out by 100 the widget is back at its old place, ready to be shown
             // there again.
             EXPECT_EQ(w->getPosition(), (std::pair<double, double>{100, 200}));
         },
         "done()"},
        {"uiNodeMoveOut", [this] { tr::uiNodeMoveOut(agent, w, 0.5, 0, 0, plainDone()); },
         [this] {
             // The same return to the old place holds when the way out is given as a target
             // instead of a distance.
             EXPECT_EQ(w->getPosition(), (std::pair<double, double>{100, 200}));
         },
         "done()"},
        {"uiNodeMoveToDistance", [this] { tr::uiNodeMoveToDistance(agent, w, 0.5, {}, -50, handleDone()); },
         [this] {
             // A distance is added to the current value: 200 - 50 = 150, and the omitted x stays
             // 100.
             EXPECT_EQ(w->getPosition(), (std::pair<double, double>{100, 150}));
         },
         "done(handle)"},
        {"uiNodeScaleIn",
         [this] {
             tr::uiNodeScaleIn(agent, w, 0.5, 0, 0, handleDone());
             loop.step();
             EXPECT_LT(w->node->scale().x, 0.1);  // grows from nothing
         },
         [this] {
             EXPECT_EQ(xy(w->node->scale()), (std::pair<double, double>{1, 1}));
         },
         "done(handle)"},
        {"uiNodeFadeOut", [this] { tr::uiNodeFadeOut(agent, w, 0.5, plainDone()); },
         [this] {
             // The fade ends by hiding the node and putting alpha back to 1, so a later show()
             // makes it fully opaque.
             EXPECT_FALSE(w->node->isVisible());
             EXPECT_EQ(w->node->alpha(), 1);
         },
         "done()"},
        {"uiNodeFadeIn",
         [this] {
             // Hidden first, to prove that the call itself shows the node. It must also set alpha
             // to 0 before a frame runs, or the node would flash at full strength.
             w->hide();
             tr::uiNodeFadeIn(agent, w, 0.5, handleDone());
             EXPECT_TRUE(w->node->isVisible());
             EXPECT_EQ(w->node->alpha(), 0);
         },
         [this] { EXPECT_EQ(w->node->alpha(), 1); }, "done(handle)"},
        {"uiNodeAppearIn", [this] { tr::uiNodeAppearIn(agent, w, 0.5, 3, 2, handleDone()); },
         [this] {
             EXPECT_EQ(w->getScale(), (std::pair<double, double>{1, 1}));
             EXPECT_EQ(w->node->alpha(), 1);
         },
         "done(handle)"},
        {"drop",
         [this] {
             tr::drop(agent, w, 0.5, plainDone());
             // One frame into the fall y is near 200 - 500 = -300, hence below 0.
             loop.step();
             EXPECT_LT(w->getPosition().second, 0);  // starts 500 above
         },
         [this] {
             EXPECT_EQ(w->getPosition(), (std::pair<double, double>{100, 200}));
         },
         "done()"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share w, and several leave it elsewhere, such as (30, 40) after the first, so
        // position, scale, visibility and alpha are reset before each start.
        w->setPosition(100, 200);
        w->setScale(1);
        w->show();
        w->node->setAlpha(1);
        log.clear();
        c.start();
        loop.step();
        EXPECT_TRUE(log.empty());  // not before the time is up
        // 0.7 s makes 42 frames plus one, which outlasts the 0.5 s of each row.
        run(0.7);
        c.check();
        // Comparing the whole log also catches a completion that runs twice.
        EXPECT_EQ(log, (std::vector<std::string>{c.completion}));
    }
}

TEST_F(TrailerTest, NodeAndValueEffects) {
    auto n = w->node;
    tr::flash(agent, n, 0.5, handleDone());
    loop.step();
    double seen = 0;
    // Forty frames are about 0.67 s, longer than the flash. The highest alpha is sampled once a
    // frame and may miss the exact peak, so 0.95 is enough.
    for (int i = 0; i < 40; ++i, loop.step()) seen = std::max<double>(seen, n->alpha());
    EXPECT_GT(seen, 0.95);
    EXPECT_EQ(n->alpha(), 0);  // three pulses end at 0

    n->setPosition(10, 10);
    // Three effects run at once on one node without disturbing each other, since they drive its
    // position, its scale and its mask colour.
    tr::moveDistance(agent, n, 0.2, 5, {});
    tr::scaleOut(agent, n, 0.2);
    tr::light(agent, n, 0.2, 0.25);
    run(0.3);
    // x is 10 + 5 = 15; the omitted y stays 10.
    EXPECT_EQ(xy(n->position()), (std::pair<double, double>{15, 10}));
    EXPECT_EQ(xy(n->scale()), (std::pair<double, double>{3, 3}));
    EXPECT_EQ(n->maskColor().r, 1);
    tr::fadeOut(agent, n, 0.2, plainDone());
    run(0.3);
    EXPECT_FALSE(n->isVisible());
    // The alpha is 1 after fading out, although the flash had left it at 0.
    EXPECT_EQ(n->alpha(), 1);

    auto bar = velm::gfx::ProgressBar::create(0.2, 1);
    tr::barProgress(agent, tr::valueOf(bar), 0.2, {}, 0.9);
    run(0.3);
    EXPECT_DOUBLE_EQ(bar->getValue(), 0.9);

    // A counting number shows whole numbers only, rounded up, and ends on 10.
    std::vector<double> shown;
    // The second member receives each number. It writes to shown by reference, so shown has to
    // live as long as the tween runs.
    tr::ValueTarget counter{{}, [&](double v) { shown.push_back(v); }};
    tr::changeTextNumber(agent, counter, 0.5, 0, 10, handleDone());
    run(0.6);
    // Stops the test here if nothing arrived, because front() and back() of an empty vector are
    // undefined.
    ASSERT_FALSE(shown.empty());
    for (double v : shown) EXPECT_EQ(v, std::floor(v));
    // The count starts from 0, but a first value just above 0 is rounded up to 1.
    EXPECT_GE(shown.front(), 1);
    EXPECT_EQ(shown.back(), 10);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_EQ(log.back(), "done(handle)");
}

TEST_F(TrailerTest, RotationsAndCardTurn) {
    bool called = false;
    auto spin = tr::uiNodeRotation(agent, w);
    // This runs 121 frames, about 2.017 s, so the tolerance of 0.05 has to cover the extra frame.
    run(2);
    EXPECT_NEAR(w->node->rotation(), 2, 0.05);  // one radian a second, for 65535 seconds
    spin->cancel();
    EXPECT_FALSE(called);
    // 0.5 is the resting angle that the tween has to come back to after starting from 3.
    w->node->setRotation(0.5);
    tr::uiNoderotationFrom(agent, w, 0.2, 3, handleDone());
    loop.step();
    EXPECT_GT(w->node->rotation(), 2.5);
    run(0.3);
    EXPECT_EQ(w->node->rotation(), 0.5);

    auto a = at(2)->node, b = at(3)->node;
    // a starts at width 2 and b at width 0. In the first half a narrows to 0, in the second b
    // widens.
    a->setScale(2, 1);
    b->setScale(0, 1);
    tr::turnOverX(agent, a, b, 0.4, plainDone());
    // 16 frames are about 0.27 s, past the first half of 0.2 s; the next 16 pass the full 0.4 s.
    run(0.25);
    EXPECT_EQ(a->scale().x, 0);
    run(0.25);
    EXPECT_EQ(b->scale().x, 2);  // the second widens to the first one's scale
    EXPECT_EQ(log.back(), "done()");
}

TEST_F(TrailerTest, LoopsFollowTheAgentClockAndCancel) {
    // The breath's period is 4π² times its argument: about 39.5 s for 1.
    auto breath = tr::uiNodeBreath(agent, w, 1);
    double period = 4 * std::numbers::pi * std::numbers::pi;
    // A single frame of chosen length puts the agent clock on half a period, about 19.74 s, where
    // alpha peaks. The time already passed is taken off.
    loop.run(1, period / 2 - now());
    EXPECT_NEAR(w->node->alpha(), 1, 1e-6);
    loop.run(1, period / 2);
    EXPECT_NEAR(w->node->alpha(), 0, 1e-6);
    breath->cancel();
    loop.run(1, 10);
    EXPECT_NEAR(w->node->alpha(), 0, 1e-6);  // cancelling keeps the last value

    // A label made by hand on the node of w2. The test follows its alpha and not its text.
    auto label = std::make_shared<g3::Label>();
    label->node = at(2)->node;
    std::vector<float> alphas;
    auto change = tr::uiNodeChangeText(agent, label, "A", "B", 1);
    for (int i = 0; i < 150; ++i, loop.step()) alphas.push_back(label->node->alpha());
    for (float a : alphas) {
        EXPECT_GE(a, 0);
        EXPECT_LE(a, 1);
    }
    change->cancel();
    EXPECT_EQ(label->node->alpha(), 1);  // the alternating loops reset the alpha

    // Both counters are captured by reference, so the loop is cancelled before they go out of
    // scope.
    int a = 0, b = 0;
    auto ab = tr::breathWithFunctionAB(
        agent, at(3)->node, [&] { ++a; }, [&] { ++b; }, 0.5);
    run(2);
    ab->cancel();
    EXPECT_GT(a, 0);
    EXPECT_GT(b, 0);
    EXPECT_EQ(at(3)->node->alpha(), 1);

    auto scale = tr::breathScale(agent, at(4)->node, 1, 0.1);
    run(1);
    scale->cancel();
    double s = at(4)->node->scale().x;
    EXPECT_GE(s, 1 - 1e-9);
    // The scale swings between 1 and 1 + 2 × 0.1 = 1.2; the 1e-9 allows for rounding.
    EXPECT_LE(s, 1.2 + 1e-9);
    run(1);
    // Unlike the alternating loops, a cancelled breathScale keeps the scale it had.
    EXPECT_EQ(at(4)->node->scale().x, s);

    at(5)->node->setRotation(0);
    auto shake = tr::shakeInterval(agent, at(5), 0.5, 0.1, 2, 0.2);
    // 34 frames are about 0.57 s, just past the first 0.5 s, when the widget is tilted. Cancelling
    // sets the rotation back to 0 at once.
    run(0.55);
    EXPECT_GT(at(5)->node->rotation(), 0);
    shake->cancel();
    EXPECT_EQ(at(5)->node->rotation(), 0);
}

TEST_F(TrailerTest, ListMoveInAnimatesCountEntriesThenShowsTheRest) {
    std::vector<g3::WidgetPtr> entries{at(1), at(2), at(3), at(4), at(5)};
    tr::listViewMoveIn(agent, entries, 0.3, 0.2, 3, plainDone());
    // The sound is logged by the call itself, before a frame has run.
    EXPECT_EQ(log, (std::vector<std::string>{"sound menu_bar_fly"}));
    EXPECT_TRUE(entries[0]->visible);  // the first starts at once, the others wait hidden
    for (int i = 1; i < 5; ++i) EXPECT_FALSE(entries[i]->visible);
    loop.step();
    EXPECT_LT(entries[0]->getPosition().first, 100 - 500);  // moving in from the left
    EXPECT_FALSE(entries[1]->visible);
    // With the step above this is frame 17, about 0.28 s: past the second start at 0.2 s and
    // before the third at 0.4 s.
    run(0.25);
    EXPECT_TRUE(entries[1]->visible);
    EXPECT_FALSE(entries[2]->visible);
    EXPECT_FALSE(entries[3]->visible);
    // Now at about 0.8 s, the third entry has finished its move (0.4 + 0.3), and the last two have
    // been shown without one.
    run(0.5);
    for (const auto& e : entries) EXPECT_TRUE(e->visible);
    EXPECT_EQ(log.back(), "done()");
    run(0.3);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(entries[i]->getPosition().first, 100 * (i + 1));

    log.clear();
    tr::listViewMoveOut(agent, entries, 0.2, 0.1, 2, plainDone());
    run(1);
    // Entries beyond the count of 2 are hidden too, and no sound is logged on the way out.
    for (const auto& e : entries) EXPECT_FALSE(e->visible);
    EXPECT_EQ(log, (std::vector<std::string>{"done()"}));
}

TEST_F(TrailerTest, StaggeredMovesCallAtTheirStatedTimes) {
    std::vector<g3::WidgetPtr> targets{at(1), at(2)};
    double called = -1;
    tr::moveItemsFromDistance(agent, targets, 0.6, 0, -300, [&] { called = now(); });
    loop.step();
    EXPECT_LT(at(1)->getPosition().second, 200);
    // About 0.48 s have passed. The second move started at 0.2 s and lasts until 0.8 s, so w2 is
    // still above its place.
    run(0.45);
    EXPECT_LT(at(2)->getPosition().second, 200);
    // Two starts 0.2 s apart, then 0.2 s more: the second move still runs.
    EXPECT_NEAR(called, 0.4, 0.05);
    run(0.6);
    EXPECT_EQ(at(2)->getPosition(), (std::pair<double, double>{200, 200}));

    called = -1;
    // The clock is past 1 s by now, so the callback stores the time since this call.
    double start = now();
    tr::moveItemsToDistance(agent, targets, 0.6, 0, 100, [&] { called = now() - start; });
    run(1.5);
    EXPECT_NEAR(called, 0.4 + 0.6, 0.05);  // time / 3 after the last move ended
    // The distance is taken off y here: 200 - 100 = 100.
    EXPECT_EQ(at(2)->getPosition(), (std::pair<double, double>{200, 100}));
}

}  // namespace
