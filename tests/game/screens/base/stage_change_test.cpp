// The cloud transition on the manual loop: closing over a scene, opening a new one, quick repeats.
#include "game/screens/base/stage_change.h"

#include <gtest/gtest.h>

#include <map>

#include "game/screens/base/ui.h"
#include "game/screens/screens.h"
#include "game/screens/screens_support.h"
#include "game/services/helpers.h"
#include "host/display.h"
#include "host/heap.h"
#include "velm/runtime/director.h"

namespace {

using game::StageChange;

// The waits below are counted in steps of the fixture's manual loop, so each test bounds how many
// frames a transition may take and never depends on real time.
class StageChangeTest : public testsupport::ScreensTest {
protected:
    /// Frames until `flag` is set (0 when it never is within `limit`).
    int framesUntil(const bool& flag, int limit = 200) {
        // The flag is read after each step, so the result includes the frame that set it. Counting
        // starts at 1, which leaves 0 free to mean the limit ran out; a flag that is already set
        // gives 1.
        for (int i = 1; i <= limit; ++i) {
            loop.step();
            if (flag) return i;
        }
        return 0;
    }
    /// The cloud layers by name, kept beyond the player's removal.
    static std::map<std::string, std::shared_ptr<host::Node>> layers(const velm::Action& a) {
        // The map shares ownership of the nodes, so their final positions can still be read once
        // open() has taken the player away.
        std::map<std::string, std::shared_ptr<host::Node>> m;
        for (auto& [name, target] : *a.symbols()) m[name] = target.node;
        return m;
    }
};

TEST_F(StageChangeTest, FinClosesOverTheSceneSwallowingTapsThenRemovesItself) {
    auto agent = loop.root()->createChild();
    auto screen = std::make_shared<game::UI>();
    screen->rtAgent = agent;
    screen->bindToAgent();
    screen->loadCCB("test_opener", nullptr, {});
    int taps = 0;
    screen->registerEvent<game::UI>(*screen->layout.selectors,
                                    {{"btt_open", [&](game::UI&, const velm::Values&) { ++taps; }}});
    // This tap shows that the point hits the button. Without it, an unchanged count under the
    // clouds would prove nothing.
    tap(200, 300);
    ASSERT_EQ(taps, 1);

    auto cloudAgent = loop.root()->createChild();
    bool done = false;
    // The test keeps no pointer to the StageChange, yet expects the callback, so a running fin
    // must not depend on its caller holding the object.
    StageChange::create()->fin(cloudAgent, [&] { done = true; });
    EXPECT_EQ(stageCount(), 2u);
    EXPECT_EQ(builtLayouts.back(), "res://ani/effect/action/cloud/cloudLock.ccb");
    loop.step();
    tap(200, 300);
    tap(600, 1200);
    EXPECT_EQ(taps, 1);
    // "fin" is 20 keyframes at 60 a second on the player's 0.016-s frames, then "fwait".
    const int frames = framesUntil(done);
    // 20 keyframes at 60 a second last about 0.333 s, or 21 frames of 0.016 s. One frame was
    // stepped before the taps, so at least 20 remain; the upper bound leaves room for "fwait".
    EXPECT_GE(frames, 20);
    EXPECT_LE(frames, 30);
    EXPECT_EQ(stageCount(), 1u);
    EXPECT_EQ(cloudAgent->childCount(), 0u);
    tap(200, 300);
    EXPECT_EQ(taps, 2);
    agent->remove();
}

TEST_F(StageChangeTest, InitReturnsStageOneBeforeItsCallbackAndOpenPartsTheCloudsThenAsksForFreeMemoryBack) {
    auto agent = loop.root()->createChild();
    auto change = StageChange::create();
    std::shared_ptr<host::Stage2D> got1, got15;
    bool ready = false;
    auto stage1 = change->init(
        agent, [&](const std::shared_ptr<host::Stage2D>& s1, const std::shared_ptr<host::Stage2D>& s15) {
            got1 = s1;
            got15 = s15;
            ready = true;
        });
    // init hands back stage one at once, but its callback must wait for a later frame. A caller
    // can therefore not rely on the callback's work straight after the call.
    EXPECT_FALSE(ready);
    ASSERT_EQ(stage1, change->stage1());
    // The order in the render list is part of the contract: stage15 sits between stage one and
    // stage two, which carries the clouds.
    auto& stages = host::display().renderList().stages();
    ASSERT_EQ(stages.size(), 3u);
    EXPECT_EQ(stages[0].get(), change->stage1().get());
    EXPECT_EQ(stages[1].get(), change->stage15().get());
    EXPECT_EQ(stages[2].get(), change->stage2().get());

    EXPECT_GT(framesUntil(ready, 5), 0);
    EXPECT_EQ(got1, change->stage1());
    EXPECT_EQ(got15, change->stage15());
    auto clouds = layers(*change->action());
    EXPECT_DOUBLE_EQ(clouds["layer_left_big"]->position().x, 0);  // closed

    bool opened = false;
    bool wantedInCallback = false;
    // The memory flag is sampled inside the callback, which shows that the request was already
    // made when the caller regains control.
    change->open([&] {
        opened = true;
        wantedInCallback = host::freeMemoryWanted();
    });
    // Five frames in, the clouds are still moving: the left layer has a negative x, the right one
    // a positive x, and no memory has been asked for yet.
    loop.run(5);
    EXPECT_FALSE(host::freeMemoryWanted());
    EXPECT_LT(clouds["layer_left_big"]->position().x, 0);
    EXPECT_GT(clouds["layer_right_big"]->position().x, 0);
    EXPECT_GT(framesUntil(opened, 40), 0);
    EXPECT_DOUBLE_EQ(clouds["layer_left_big"]->position().x, -1000);
    EXPECT_DOUBLE_EQ(clouds["layer_right_small"]->position().y, 700);
    EXPECT_TRUE(change->rtAgent()->isRemoved());
    // Of the three stages only the clouds' own goes when they have parted; the other two stay for
    // the scene.
    EXPECT_EQ(stageCount(), 2u);
    // Asked once the clouds have parted, not while they cover the scene being built.
    EXPECT_TRUE(wantedInCallback);
    // The request is state of the host and not of this object, so it is cleared here and does not
    // reach the next test.
    host::returnFreeMemory();
    EXPECT_FALSE(host::freeMemoryWanted());
    agent->remove();
}

TEST_F(StageChangeTest, OpenWithoutInitRaises) { EXPECT_THROW(StageChange::create()->open(), velm::Error); }

TEST_F(StageChangeTest, ASceneReplacedBeforeItsCloudsStandIsNeverCalledBack) {
    bool ready = false;
    velm::scenes().add("t.cloudy", [&](const std::shared_ptr<host::Agent>& agent, const velm::Values&) {
        StageChange::create()->init(agent, [&](const auto&, const auto&) { ready = true; });
        return velm::Value();
    });
    velm::scenes().add(
        "t.plain", [](const std::shared_ptr<host::Agent>&, const velm::Values&) { return velm::Value(); });
    // No frame is stepped between the two loads, so the first scene is replaced while its init is
    // still waiting. The 30 frames after that are far more than the five within which the callback
    // comes for a live scene.
    velm::director().load("t.cloudy");
    velm::director().load("t.plain");
    loop.run(30);
    EXPECT_FALSE(ready);
    EXPECT_EQ(stageCount(), 0u);
}

TEST_F(StageChangeTest, TwoQuickCloudLoadsEachEndInALoadAndTheLaterWins) {
    game::installCloudTransition();
    std::vector<std::string> loads;
    for (const char* name : {"t.first", "t.second"})
        velm::scenes().add(name, [&loads, name](const std::shared_ptr<host::Agent>&, const velm::Values&) {
            loads.push_back(name);
            return velm::Value();
        });
    game::directorLoadWithCloud("t.first");
    game::directorLoadWithCloud("t.second");
    // Each call puts up clouds of its own at once; the second neither reuses nor cancels the
    // first.
    EXPECT_EQ(stageCount(), 2u);
    loop.run(60);
    // Both loads run, in the order of the calls, so the second module ends as the current one.
    EXPECT_EQ(loads, (std::vector<std::string>{"t.first", "t.second"}));
    EXPECT_EQ(velm::director().currentModule(), velm::Value("t.second"));
    EXPECT_EQ(stageCount(), 0u);
    // The installed transition outlives the fixture's objects, so the hook is emptied for the
    // tests that follow.
    game::setCloudFin({});
}

}  // namespace
