// Runtime agents, the frame order and the dispatcher snapshot rule.
#include "host/agent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

TEST(Signal, SnapshotRule) {
    host::Signal<int> sig;
    std::vector<std::string> log;
    host::ListenerId b = 0;
    sig.add([&](int v) {
        log.push_back("a" + std::to_string(v));
        sig.add([&](int w) { log.push_back("late" + std::to_string(w)); });
        sig.remove(b);
    });
    b = sig.add([&](int v) { log.push_back("b" + std::to_string(v)); });
    sig.dispatch(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a1"}));
    log.clear();
    sig.dispatch(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a2", "late2"}));
}

TEST(Signal, ListenerRemovingItselfStaysAliveWhileRunning) {
    host::Signal<> sig;
    int calls = 0;
    std::string captured = "kept";
    host::ListenerId id = 0;
    id = sig.add([&, captured] {
        sig.remove(id);
        sig.clear();
        EXPECT_EQ(captured, "kept");
        ++calls;
    });
    sig.dispatch();
    sig.dispatch();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(sig.empty());
}

// A listener that dispatches its own signal runs inside its own call: removed in the inner call,
// it stays alive until the outer call returns too.
TEST(Signal, ListenerRemovedInANestedCallOfItselfStaysAliveUntilTheOuterCallEnds) {
    host::Signal<int> sig;
    std::vector<std::string> log;
    auto captured = std::make_shared<std::string>("kept");
    host::ListenerId id = 0;
    id = sig.add([&, captured](int depth) {
        if (depth == 0) {
            sig.dispatch(1);
            log.push_back("outer " + *captured);
        } else {
            sig.remove(id);
            log.push_back("inner " + *captured);
        }
    });
    std::weak_ptr<std::string> weak = captured;
    captured.reset();
    sig.dispatch(0);
    EXPECT_EQ(log, (std::vector<std::string>{"inner kept", "outer kept"}));
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(sig.empty());
}

// The callable of a listener removed while it runs is let go as soon as its call returns, before
// the next listener runs; one removed by another listener is let go at once.
TEST(Signal, RemovedListenersLetGoOfWhatTheyHoldBeforeTheNextListenerRuns) {
    host::Signal<> sig;
    auto self = std::make_shared<int>(1), other = std::make_shared<int>(2);
    std::weak_ptr<int> weakSelf = self, weakOther = other;
    host::ListenerId first = 0, second = 0;
    first = sig.add([&, self] { sig.remove(first); });
    sig.add([&] {
        EXPECT_TRUE(weakSelf.expired());
        sig.remove(second);
        EXPECT_TRUE(weakOther.expired());
    });
    second = sig.add([other] { ADD_FAILURE() << "a removed listener ran"; });
    self.reset();
    other.reset();
    sig.dispatch();
    EXPECT_EQ(sig.size(), 1u);
}

// The first listener added is kept apart from the rest: removed during its own call and replaced
// there, it still lets the listeners added before its replacement run first.
TEST(Signal, ListenerReplacingItselfRunsAfterTheListenersAlreadyAdded) {
    host::Signal<> sig;
    std::vector<std::string> log;
    host::ListenerId first = 0;
    first = sig.add([&] {
        log.push_back("first");
        sig.remove(first);
        sig.add([&] { log.push_back("replacement"); });
    });
    sig.add([&] { log.push_back("second"); });
    sig.dispatch();
    sig.dispatch();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "second", "replacement"}));
    EXPECT_FALSE(sig.contains(first));
    EXPECT_FALSE(sig.contains(0));
    EXPECT_EQ(sig.size(), 2u);
}

TEST(Signal, ListenerAddedAfterAllWereRemovedRunsAlone) {
    host::Signal<> sig;
    int old = 0, fresh = 0;
    auto a = sig.add([&] { ++old; });
    auto b = sig.add([&] { ++old; });
    EXPECT_TRUE(sig.remove(a));
    EXPECT_FALSE(sig.remove(a));
    EXPECT_TRUE(sig.remove(b));
    auto c = sig.add([&] { ++fresh; });
    sig.dispatch();
    EXPECT_EQ(old, 0);
    EXPECT_EQ(fresh, 1);
    EXPECT_TRUE(sig.contains(c));
    sig.clear();
    sig.dispatch();
    EXPECT_EQ(fresh, 1);
    EXPECT_TRUE(sig.empty());
}

TEST(Agent, TimersBeforeFrameListenersParentsBeforeChildren) {
    host::ManualLoop loop;
    auto a = loop.root()->createChild();
    auto b = a->createChild();
    std::vector<std::string> log;
    b->onFrame.add([&](double, double) { log.push_back("b-frame"); });
    a->onFrame.add([&](double, double) { log.push_back("a-frame"); });
    b->setTimeout([&] { log.push_back("b-timer"); }, 0.01);
    a->setTimeout([&] { log.push_back("a-timer"); }, 0.012);
    loop.step(0.02);
    EXPECT_EQ(log, (std::vector<std::string>{"b-timer", "a-timer", "a-frame", "b-frame"}));
}

