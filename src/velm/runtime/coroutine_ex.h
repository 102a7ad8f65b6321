// `coroutine_ex`: cooperative tasks as C++20 coroutines, with resumers, counted yields and
// signals that tasks wait for.
#pragma once

#include <coroutine>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "host/agent.h"
#include "velm/runtime/value.h"

namespace velm::coroutine_ex {

class TaskState;
using TaskPtr = std::shared_ptr<TaskState>;

/// The return type of a task: `Task work() { ...; auto args = co_await yield(); ... }`. A task
/// does nothing until it is given to `spawn` or `start`.
class Task {
public:
    struct promise_type {
        std::weak_ptr<TaskState> state;
        std::exception_ptr error;
        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Task(Task&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Task& operator=(Task&&) = delete;
    ~Task() {
        if (handle_) handle_.destroy();
    }

private:
    friend TaskPtr spawn(Task task, const Values& args);
    explicit Task(std::coroutine_handle<promise_type> h) : handle_(h) {}
    std::coroutine_handle<promise_type> handle_;
};

/// A running task. It lives while something holds it: the caller, a resumer, a signal it
/// waits for, or the agent that drives it.
class TaskState : public std::enable_shared_from_this<TaskState> {
public:
    ~TaskState();
    TaskState(const TaskState&) = delete;
    TaskState& operator=(const TaskState&) = delete;

    /// Resumes the suspended task with `args` (what its `yield` returns) and runs it to its next
    /// suspension. A resume that the task's current wait does not accept counts for that wait
    /// and leaves it suspended. False once the task has ended. An error the task raised is
    /// raised here.
    bool resume(const Values& args = {});
    bool isDead() const { return done_; }

    // ---- what the awaiters use
    std::coroutine_handle<> handle;
    /// While set, a resume first asks it; false keeps the task suspended.
    std::function<bool()> gate;
    Values lastArgs;

private:
    friend TaskPtr spawn(Task task, const Values& args);
    TaskState() = default;
    std::coroutine_handle<Task::promise_type> own_;
    bool done_ = false;
    bool running_ = false;
};

/// Starts a task: it runs at once until it first suspends (`args` are the resume arguments of
/// that first run). Returns it, or a dead task when it ran to its end.
TaskPtr spawn(Task task, const Values& args = {});

/// The task running now, or null outside any task.
TaskPtr current();

/// Inside a task: a function that resumes this task with the values it is given. Outside any
/// task it raises "Cannot yield main coroutine thread.".
std::function<void(const Values&)> resumer();

/// `co_await yield()`: suspends the task until it is resumed; gives the resume's values.
struct YieldAwaiter {
    TaskState* state = nullptr;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) noexcept {}
    Values await_resume() const { return state ? state->lastArgs : Values{}; }
};
YieldAwaiter yield();

/// `co_await yieldForCount(c)`: suspends the task c times in a row (each resume counts one);
/// nothing for c of 0 or less.
struct CountAwaiter {
    int count = 0;
    bool await_ready() const noexcept { return count <= 0; }
    void await_suspend(std::coroutine_handle<>);
    void await_resume() const noexcept {}
};
CountAwaiter yieldForCount(int c);

/// `co_await until(test)`: stays suspended, however often resumed, until `test` answers true at
/// a resume (it is asked at every resume, so it may also do the waiting's work).
struct UntilAwaiter {
    std::function<bool()> test;
    bool await_ready() const { return test && test(); }
    void await_suspend(std::coroutine_handle<>);
    void await_resume() const noexcept {}
};
UntilAwaiter until(std::function<bool()> test);

/// A signal that tasks wait for. Only a notification ends a wait; other resumes of a waiting
/// task leave it waiting.
class Sign : public std::enable_shared_from_this<Sign> {
public:
    struct WaitAwaiter {
        std::shared_ptr<Sign> sign;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<>);
        void await_resume() const noexcept {}
    };
    /// `co_await sign->waitFor()`: the task joins the waiters and suspends.
    WaitAwaiter waitFor() { return {shared_from_this()}; }
    /// One waiter (the longest waiting) is resumed with the values; nothing without waiters.
    void notify(const Values& args = {});
    /// Every waiter of this moment is resumed with the values; waiters that join meanwhile wait
    /// for the next notification.
    void notifyAll(const Values& args = {});
    /// The same as notifyAll without values.
    void operator()() { notifyAll(); }
    std::size_t waiting() const { return waiters_.size(); }

private:
    struct Waiter {
        TaskPtr task;
        std::shared_ptr<bool> released;
    };
    std::vector<Waiter> waiters_;
    void release(Waiter& w, const Values& args);
};
std::shared_ptr<Sign> newSign();

/// Runs a task driven by the agent's frames: it starts at once and is resumed on every frame of
/// the agent until it ends (or the agent does).
TaskPtr start(const std::shared_ptr<host::Agent>& agent, Task task);

}  // namespace velm::coroutine_ex
