// The armature player: loops, one-shots and their callbacks, pause, removal, registration, and
// drawing through the recording backend.
#include "velm/gfx/armature/csa_player.h"

#include <gtest/gtest.h>

#include "host/display.h"
#include "host/recording_backend.h"
#include "thirdparty.h"
#include "velm/gfx/gfx_support.h"

namespace {

using namespace velm::csa;

/// A sheet whose frame k of action a holds one triangle of depth 100 a + k, so the shown frame
/// can be read off the depth. Speed 1: one baked frame per 1/60 s.
std::shared_ptr<const ArmatureSheet> numberedSheet(double speed = 1) {
    auto sheet = std::make_shared<ArmatureSheet>();
    sheet->textures = {"res://armature_json/horse0.png"};
    // The place in this list gives the hundreds of the depth: 102 is idle frame 2, 203 is jump
    // frame 3, 303 is walk frame 3 and 407 is ten frame 7. Inserting an action anywhere but at the
    // end changes the numbers the tests expect.
    std::pair<const char*, int> actions[] = {{"idle", 4}, {"jump", 3}, {"walk", 5}, {"ten", 10}};
    int a = 1;
    for (auto [name, count] : actions) {
        BakedAction act;
        act.speed = speed;
        for (int k = 1; k <= count; ++k) {
            // The depth comes first, then the index into textures. All triangles here use texture
            // 0 and no colour.
            Triangle t{{{{0, 0, 0, 0}, {1, 0, 1, 0}, {0, 1, 0, 1}}}, float(100 * a + k), 0, std::nullopt};
            act.frames.push_back({t});
        }
        sheet->actions[name] = std::move(act);
        ++a;
    }
    return sheet;
}

// Drives players by hand: nothing moves until step is called, so a test knows exactly how much
// time has passed.
class CsaPlayer : public ::testing::Test {
protected:
    // One default step is a 60th of a second, the unit in which the player counts time. At speed 1
    // that is one baked frame.
    void step(int frames = 1, double dt = 1.0 / 60) {
        for (int i = 0; i < frames; ++i) loop.scheduler().frameWithStep(dt);
    }
    /// Depth of the shown frame's triangle (100 x action + frame), 0 for none.
    static int shown(const CSA& p) { return p.frame() ? int(p.frame()->front().depth) : 0; }