TEST(Agent, TimeRatePauseAndZeroDelay) {
    host::ManualLoop loop;
    auto a = loop.root()->createChild();
    a->setTimeRate(2);
    int fired = 0;
    a->setTimeout([&] { ++fired; });  // no delay: next frame
    EXPECT_EQ(fired, 0);
    loop.step(0.5);
    EXPECT_EQ(fired, 1);
    EXPECT_DOUBLE_EQ(a->time(), 1.0);
    a->pause();
    loop.step(0.5);
    EXPECT_DOUBLE_EQ(a->time(), 1.0);
    a->resume();
    loop.step(0.25);
    EXPECT_DOUBLE_EQ(a->time(), 1.5);
}

TEST(Agent, IntervalAndCancel) {
    host::ManualLoop loop;
    auto a = loop.root()->createChild();
    int n = 0;
    auto id = a->setInterval([&] { ++n; }, 0.1);
    for (int i = 0; i < 10; ++i) loop.step(0.05);
    EXPECT_EQ(n, 5);
    EXPECT_TRUE(a->cancelTimer(id));
    loop.run(10, 0.05);
    EXPECT_EQ(n, 5);
    EXPECT_FALSE(a->cancelTimer(id));
}

TEST(Agent, RemoveCancelsEverythingAndFiresDestroyOnce) {
    host::ManualLoop loop;
    auto a = loop.root()->createChild();
    auto c = a->createChild();
    int frames = 0, timers = 0, destroyed = 0;
    c->onFrame.add([&](double, double) { ++frames; });
    c->setTimeout([&] { ++timers; }, 0.01);
    c->onDestroy.add([&] { ++destroyed; });
    a->onDestroy.add([&] { ++destroyed; });
    a->remove();
    a->remove();
    loop.run(3);
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(timers, 0);
    EXPECT_EQ(destroyed, 2);
    EXPECT_TRUE(c->isRemoved());
    EXPECT_EQ(loop.root()->childCount(), 0u);
}

TEST(Agent, RemoveFromOwnFrameListenerAndNextTick) {
    host::ManualLoop loop;
    auto a = loop.root()->createChild();
    std::weak_ptr<host::Agent> weak = a;
    int ticks = 0;
    a->nextTick([&] { ++ticks; });
    a->onFrame.add([weak](double, double) {
        if (auto s = weak.lock()) s->remove();
    });
    a.reset();
    loop.run(3);
    EXPECT_EQ(ticks, 1);
    EXPECT_TRUE(weak.expired());
}

// The frame listeners run on the tree as the frame's timers leave it.
TEST(Agent, TimersThatPauseOrAddAgentsChangeTheListenersOfTheSameFrame) {
    host::ManualLoop loop;
    auto paused = loop.root()->createChild();
    std::shared_ptr<host::Agent> added;
    std::vector<std::string> log;
    paused->onFrame.add([&](double, double) { log.push_back("paused"); });
    loop.root()->setTimeout([&] {
        paused->pause();
        added = loop.root()->createChild();
        added->onFrame.add([&](double, double) { log.push_back("added"); });
    });
    loop.step();
    EXPECT_EQ(log, (std::vector<std::string>{"added"}));
}

// An agent removed by an earlier agent's listener is skipped, and lives until the frame's walk
// is over; one removed by its own listener runs its other listeners no more.
TEST(Agent, AgentRemovedDuringTheFrameIsSkippedAndGoesAtTheFrameEnd) {
    host::ManualLoop loop;
    auto first = loop.root()->createChild();
    auto second = loop.root()->createChild();
    std::weak_ptr<host::Agent> weak = second;
    int secondFrames = 0;
    bool aliveInWalk = false;
    first->onFrame.add([&](double, double) {
        second->remove();
        second.reset();
        aliveInWalk = !weak.expired();
    });
    second->onFrame.add([&](double, double) { ++secondFrames; });
    loop.step();
    EXPECT_TRUE(aliveInWalk);
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(secondFrames, 0);
}

// A frame run from a listener walks a list of its own; an agent removed in it and listed by the
// outer walk still lives until the outer walk is over.
TEST(Agent, FrameRunFromAListenerKeepsTheOuterWalksAgentsAlive) {
    host::ManualLoop loop;
    auto outer = loop.root()->createChild();
    auto victim = loop.root()->createChild();
    std::weak_ptr<host::Agent> weak = victim;
    std::vector<std::string> log;
    bool nested = false, aliveAfterInner = false;
    outer->onFrame.add([&](double, double) {
        log.push_back("outer");
        if (nested) return;
        nested = true;
        loop.scheduler().frameWithStep(0.01);
        aliveAfterInner = !weak.expired();
    });
    victim->onFrame.add([&](double, double) {
        log.push_back("victim");
        victim->remove();
        victim.reset();
    });
    loop.step();
    EXPECT_EQ(log, (std::vector<std::string>{"outer", "outer", "victim"}));
    EXPECT_TRUE(aliveAfterInner);
    EXPECT_TRUE(weak.expired());
}

}  // namespace
