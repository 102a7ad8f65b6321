// Continuation flows: ordering, the next-frame rule, errors, results and the once-only guard.
#include "velm/runtime/async.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using velm::Value;
using velm::Values;
using velm::async::Callback;
using velm::async::Task;

// Builds tasks that log their name when they start. They capture the fixture by pointer, so no
// task may run after the test body's fixture is gone. Whether a task calls back before or after it
// returns decides how a series moves on, hence the two builders.
struct Flow : ::testing::Test {
    host::ManualLoop loop;
    std::vector<std::string> log;

    // Calls back before returning, which is the case where a series puts its next task off to the
    // following frame.
    Task now(std::string name, Value value = Value()) {
        return [this, name, value](Callback cb) {
            log.push_back(name);
            cb(Value(), value);
        };
    }
    // Calls back from a timer on the loop's root agent. The " done" entry is written before the
    // callback, so whatever the callback starts is logged after it.
    Task later(std::string name, double delay, Value err = Value(), Value value = Value()) {
        return [this, name, delay, err, value](Callback cb) {
            log.push_back(name);
            loop.root()->setTimeout(
                [this, name, cb, err, value] {
                    log.push_back(name + " done");
                    cb(err, value);
                },
                delay);
        };
    }
};

// With nothing to wait for, the end callback runs inside the call itself, with a nil error and,
// for series, an empty result list. No frame is stepped here.
TEST_F(Flow, EmptyListsCallBackAtOnce) {
    bool series = false, each = false;
    velm::async::series(
        {}, [&](const Value& err, const Values& results) { series = err.isNil() && results.empty(); });
    velm::async::each<int>(
        {}, [](const int&, velm::async::Done) {}, [&](const Value& err) { each = err.isNil(); });
    EXPECT_TRUE(series);
    EXPECT_TRUE(each);
}

TEST_F(Flow, SeriesOfSynchronousTasksAdvancesOneTaskPerFrame) {
    Values got;
    velm::async::series({now("1"), now("2", 7), now("3")}, [&](const Value& err, const Values& results) {
        log.push_back("end");
        got = results;
    });
    // Task 1 runs inside the series call. Because it called back before returning, task 2 waits
    // for the next frame, which keeps a long series of immediate tasks from nesting ever deeper.
    EXPECT_EQ(log, (std::vector<std::string>{"1"}));
    loop.step();
    EXPECT_EQ(log, (std::vector<std::string>{"1", "2"}));
    loop.step();
    // The end callback follows the last task in the same frame; it costs no frame of its own.
    EXPECT_EQ(log, (std::vector<std::string>{"1", "2", "3", "end"}));
    // Results keep the order of the tasks, and a task that passes no value still fills its place
    // with nil.
    EXPECT_EQ(got, (Values{Value(), 7, Value()}));
}

TEST_F(Flow, SeriesOfLaterTasksChainsInsideTheCallback) {
    velm::async::series({later("a", 0.01), later("b", 0.01)},
                        [&](const Value&, const Values&) { log.push_back("end"); });
    // A step of 0.02 passes a's 0.01 delay. As a calls back after it has returned, b starts right
    // there in the callback, and its own timer then fires in the second step.
    loop.step(0.02);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "a done", "b"}));
    loop.step(0.02);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "a done", "b", "b done", "end"}));
}

TEST_F(Flow, SeriesStopsAtTheFirstError) {
    Value error;
    velm::async::series({later("a", 0.01, "bad"), now("never")},
                        [&](const Value& err, const Values&) { error = err; });
    // Three frames leave room for a deferred task to run, so the absence of "never" from the log
    // shows that it was dropped and not merely late.
    loop.run(3, 0.02);
    EXPECT_EQ(error, Value("bad"));
    EXPECT_EQ(log, (std::vector<std::string>{"a", "a done"}));
}

// Parallel has no next-frame rule: both tasks start and call back within the call, so the results
// are complete without stepping the loop.
TEST_F(Flow, ParallelOfSynchronousTasksEndsBeforeReturning) {
    Values got;
    velm::async::parallel({now("1", 1), now("2", 2)},
                          [&](const Value&, const Values& results) { got = results; });
    EXPECT_EQ(got, (Values{1, 2}));
}