    // The loop has to stay first: members are built in this order and destroyed in reverse, and
    // the agent is made from the loop's root.
    host::ManualLoop loop;
    std::shared_ptr<host::Agent> agent = loop.root()->createChild();
    std::shared_ptr<host::Node> parent = host::Node::create();
};

TEST_F(CsaPlayer, LoopsTheActionGivenAtConstruction) {
    auto node = newCSA(*parent, agent, numberedSheet(), std::string("idle"));
    CSA& p = *csaOf(*node);
    EXPECT_EQ(node->parent(), parent.get());
    EXPECT_EQ(p.actionName(), "idle");
    EXPECT_EQ(p.frame(), nullptr);  // nothing shown before the first step
    step();
    // The action starts at frame 1 and the first step already moves it on, so frame 1 of a fresh
    // loop is first seen after a wrap.
    EXPECT_EQ(shown(p), 102);
    step(3);
    EXPECT_EQ(shown(p), 101);  // four frames wrap
    // A looping action does not count as playing; isPlaying reports one-shots only.
    EXPECT_FALSE(p.isPlaying());
}

TEST_F(CsaPlayer, TwoSecondsAtSpeed03WrapToFrameSeven) {
    auto p = CSA::create(agent, numberedSheet(0.3), std::string("ten"));
    step(1, 2.0);
    // Two seconds are 120 units, and at speed 0.3 that is 36 frames. From frame 1 of 10 they make
    // three full rounds and 6 more, which ends on frame 7. The whole distance is covered in a
    // single step with no time left over.
    EXPECT_EQ(p->fi(), 7u);
    EXPECT_EQ(shown(*p), 407);
    EXPECT_NEAR(p->dt(), 0, 1e-9);
}

TEST_F(CsaPlayer, OneShotEndsWithOnOverAndReturnsToTheBackAction) {
    auto p = CSA::create(agent, numberedSheet(), std::string("idle"));
    step(2);  // idle frame 3
    int over = 0, cancel = 0;
    p->playAction(
        "jump", [&] { ++over; }, [&] { ++cancel; });
    // The one-shot counts as playing from the call on, before a step has shown any of its frames.
    EXPECT_TRUE(p->isPlaying());
    step();
    EXPECT_EQ(shown(*p), 202);
    step();
    // Frame 3 is the last of jump, but reaching it does not end the one-shot. It keeps its full
    // unit of time, so onOver comes one step later.
    EXPECT_EQ(shown(*p), 203);
    EXPECT_EQ(over, 0);
    step();  // past the last frame: the one-shot ends within this step
    EXPECT_EQ(over, 1);
    EXPECT_EQ(cancel, 0);
    EXPECT_FALSE(p->isPlaying());
    EXPECT_EQ(p->actionName(), "idle");
    EXPECT_EQ(shown(*p), 101);  // the back action from its first frame
    step();
    EXPECT_EQ(shown(*p), 102);
    EXPECT_EQ(over, 1);
}

TEST_F(CsaPlayer, TimeBeyondTheOneShotCarriesIntoTheBackAction) {
    auto p = CSA::create(agent, numberedSheet(), std::string("idle"));
    int over = 0;
    p->playAction("jump", [&] { ++over; });
    step(1, 5.0 / 60);  // 3 frames of jump, then 2 units into idle
    EXPECT_EQ(over, 1);
    EXPECT_EQ(shown(*p), 103);
}

TEST_F(CsaPlayer, CancelCallbacks) {
    // Each case starts idle as the back action and jump as a one-shot, lets one step pass, and
    // then interrupts it.
    struct Case {
        const char* what;
        std::function<void(CSA&)> interrupt;
        const char* afterwards;  // the action playing once the interruption is over
        int over, cancel;
    };
    // In every case the interrupted one-shot reports cancel exactly once and over not at all.
    // Restarting the action of the same name counts as an interruption too. cancelPlay returns the
    // name of the back action instead of going back to it.
    Case cases[] = {
        {"changeAction drops the back action", [](CSA& p) { p.changeAction("walk"); }, "walk", 0, 1},
        {"restartAction", [](CSA& p) { p.restartAction("jump"); }, "jump", 0, 1},
        {"cancelPlay leaves no action", [](CSA& p) { EXPECT_EQ(p.cancelPlay(), "idle"); }, "", 0, 1},
        {"a second one-shot keeps the first one's back action", [](CSA& p) { p.playAction("walk"); }, "walk",
         0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto p = CSA::create(agent, numberedSheet(), std::string("idle"));
        int over = 0, cancel = 0;
        p->playAction(
            "jump", [&] { ++over; }, [&] { ++cancel; });
        step();
        c.interrupt(*p);
        // Checked before the remaining steps, because a second one-shot would have ended by then.
        // A player without action gives an empty name.
        EXPECT_EQ(p->actionName(), c.afterwards);
        // Longer than jump with 3 frames or walk with 5, so a one-shot that was still pending
        // would call back within these steps.
        step(12);
        EXPECT_EQ(over, c.over);
        EXPECT_EQ(cancel, c.cancel);
    }
    // The second one-shot went back to idle, the first one's back action.
    auto p = CSA::create(agent, numberedSheet(), std::string("idle"));
    p->playAction("jump");
    p->playAction("walk");
    // The 5 frames of walk are over after exactly 5 steps. If the second one-shot had taken the
    // interrupted jump as its back action, the name would be jump here.
    step(5);
    EXPECT_EQ(p->actionName(), "idle");
}

TEST_F(CsaPlayer, ACancelCallbackThatChoosesAnActionWins) {
    auto p = CSA::create(agent, numberedSheet(), std::string("idle"));
    // The callbacks are held by the player, so they get a plain pointer. A shared one would make
    // the player own itself.
    CSA* raw = p.get();
    p->playAction("jump", nullptr, [raw] { raw->changeAction("ten"); });
    // Asking for walk cancels jump, and the cancel callback asks for ten while that call is still
    // running. The inner choice stands and walk is dropped.
    p->changeAction("walk");
    EXPECT_EQ(p->actionName(), "ten");
    // A new one-shot refused the same way still reports its own cancel.
    p->playAction("jump", nullptr, [raw] { raw->changeAction("walk"); });
    int dropped = 0;
    // The one-shot of idle cancels the pending jump, whose callback picks walk. The new one-shot
    // therefore never starts, and its caller learns of it through its own cancel callback, called
    // once; onOver must not run.
    p->playAction(
        "idle", [] { FAIL(); }, [&] { ++dropped; });
    EXPECT_EQ(dropped, 1);
    EXPECT_EQ(p->actionName(), "walk");
    EXPECT_FALSE(p->isPlaying());
}

TEST_F(CsaPlayer, UnknownNameFailsBeforeTouchingTheRunningOneShot) {
    auto p = CSA::create(agent, numberedSheet(), std::string("idle"));
    int over = 0, cancel = 0;
    p->playAction(
        "jump", [&] { ++over; }, [&] { ++cancel; });
    step();
    try {
        // The name is looked up before the running one-shot is cancelled. In the other order a
        // mistyped name would cost the caller the action in progress.
        p->playAction("nope");
        FAIL() << "no error";
    } catch (const velm::Error& e) {
        EXPECT_STREQ(e.what(), "Cannot find action nope");
    }
    EXPECT_EQ(cancel, 0);
    EXPECT_TRUE(p->isPlaying());
    EXPECT_EQ(p->actionName(), "jump");
    // Jump was on frame 2 when the call failed. It shows frame 3, ends, and the last step is
    // already in idle, so the failed call has not disturbed its timing.
    step(3);
    EXPECT_EQ(over, 1);
    EXPECT_EQ(p->actionName(), "idle");
}

TEST_F(CsaPlayer, OneShotWithoutBackActionEndsIdle) {
    auto p = CSA::create(agent, numberedSheet());
    int over = 0;
    p->playAction("jump", [&] { ++over; });
    // One step more than the 3 that jump needs, which shows that onOver is called once and the
    // player then stays without action.
    step(4);
    EXPECT_EQ(over, 1);
    EXPECT_EQ(p->action(), nullptr);
    EXPECT_EQ(p->frame(), nullptr);

    // Chained from onOver: no back action, so the player ends without action too.
    auto q = CSA::create(agent, numberedSheet(), std::string("idle"));
    CSA* raw = q.get();
    int chained = 0;
    q->playAction("jump", [&] { raw->playAction("jump", [&] { ++chained; }); });
    // Two rounds of jump take 6 steps. The second is started from the first one's onOver, and the
    // remaining steps show that idle does not come back.
    step(8);
    EXPECT_EQ(chained, 1);
    EXPECT_EQ(q->frame(), nullptr);

    // onOver that chooses a loop keeps it.
    q->changeAction("idle");
    q->playAction("jump", [raw] { raw->changeAction("walk"); });
    // Jump ends in the third step. The loop chosen in onOver replaces idle, which would otherwise
    // have returned.
    step(3);
    EXPECT_EQ(q->actionName(), "walk");
}

TEST_F(CsaPlayer, ChangeActionKeepsTheLoopAndRestartActionRestartsIt) {
    auto p = CSA::create(agent, numberedSheet(), std::string("idle"));
    step(2);
    // Asking for the action that already loops changes nothing: frame 3 goes on to 4.
    // restartAction below goes back to frame 1, so the next step shows 2.
    p->changeAction("idle");
    step();
    EXPECT_EQ(shown(*p), 104);
    p->restartAction("idle");
    step();
    EXPECT_EQ(shown(*p), 102);
    // Unlike playAction, changeAction does not throw on an unknown name. The player is left
    // without action and shows nothing after the next step.
    p->changeAction("nope");
    EXPECT_EQ(p->action(), nullptr);
    step();
    EXPECT_EQ(p->frame(), nullptr);
}

TEST_F(CsaPlayer, PauseFreezesTheFrameAndTime) {
    auto p = CSA::create(agent, numberedSheet(0.5), std::string("walk"));
    step(3);  // 1.5 frames: frame 2 with half a frame's time carried
    EXPECT_EQ(shown(*p), 302);
    p->pause();
    step(10);
    EXPECT_EQ(shown(*p), 302);
    // The carried time is counted in 60ths of a second and not in frames. At speed 0.5 a frame
    // takes 2 units, so 3 steps make one frame and leave 1. The ten paused steps add nothing, and
    // the single step after resume completes the next frame.
    EXPECT_DOUBLE_EQ(p->dt(), 1);
    p->resume();
    step();
    EXPECT_EQ(shown(*p), 303);
}

TEST_F(CsaPlayer, ARemovedPlayerStopsTicking) {
    auto node = newCSA(*parent, agent, numberedSheet(), std::string("idle"));
    std::weak_ptr<CSA> weak = std::dynamic_pointer_cast<CSA>(node->presentation());
    CSA& p = *csaOf(*node);
    int over = 0;
    // A one-shot is left pending so that the steps after the removal would call onOver if the
    // player still ran.
    p.playAction("jump", [&] { ++over; });
    EXPECT_EQ(agent->onFrame.size(), 1u);
    // Removing the player takes its node from the parent and its listener from the agent at once,
    // although the node itself is still held here.
    p.remove();
    EXPECT_EQ(node->parent(), nullptr);
    EXPECT_EQ(agent->onFrame.size(), 0u);
    step(10);
    EXPECT_EQ(over, 0);
    EXPECT_EQ(shown(p), 0);

    // A node removed by its owner and let go takes its player and listener with it.
    auto other = newCSA(*parent, agent, numberedSheet(), std::string("idle"));
    EXPECT_EQ(agent->onFrame.size(), 1u);
    weak = std::dynamic_pointer_cast<CSA>(other->presentation());
    // This only detaches the node from its parent. The player goes with the last pointer to the
    // node, and its frame listener with it.
    other->remove();
    other.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(agent->onFrame.size(), 0u);
    node.reset();
    step();
}

TEST_F(CsaPlayer, OutlivingItsAgentIsHarmless) {
    auto p = CSA::create(agent, numberedSheet(), std::string("idle"));
    // The agent goes first while the player lives on. Later steps then show nothing, and removing
    // the player afterwards still works.
    agent->remove();
    agent.reset();
    step(3);
    EXPECT_EQ(p->frame(), nullptr);
    p->remove();
}

TEST_F(CsaPlayer, AGoneAgentOrARemovalLetsGoOfAPendingOneShotsCallbacks) {
    // A callback holding what holds the player (here its node) would keep both alive for good.
    for (bool byAgent : {true, false}) {
        // Each round gets its own agent, because the first one removes it.
        auto own = loop.root()->createChild();
        auto node = newCSA(*parent, own, numberedSheet(), std::string("idle"));
        std::weak_ptr<host::Node> weak = node;
        int calls = 0;
        // The node holds the player, the player holds the callbacks, and each callback holds the
        // node. Only dropping the callbacks breaks this ring.
        csaOf(*node)->playAction(
            "ten", [node, &calls] { ++calls; }, [node, &calls] { ++calls; });
        if (byAgent)
            own->remove();
        else
            csaOf(*node)->remove();
        node->remove();
        node.reset();
        // Twice the length of the action ten, so a one-shot that had survived would have ended.
        // The callbacks are let go without being called.
        step(20);
        EXPECT_TRUE(weak.expired()) << byAgent;
        EXPECT_EQ(calls, 0) << byAgent;
        // The player also listens for the end of its agent. That listener has to go as well, or
        // the agent would keep an entry for a player that no longer exists.
        EXPECT_EQ(own->onDestroy.size(), 0u) << byAgent;
    }
}

TEST_F(CsaPlayer, RegisteredAsNewCSA) {
    host::PresentationRegistry registry;
    registerPresentations(registry);
    ASSERT_TRUE(registry.find("newCSA"));
    // The arguments are agent, sheet and action name. Each is stored with its exact type, so the
    // name has to be a std::string; a bare literal would be stored as a char pointer.
    auto made = (*registry.find("newCSA"))({agent, numberedSheet(), std::string("walk")});
    auto* p = dynamic_cast<CSA*>(made.get());
    ASSERT_TRUE(p);
    EXPECT_EQ(p->actionName(), "walk");
    // An empty value in place of the name means no starting action. An empty value in place of the
    // agent is an error, as checked below.
    auto idle = (*registry.find("newCSA"))({agent, numberedSheet(), std::any()});
    EXPECT_EQ(dynamic_cast<CSA*>(idle.get())->action(), nullptr);
    EXPECT_THROW((*registry.find("newCSA"))({std::any(), numberedSheet()}), velm::Error);
}

// Adds a display of fixed size and a recording backend, so that a test can read the triangles a
// node draws instead of looking at pixels.
class CsaDraw : public gfxtest::ResRoot {
protected:
    void SetUp() override {
        ResRoot::SetUp();
        useThirdparty();
        host::display().setViewSize(200, 100);
        host::display().clearContentMode();
    }
    // Draws the tree as one complete frame. The result refers to the backend's own list, which the
    // next call fills anew, so read it before drawing again.
    const std::vector<host::RecordedTriangle>& draw(host::Node& root) {
        host::Renderer renderer(backend);
        renderer.beginFrame(200, 100);
        host::DrawContext dc(renderer);
        root.draw(dc);
        renderer.endFrame();
        return backend.triangles();
    }
    host::ManualLoop loop;
    host::RecordingBackend backend;
};

TEST_F(CsaDraw, TrianglesTexturesAndColours) {
    VELM_NEEDS_THIRDPARTY();
    auto sheet = std::make_shared<ArmatureSheet>();
    sheet->textures = {"res://armature_json/horse0.png", "res://armature_json/hero0.png",
                       "res://missing.png"};
    BakedAction act;
    act.speed = 1;
    // This triangle and the next one make a quad of 64 by 32 on texture 0. The tinted one uses
    // texture 1, and the last one uses texture 2, which cannot be read.
    Triangle plain{{{{0, 0, 0, 0}, {64, 0, 64, 0}, {0, 32, 0, 32}}}, 0, 0, std::nullopt};
    Triangle plain2{{{{64, 0, 64, 0}, {64, 32, 64, 32}, {0, 32, 0, 32}}}, 0, 0, std::nullopt};
    Triangle tinted{
        {{{10, 10, 0, 0}, {20, 10, 128, 0}, {10, 20, 0, 32}}}, 1, 1, Colour{0.25f, 0, 0.5f, 0.5f}};
    Triangle lost{{{{0, 0, 0, 0}, {1, 0, 1, 0}, {0, 1, 0, 1}}}, 2, 2, std::nullopt};
    act.frames.push_back({plain, plain2, tinted, lost});
    sheet->actions["a"] = act;

    auto root = host::Node::create();
    root->setPosition(100, 50);
    auto node = newCSA(*root, loop.root(), sheet, std::string("a"));
    node->setMaskColor({1, 1, 1, 0.5f});
    EXPECT_TRUE(draw(*root).empty());  // no frame before the first step
    loop.scheduler().frameWithStep(1.0 / 60);
    const auto& tris = draw(*root);
    ASSERT_EQ(tris.size(), 3u);  // the texture that cannot be read draws nothing
    ASSERT_TRUE(tris[0].state.texture);
    EXPECT_EQ(tris[0].state.texture->uri(), "res://armature_json/horse0.png");
    // Triangles with the same texture index share one texture object.
    EXPECT_EQ(tris[0].state.texture, tris[1].state.texture);
    EXPECT_EQ(tris[2].state.texture->uri(), "res://armature_json/hero0.png");
    // Positions from the node, texture coordinates normalised by the texture's size (128 x 64).
    EXPECT_FLOAT_EQ(tris[1].v[0].x, 164);
    // Vertex 1 has y 32, moved by the node's 50. Its v of 32 pixels is half of the texture's
    // height of 64.
    EXPECT_FLOAT_EQ(tris[1].v[1].y, 82);
    EXPECT_FLOAT_EQ(tris[1].v[0].u, 0.5f);
    EXPECT_FLOAT_EQ(tris[1].v[1].v, 0.5f);
    // Untinted: the node's colour only; tinted: the premultiplied bake colour times the node's.
    EXPECT_FLOAT_EQ(tris[0].v[0].r, 0.5f);
    // The mask colour is white with alpha 0.5, and alpha is multiplied in, so red is 0.5 as well.
    EXPECT_FLOAT_EQ(tris[0].v[0].a, 0.5f);
    const host::DrawVertex& c = tris[2].v[2];
    // The baked colour already has its alpha multiplied in and is scaled by the node's 0.5 only
    // once: 0.25 becomes 0.125 for red, and 0.5 becomes 0.25 for blue and for alpha.
    EXPECT_FLOAT_EQ(c.r, 0.125f);
    EXPECT_FLOAT_EQ(c.g, 0);
    EXPECT_FLOAT_EQ(c.b, 0.25f);
    EXPECT_FLOAT_EQ(c.a, 0.25f);
    EXPECT_FLOAT_EQ(c.x, 110);
    EXPECT_FLOAT_EQ(c.y, 70);
    EXPECT_FLOAT_EQ(c.v, 0.5f);  // hero0.png is 256 x 64

    // A removed player no longer draws.
    csaOf(*node)->remove();
    EXPECT_TRUE(draw(*root).empty());
}

TEST_F(CsaDraw, AGenuineExportPlaysAndDraws) {
    VELM_NEEDS_THIRDPARTY();
    ArmatureSheets sheets = load("res://armature_json/horse.ExportJson");
    ASSERT_FALSE(sheets.empty());
    // The player takes a shared sheet, so the first one is copied out of the map that load
    // returned.
    auto sheet = std::make_shared<const ArmatureSheet>(sheets.begin()->second);
    ASSERT_FALSE(sheet->actions.empty());
    const std::string action = sheet->actions.begin()->first;
    auto root = host::Node::create();
    auto node = newCSA(*root, loop.root(), sheet, action);
    for (int i = 0; i < 30; ++i) loop.scheduler().frameWithStep(1.0 / 60);
    const CSA& p = *csaOf(*node);
    ASSERT_TRUE(p.frame());
    const auto& tris = draw(*root);
    // Triangles without a readable texture are left out when drawing, so equal counts mean that
    // the whole frame found its texture.
    EXPECT_EQ(tris.size(), p.frame()->size());
    for (const auto& t : tris) {
        ASSERT_TRUE(t.state.texture);
        EXPECT_EQ(t.state.texture->uri(), sheet->textures.at(0));
    }
}

}  // namespace
