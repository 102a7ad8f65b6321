// The back-key registry: registration, removal during a press, and scene-bound handlers.
#include "game/services/backspace.h"

#include <gtest/gtest.h>

#include "host/agent.h"
#include "velm/runtime/director.h"

namespace {

using game::BackKeyRegistry;
using game::makeBackHandler;

// A press with nothing registered must simply return, which is the usual state before a screen has
// added a handler.
TEST(BackspaceTest, EmptySetDoesNothing) {
    BackKeyRegistry reg;
    reg.dispatch();
    EXPECT_EQ(reg.size(), 0u);
}

// Registering `ha` twice keeps one entry, so size is 2 rather than 3 and the first press raises
// `a` to 1 rather than 2. The explicit nullptr ties the handlers to no scene; they leave through
// remove or clear.
TEST(BackspaceTest, EveryHandlerRunsOnceAndIsHeldOnce) {
    BackKeyRegistry reg;
    int a = 0, b = 0;
    auto ha = makeBackHandler([&] { ++a; });
    auto hb = makeBackHandler([&] { ++b; });
    reg.registerHandler(ha, nullptr);
    reg.registerHandler(ha, nullptr);
    reg.registerHandler(hb, nullptr);
    EXPECT_EQ(reg.size(), 2u);
    reg.dispatch();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    reg.remove(ha);
    reg.dispatch();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    reg.clear();
    reg.dispatch();
    EXPECT_EQ(b, 2);
}

TEST(BackspaceTest, HandlerRemovedDuringThePressStillRunsWithoutDangling) {
    BackKeyRegistry reg;
    int secondRuns = 0, addedRuns = 0;
    game::BackHandler second = makeBackHandler([&] { ++secondRuns; });
    game::BackHandler added = makeBackHandler([&] { ++addedRuns; });
    // The second press runs this body again with `second` already null, so remove has to accept an
    // empty handler and a repeated registration of `added` has to change nothing.
    game::BackHandler first = makeBackHandler([&] {
        reg.remove(second);
        second.reset();  // the last outside owner lets go while the press is under way
        reg.registerHandler(added, nullptr);
    });
    reg.registerHandler(first, nullptr);
    reg.registerHandler(second, nullptr);
    reg.dispatch();
    // A press works through the handlers present when it began and keeps them alive meanwhile, so
    // `second` still runs although the registry and the test have both let go of it.
    EXPECT_EQ(secondRuns, 1);
    EXPECT_EQ(addedRuns, 0);  // added meanwhile: waits for the next press
    reg.dispatch();
    EXPECT_EQ(secondRuns, 1);
    EXPECT_EQ(addedRuns, 1);
}

TEST(BackspaceTest, SceneHandlersLeaveWithTheirScene) {
    host::ManualLoop loop;
    BackKeyRegistry reg;
    auto scene1 = loop.root()->createChild();
    // The provider captures this variable by reference, so assigning it below moves later
    // registrations to the next scene without setting the provider again.
    host::Agent* current = scene1.get();
    reg.setSceneAgentProvider([&] { return current; });
    int runs = 0, kept = 0;
    auto h = makeBackHandler([&] { ++runs; });
    auto moved = makeBackHandler([&] { ++kept; });
    reg.registerHandler(h);
    reg.registerHandler(moved);
    // `moved` is registered again under the next scene before the first one goes.
    auto scene2 = loop.root()->createChild();
    current = scene2.get();
    // This must replace the tie to scene1. If the old tie stayed in force, removing scene1 would
    // take `moved` along and `kept` would end at 0.
    reg.registerHandler(moved);
    scene1->remove();
    loop.step();
    reg.dispatch();
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(kept, 1);
    // No loop step follows, so the handler has to leave within remove() itself.
    scene2->remove();
    reg.dispatch();
    EXPECT_EQ(kept, 1);
}

TEST(BackspaceTest, HostKeyInputReachesTheModuleRegistry) {
    int runs = 0;
    auto h = makeBackHandler([&] { ++runs; });
    game::backspace().registerHandler(h, nullptr);
    // Of the three events sent here only the release of the back key counts as a press; its "down"
    // and another key's "up" leave `runs` at 0.
    game::onKeyEvent("back", "down");
    game::onKeyEvent("menu", "up");
    EXPECT_EQ(runs, 0);
    game::onKeyEvent("back", "up");
    EXPECT_EQ(runs, 1);
    // The module registry outlives this test, while `h` refers to the local `runs`, so it must be
    // emptied here.
    game::backspace().clear();
}

TEST(BackspaceTest, ModuleRegistryDropsHandlersOfAnEarlierScene) {
    host::ManualLoop loop;
    velm::director().reset();
    int runs = 0;
    auto h = makeBackHandler([&] { ++runs; });
    velm::scenes().add("t.backA", [&](const std::shared_ptr<host::Agent>&, const velm::Values&) {
        // No agent is passed, so the registry has to find the scene being loaded by itself for the
        // handler to leave with it.
        game::backspace().registerHandler(h);
        return velm::Value("t.backA");
    });
    velm::scenes().add("t.backB", [](const std::shared_ptr<host::Agent>&, const velm::Values&) {
        return velm::Value("t.backB");
    });
    velm::director().load("t.backA");
    game::onKeyEvent("back", "up");
    EXPECT_EQ(runs, 1);
    velm::director().load("t.backB");
    loop.step();
    game::onKeyEvent("back", "up");
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(game::backspace().contains(h));
    velm::director().reset();
    game::backspace().clear();
}

TEST(BackspaceTest, RegistryGoneBeforeTheSceneKeepsNoHandlerAliveAndSparesTheOtherRegistries) {
    host::ManualLoop loop;
    auto scene = loop.root()->createChild();
    int runs = 0;
    BackKeyRegistry other;
    auto kept = makeBackHandler([&] { ++runs; });
    other.registerHandler(kept, scene.get());
    std::weak_ptr<const std::function<void()>> onlyInTheRegistry;
    {
        BackKeyRegistry reg;
        auto handler = makeBackHandler([&] { ++runs; });
        onlyInTheRegistry = handler;
        reg.registerHandler(handler, scene.get());
        reg.registerHandler(kept, scene.get());
    }
    // The scene's destroy hooks hold neither the registry nor its handlers.
    EXPECT_TRUE(onlyInTheRegistry.expired());
    bool laterHookRan = false;
    scene->onDestroy.add([&] { laterHookRan = true; });
    scene->remove();  // the gone registry's hooks find it gone
    loop.step();
    EXPECT_TRUE(laterHookRan);
    EXPECT_FALSE(other.contains(kept));
    EXPECT_EQ(other.size(), 0u);
    other.dispatch();
    EXPECT_EQ(runs, 0);
}

}  // namespace