TEST_F(Flow, ParallelTakesTheFirstErrorAndIgnoresLaterResults) {
    int ends = 0;
    Value error;
    // Task 2 fails at 0.01 while task 1 is still waiting for 0.05. The step of 0.02 reaches only
    // the failure, which ends the flow; the step of 0.1 lets task 1 finish, and its result must
    // not call the end callback again.
    velm::async::parallel({later("1", 0.05, Value(), 1), later("2", 0.01, "fail")},
                          [&](const Value& err, const Values&) {
                              ++ends;
                              error = err;
                          });
    loop.step(0.02);
    EXPECT_EQ(error, Value("fail"));
    loop.step(0.1);
    EXPECT_EQ(ends, 1);
}

TEST_F(Flow, CallbackCalledTwiceRaises) {
    Values got;
    // The first call completes the one-task list and delivers {1}. The second raises, and the
    // error passes through the task and out of parallel to the caller, leaving the delivered
    // result as it was.
    Task twice = [](Callback cb) {
        cb(Value(), 1);
        cb(Value(), 2);
    };
    try {
        velm::async::parallel({twice}, [&](const Value&, const Values& results) { got = results; });
        FAIL();
    } catch (const velm::Error& e) {
        EXPECT_STREQ(e.what(), "Callback was already called.");
    }
    EXPECT_EQ(got, (Values{1}));
}

TEST_F(Flow, MapAndEachSeries) {
    Values got;
    velm::async::map<int>(
        {1, 2, 3}, [](const int& v, Callback done) { done(Value(), v * 10); },
        [&](const Value&, const Values& results) { got = results; });
    EXPECT_EQ(got, (Values{10, 20, 30}));

    std::vector<int> seen;
    bool ended = false;
    // Done carries an error and no value, since each and eachSeries collect no results. The
    // next-frame rule applies as in series: item 1 runs inside the call, item 2 and the end
    // callback in the next frame.
    velm::async::eachSeries<int>(
        {1, 2},
        [&](const int& v, velm::async::Done done) {
            seen.push_back(v);
            done(Value());
        },
        [&](const Value&) { ended = true; });
    EXPECT_EQ(seen, (std::vector<int>{1}));
    loop.step();
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    EXPECT_TRUE(ended);

    velm::async::mapSeries<std::string>(
        {"a", "b"}, [](const std::string& s, Callback done) { done(Value(), s + s); },
        [&](const Value&, const Values& results) { got = results; });
    // One step is enough for two items: "a" was handled during the call, and "b" and the end
    // callback follow in this frame.
    loop.step();
    EXPECT_EQ(got, (Values{"aa", "bb"}));
}

// A screen that starts a series and is destroyed before the deferred step runs (checked by ASan).
struct Screen : std::enable_shared_from_this<Screen> {
    std::shared_ptr<host::Agent> agent;
    std::vector<std::string>* log;
    std::vector<Task> steps;
    void enter() {
        // The steps capture a weak pointer and the plain log pointer, never this, so a late step
        // can tell that the screen is gone without touching it. weak_from_this() works only on a
        // screen held by a shared_ptr, which is why the test uses make_shared.
        std::weak_ptr<Screen> weak = weak_from_this();
        auto* out = log;
        steps = {[out](Callback cb) {
                     out->push_back("first");
                     cb(Value(), Value());
                 },
                 [out, weak](Callback cb) {
                     out->push_back(weak.expired() ? "second after screen" : "second");
                     cb(Value(), Value());
                 }};
        velm::async::series(steps, [out](const Value&, const Values&) { out->push_back("end"); });
    }
};

TEST_F(Flow, DeferredStepOutlivesTheScreenThatStartedIt) {
    {
        auto screen = std::make_shared<Screen>();
        screen->agent = loop.root()->createChild();
        screen->log = &log;
        screen->enter();
        // Removing the screen's agent does not cancel the pending step. The block then drops the
        // last strong reference, so the second task finds the weak pointer expired.
        screen->agent->remove();
    }
    loop.step();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second after screen", "end"}));
}

TEST_F(Flow, NextTickRunsOnceOnTheNextFrame) {
    int runs = 0;
    velm::nextTick(loop.root(), [&] { ++runs; });
    EXPECT_EQ(runs, 0);
    // Two frames are run to show that the function is not called again after the first.
    loop.run(2);
    EXPECT_EQ(runs, 1);
}

}  // namespace
