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

}  // namespace
