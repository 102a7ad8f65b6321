// The director's load sequence, its pending slot, failures and the stage registry.
#include "velm/runtime/director.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velm/runtime/display_ex.h"

namespace {

using velm::Value;
using velm::Values;

// Runs the global director, the stage registry, the lock counts, module listeners and the
// global-write warning through their public calls. Fixture listeners and the scenes made by
// addScene append to one log, so a test compares the whole order of a load as a single list of
// strings. Loads finish inside the call to load, so these tests check results without stepping the
// loop. The director and the display outlive a test, which is why SetUp resets both before it adds
// its listeners.
class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        velm::director().reset();
        velm::display::clearStages();
        auto& d = velm::director();
        // The old agent's state is written at dispatch time: "alive" in the log shows that leaving
        // is announced before the agent is removed.
        ids_.push_back(d.leavingModule.add([this](const Value& m, const velm::Director::AgentPtr& a) {
            log.push_back("leaving " + m.toString() + (a->isRemoved() ? " dead" : " alive"));
        }));
        // The stage count is read inside the listener, so "stages=0" shows that the old scene's
        // stages are gone before entering is announced and before the new scene builds its own.
        ids2_.push_back(d.enteringModule.add([this](const Value& m) {
            log.push_back("entering " + m.toString() +
                          " stages=" + std::to_string(host::display().renderList().stages().size()));
        }));
        ids_.push_back(d.enterModule.add([this](const Value& m, const velm::Director::AgentPtr&) {
            log.push_back("enter " + m.toString());
        }));
    }
    void TearDown() override {
        // The listeners capture this fixture while the director lives on, so they have to be
        // cleared before the fixture is destroyed.
        auto& d = velm::director();
        d.leavingModule.clear();
        d.enteringModule.clear();
        d.enterModule.clear();
        d.reset();
    }
    // The registered scene logs its run, makes one stage and then calls body, so a load or throw
    // in body comes after both. It returns nil, in which case load answers with the module name.
    void addScene(const std::string& name, std::function<void(const Values&)> body = {}) {
        velm::scenes().add(name, [this, name, body](const std::shared_ptr<host::Agent>&, const Values& args) {
            log.push_back("run " + name);
            velm::display::newStage2D();
            if (body) body(args);
            return Value();
        });
    }
    host::ManualLoop loop;
    std::vector<std::string> log;
    std::vector<host::ListenerId> ids_, ids2_;
};

TEST_F(DirectorTest, FirstLoadHasNoLeavingAndNamesTheModule) {
    addScene("t.a");
    EXPECT_EQ(velm::director().load("t.a"), Value("t.a"));
    EXPECT_EQ(velm::director().currentModule(), Value("t.a"));
    EXPECT_EQ(log, (std::vector<std::string>{"entering t.a stages=0", "run t.a", "enter t.a"}));
    ASSERT_TRUE(velm::director().currentRuntimeAgent());
}

TEST_F(DirectorTest, LeavingSeesOldAgentAliveAndStagesAreCleared) {
    addScene("t.a");
    addScene("t.b");
    velm::director().load("t.a");
    auto old = velm::director().currentRuntimeAgent();
    // Drops the entries of the first load, leaving the list below to show the second load alone.
    log.clear();
    velm::director().load("t.b");
    EXPECT_EQ(log, (std::vector<std::string>{"leaving t.a alive", "entering t.b stages=0", "run t.b",
                                             "enter t.b"}));
    EXPECT_TRUE(old->isRemoved());
    // One stage remains, the one t.b made while running; the stage of t.a was cleared on the way.
    EXPECT_EQ(host::display().renderList().stages().size(), 1u);
}

// A load made while another runs is stored in a single slot and returns true at once. Here t.b is
// replaced by t.c and t.c by t.d. The outer load first completes t.a, including its enter event,
// then leaves it, runs t.d and returns that result.
TEST_F(DirectorTest, ThreeLoadsDuringALoadRunOnlyTheLast) {
    addScene("t.b");
    addScene("t.c");
    addScene("t.d");
    // The scene body holds a reference to this local, so t.a may run only while this test is on
    // the stack.
    Value first;
    addScene("t.a", [&](const Values&) {
        first = velm::director().load("t.b");
        velm::director().load("t.c");
        velm::director().load("t.d");
    });
    Value result = velm::director().load("t.a");
    EXPECT_EQ(first, Value(true));
    EXPECT_EQ(result, Value("t.d"));
    EXPECT_EQ(log,
              (std::vector<std::string>{"entering t.a stages=0", "run t.a", "enter t.a", "leaving t.a alive",
                                        "entering t.d stages=0", "run t.d", "enter t.d"}));
}

