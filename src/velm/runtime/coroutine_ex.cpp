// Cooperative tasks: resuming, the running task, counted and tested waits, signals.
#include "velm/runtime/coroutine_ex.h"

#include <algorithm>

#include "velm/runtime/context.h"

namespace velm::coroutine_ex {

namespace {

/// The tasks being run, innermost last (a task may resume another).
struct RunningTasks {
    // Runs C++20 coroutines as cooperative tasks. spawn moves the handle into a shared TaskState,
    // and resume drives it one step while it sits on a per-context stack, where current() and the
    // awaiters find it. Counted, tested and signal waits install a gate that later resumes must
    // pass. start ties resume to an agent's frames.
    std::vector<TaskState*> stack;
};
std::vector<TaskState*>& running() { return context().states.get<RunningTasks>().stack; }

}  // namespace

TaskState::~TaskState() {
    if (own_) own_.destroy();
}

bool TaskState::resume(const Values& args) {
    if (done_) return false;
    if (running_) throw Error("cannot resume non-suspended coroutine");
    // Stored before the gate is asked, so even a rejected resume replaces the values.
    lastArgs = args;
    if (gate) {
        // True here means the task is still alive, not that it ran.
        if (!gate()) return true;
        // Cleared before the body runs, since the body may install the gate of its next wait.
        gate = nullptr;
    }
    // The body may drop the last outside reference to this task; Pop and the code below still need
    // it.
    auto keep = shared_from_this();
    running_ = true;
    running().push_back(this);
    struct Pop {
        TaskState* self;
        ~Pop() {
            running().pop_back();
            self->running_ = false;
        }
    } pop{this};
    own_.resume();
    if (own_.done()) {
        done_ = true;
        // Copied out first, because destroying the coroutine frees its promise.
        std::exception_ptr error = own_.promise().error;
        own_.destroy();
        own_ = {};
        handle = {};
        if (error) std::rethrow_exception(error);
    }
    return true;
}

TaskPtr spawn(Task task, const Values& args) {
    TaskPtr state(new TaskState());
    state->own_ = std::exchange(task.handle_, {});
    state->handle = state->own_;
    state->own_.promise().state = state;
    state->resume(args);
    return state;
}

TaskPtr current() {
    auto& stack = running();
    return stack.empty() ? nullptr : stack.back()->shared_from_this();
}

std::function<void(const Values&)> resumer() {
    TaskPtr task = current();
    if (!task) throw Error("Cannot yield main coroutine thread.");
    return [task](const Values& args) { task->resume(args); };
}

YieldAwaiter yield() {
    auto& stack = running();
    return YieldAwaiter{stack.empty() ? nullptr : stack.back()};
}

void CountAwaiter::await_suspend(std::coroutine_handle<>) {
    // With a count of 3, two resumes leave 2 and 1 and are rejected; the third reaches 0 and
    // passes.
    if (TaskPtr task = current()) task->gate = [left = std::make_shared<int>(count)] { return --*left <= 0; };
}
CountAwaiter yieldForCount(int c) { return CountAwaiter{c}; }

void UntilAwaiter::await_suspend(std::coroutine_handle<>) {
    if (TaskPtr task = current()) task->gate = test;
}
UntilAwaiter until(std::function<bool()> test) { return UntilAwaiter{std::move(test)}; }

void Sign::WaitAwaiter::await_suspend(std::coroutine_handle<>) {
    TaskPtr task = current();
    if (!task) return;
    auto released = std::make_shared<bool>(false);
    task->gate = [released] { return *released; };
    sign->waiters_.push_back({task, released});
}

void Sign::release(Waiter& w, const Values& args) {
    *w.released = true;
    w.task->resume(args);
}

void Sign::notify(const Values& args) {
    if (waiters_.empty()) return;
    Waiter w = waiters_.front();
    // Removed before the resume, because the task may wait on this signal again and append to the
    // list.
    waiters_.erase(waiters_.begin());
    auto keep = shared_from_this();
    release(w, args);
}

void Sign::notifyAll(const Values& args) {
    std::vector<Waiter> taken;
    taken.swap(waiters_);
    auto keep = shared_from_this();
    for (auto& w : taken) release(w, args);
}

std::shared_ptr<Sign> newSign() { return std::make_shared<Sign>(); }

TaskPtr start(const std::shared_ptr<host::Agent>& agent, Task task) {
    TaskPtr state = spawn(std::move(task));
    if (state->isDead()) return state;
    // The listener needs its own id to remove itself, but add returns it only after the lambda is
    // built, hence the shared cell.
    auto id = std::make_shared<host::ListenerId>(0);
    // Held weakly so that the agent's own listener does not keep the agent alive.
    std::weak_ptr<host::Agent> weakAgent = agent;
    *id = agent->onFrame.add([state, id, weakAgent](double, double) {
        if (!state->resume() || state->isDead())
            if (auto a = weakAgent.lock()) a->onFrame.remove(*id);
    });
    return state;
}

}  // namespace velm::coroutine_ex
