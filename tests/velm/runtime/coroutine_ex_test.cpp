// Cooperative tasks: resumers inside and outside tasks, counted yields, signals and notify /
// notifyAll, frame-driven tasks and errors raised by a task.
#include "velm/runtime/coroutine_ex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace co = velm::coroutine_ex;
using velm::Value;
using velm::Values;

TEST(CoroutineEx, ResumerOutsideATaskRaises) {
    try {
        // A resumer belongs to the task that is running when it is requested, so asking for one
        // outside any task is an error.
        co::resumer();
        FAIL() << "no error";
    } catch (const velm::Error& e) {
        EXPECT_STREQ(e.what(), "Cannot yield main coroutine thread.");
    }
}

TEST(CoroutineEx, AResumerResumesItsTaskWithTheGivenValues) {
    std::function<void(const Values&)> resume;
    std::vector<std::string> log;
    // The coroutine reads its captures through the lambda object, not through a copy in its own
    // frame. Keeping the lambda in a named local lets it outlive the task; spawning from a
    // temporary lambda would leave dangling captures. The other tests here follow the same
    // pattern.
    auto body = [&]() -> co::Task {
        resume = co::resumer();
        log.push_back("waiting");
        // The values given to the resumer become the result of this co_await. The second yield
        // below takes none and ignores its result.
        Values got = co_await co::yield();
        log.push_back("got " + got.at(0).asString());
        co_await co::yield();
        log.push_back("end");
    };
    // spawn runs the body at once up to its first yield, so resume has been assigned by the time
    // it returns.
    auto task = co::spawn(body());
    EXPECT_EQ(log, (std::vector<std::string>{"waiting"}));
    resume({Value("x")});
    EXPECT_EQ(log.back(), "got x");
    EXPECT_FALSE(task->isDead());
    resume({});
    EXPECT_TRUE(task->isDead());
    // Resuming a finished task returns false and raises nothing.
    EXPECT_FALSE(task->resume());  // a dead task stays dead
}

TEST(CoroutineEx, YieldForCountTakesThatManyResumes) {
    int passed = 0;
    auto body = [&]() -> co::Task {
        co_await co::yieldForCount(3);
        ++passed;
        co_await co::yieldForCount(0);  // no suspension at all
        ++passed;
    };
    auto task = co::spawn(body());
    task->resume();
    task->resume();
    EXPECT_EQ(passed, 0);
    // The third resume satisfies the count of 3. A count of 0 then does not suspend, so the same
    // resume carries the task to its end and passed goes from 0 to 2.
    task->resume();
    EXPECT_EQ(passed, 2);
    EXPECT_TRUE(task->isDead());
}

TEST(CoroutineEx, NotifyWakesOneWaiterAndNotifyAllEveryWaiterOnce) {
    auto sign = co::newSign();
    std::vector<std::string> log;
    // The name is taken by value so that it lives in the coroutine's frame and not in the caller's
    // temporary. Each waiter waits twice, which shows whether one notification can wake it more
    // than once.
    auto waiter = [&](std::string name) -> co::Task {
        co_await sign->waitFor();
        log.push_back(name);
        co_await sign->waitFor();
        log.push_back(name + " again");
    };
    sign->notify();  // nobody waits: nothing happens
    sign->notifyAll();
    auto a = co::spawn(waiter("a"));
    auto b = co::spawn(waiter("b"));
    auto c = co::spawn(waiter("c"));
    EXPECT_EQ(sign->waiting(), 3u);

    // Only a notification ends a wait.
    a->resume({Value(1)});
    EXPECT_TRUE(log.empty());

    // Wakes the longest waiter, a, which logs and then waits again behind b and c, so the count
    // remains 3.
    sign->notify();
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    EXPECT_EQ(sign->waiting(), 3u);  // b, c, and a waiting again
    // Wakes those waiting at the time of the call, in order. b and c start their second wait
    // during it but are not woken again, otherwise the call would also log "b again" and "c
    // again".
    sign->notifyAll();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "a again"}));
    (*sign)();
    // Calling the sign itself works like notifyAll: both remaining waiters finish, which brings
    // the log from 4 entries to 6.
    EXPECT_EQ(log.size(), 6u);
    EXPECT_TRUE(a->isDead() && b->isDead() && c->isDead());
    EXPECT_EQ(sign->waiting(), 0u);
}

TEST(CoroutineEx, FrameDrivenTaskRunsOncePerFrameUntilItEnds) {
    host::ManualLoop loop;
    auto agent = loop.root()->createChild();
    int frames = 0;
    bool ready = false;
    auto body = [&]() -> co::Task {
        for (int i = 0; i < 3; ++i) {
            ++frames;
            co_await co::yield();
        }
        // The condition is tested again as frames pass, so the task goes on in the frame after
        // ready is set, without any explicit resume.
        co_await co::until([&] { return ready; });
        frames = 100;
    };
    auto task = co::start(agent, body());
    EXPECT_EQ(frames, 1);  // started at once
    loop.run(2);
    EXPECT_EQ(frames, 3);
    // The first of these frames ends the third yield and enters until(); the others find ready
    // still false.
    loop.run(5);
    EXPECT_EQ(frames, 3);  // waiting for its test
    ready = true;
    loop.step();
    EXPECT_EQ(frames, 100);
    EXPECT_TRUE(task->isDead());

    // A task ends with its agent.
    auto endless = [&]() -> co::Task {
        for (;;) co_await co::yield();
    };
    auto other = co::start(agent, endless());
    // With the agent removed and the last handle dropped, the following frames must not touch the
    // task. There is no value to check: a resume of freed memory would show as a crash or a
    // sanitizer report.
    agent->remove();
    other.reset();
    loop.run(2);
}

TEST(CoroutineEx, AnErrorInATaskReachesWhoeverResumedIt) {
    auto body = []() -> co::Task {
        co_await co::yield();
        throw velm::Error("broken step");
    };
    auto task = co::spawn(body());
    // The error comes out of resume(), not out of spawn(), because the body had stopped at its
    // yield before the throw. A task that raised is dead and cannot be continued.
    EXPECT_THROW(task->resume(), velm::Error);
    EXPECT_TRUE(task->isDead());
}

}  // namespace