TEST_F(DirectorTest, FailedLoadLeavesDirectorIdleAndUnknownNameTearsNothingDown) {
    addScene("t.a");
    addScene("t.bad", [](const Values&) { throw velm::Error("boom"); });
    velm::director().load("t.a");
    auto agent = velm::director().currentRuntimeAgent();
    // An unknown name is refused before anything is torn down: the agent stays alive and t.a stays
    // current.
    EXPECT_THROW(velm::director().load("t.missing"), velm::Error);
    EXPECT_FALSE(agent->isRemoved());
    EXPECT_EQ(velm::director().currentModule(), Value("t.a"));
    // This failure comes later, from inside the running scene, so the busy state has to be undone
    // on the way out. Were it left set, the next load would be queued and return true instead of
    // "t.a".
    EXPECT_THROW(velm::director().load("t.bad"), velm::Error);
    EXPECT_FALSE(velm::director().isBusy());
    EXPECT_EQ(velm::director().load("t.a"), Value("t.a"));
}

// A scene can be given as a function with no registered name. The argument list reaches it as
// passed, here one table, and a non-nil return value replaces the module name as the result of
// load.
TEST_F(DirectorTest, SceneArgumentsAndFunctionScenes) {
    Values seen;
    Value r = velm::director().load(
        [&](const std::shared_ptr<host::Agent>&, const Values& args) {
            seen = args;
            return Value("custom");
        },
        {velm::makeTable({{"level", 3}})});
    EXPECT_EQ(r, Value("custom"));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0]["level"], Value(3));
}

TEST(StageRegistry, OrderAndReAdd) {
    velm::display::clearStages();
    auto a = velm::display::newStage2D();
    auto b = velm::display::newBgColorStage();
    auto& list = host::display().renderList();
    ASSERT_EQ(list.stages().size(), 2u);
    // Adding a stage again moves it to the end and makes no second entry: [a, b] becomes [b, a],
    // and once b is removed the size is 1, not 2.
    velm::display::addStage(a);
    EXPECT_EQ(list.stages().back().get(), a.get());
    velm::display::removeStage(b.get());
    // Removing a stage that is no longer listed does nothing.
    velm::display::removeStage(b.get());
    EXPECT_EQ(list.stages().size(), 1u);
    velm::display::clearStages();
}

// The count stops at zero: after two unlocks on a fresh node one lock gives 1, where a signed
// count would give -1. It then goes 2, 1, 0, and the node stays locked until the last step.
TEST(Locks, CountedWithResetBelowZero) {
    std::vector<std::pair<const void*, bool>> calls;
    velm::display::setLockHook([&](const void* o, bool enabled) { calls.emplace_back(o, enabled); });
    auto node = std::make_shared<int>(0);
    velm::display::unlock(node);
    velm::display::unlock(node);
    velm::display::lock(node);
    EXPECT_EQ(velm::display::lockCount(node.get()), 1);
    EXPECT_TRUE(velm::display::isLocked(node.get()));
    velm::display::lock(node);
    velm::display::unlock(node);
    EXPECT_TRUE(velm::display::isLocked(node.get()));
    velm::display::unlock(node);
    EXPECT_FALSE(velm::display::isLocked(node.get()));
    ASSERT_FALSE(calls.empty());
    EXPECT_TRUE(calls.back().second);
    // The address serves purely as a lookup key once the node is gone and is never followed.
    const void* raw = node.get();
    node.reset();
    EXPECT_FALSE(velm::display::lockCount(raw));
    // The hook refers to the local calls vector, so it must be taken out before the test returns.
    velm::display::setLockHook({});
}

}  // namespace

#include "host/console.h"
#include "velm/runtime/base_library.h"
#include "velm/runtime/stdlib_ex.h"

namespace {

TEST_F(DirectorTest, ModuleListenersDieWithTheSceneAgent) {
    velm::loadBaseLibrary();
    addScene("t.a");
    addScene("t.b");
    velm::director().load("t.a");
    host::Signal<int> sig;
    int calls = 0;
    // Added while t.a is current, so the listener belongs to that scene's agent. Loading t.b
    // removes the agent and the listener with it; the second dispatch finds no one and calls stays
    // 1.
    velm::addModuleListener(sig, [&](int) { ++calls; });
    sig.dispatch(1);
    velm::director().load("t.b");
    sig.dispatch(2);
    EXPECT_EQ(calls, 1);
}

TEST(GlobalAlert, WarnsOnNewNamesOnly) {
    host::ConsoleCapture cap;
    velm::setGlobalAlert(true);
    velm::setGlobal("alertTestName", 1);
    velm::setGlobal("alertTestName", 2);
    {
        // Writes made during this guard's lifetime give no warning even for a new name, so the
        // captured text holds one line, for the first write of alertTestName.
        velm::GlobalAlertExemption quiet;
        velm::setGlobal("alertTestOther", 1);
    }
    velm::setGlobalAlert(false);
    EXPECT_EQ(cap.text(), "Warning: writing global variant alertTestName\n");
}

}  // namespace
