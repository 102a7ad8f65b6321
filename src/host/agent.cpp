// Runtime agents and the frame scheduler.
#include "host/agent.h"

#include <algorithm>
#include <cassert>
#include <ctime>

namespace host {

namespace {
Scheduler* g_current = nullptr;
TimerId g_lastTimer = 0;
// Sums of frame steps drift by a few ulps; a timer due within this margin counts as due.
constexpr double kEps = 1e-9;
}  // namespace

double epochSeconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

namespace {
double cpuSeconds(clockid_t clock) {
    timespec t{};
    ::clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
}  // namespace

double threadCpuSeconds() { return cpuSeconds(CLOCK_THREAD_CPUTIME_ID); }
double processCpuSeconds() { return cpuSeconds(CLOCK_PROCESS_CPUTIME_ID); }

Agent::Agent(Key, Scheduler* scheduler, Agent* parent) : scheduler_(scheduler), parent_(parent) {}

Agent::~Agent() = default;

std::shared_ptr<Agent> Agent::createChild() {
    auto child = std::make_shared<Agent>(Key{}, scheduler_, this);
    if (removed_) {
        child->removed_ = true;  // a child of a removed agent never runs
        return child;
    }
    children_.push_back(child);
    return child;
}

bool Agent::isStopped() const {
    for (const Agent* a = this; a; a = a->parent_)
        if (a->paused_) return true;
    return false;
}

TimerId Agent::setTimeout(std::function<void()> fn, double delay) {
    TimerId id = ++g_lastTimer;
    if (removed_) return id;
    timers_.push_back(Timer{id, time_ + std::max(0.0, delay), 0, scheduler_->nextSeq(),
                            std::make_shared<std::function<void()>>(std::move(fn))});
    return id;
}

TimerId Agent::setInterval(std::function<void()> fn, double interval) {
    TimerId id = ++g_lastTimer;
    if (removed_) return id;
    // An interval of 0 would fire without end inside one frame; it fires once per frame instead.
    double iv = interval > 0 ? interval : 1e-9;
    timers_.push_back(Timer{id, time_ + iv, iv, scheduler_->nextSeq(),
                            std::make_shared<std::function<void()>>(std::move(fn))});
    return id;
}

bool Agent::cancelTimer(TimerId id) {
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
        if (it->id == id) {
            timers_.erase(it);
            return true;
        }
    }
    return false;
}

bool Agent::hasTimer(TimerId id) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.id == id; });
}

ListenerId Agent::nextTick(std::function<void()> fn) {
    auto id = std::make_shared<ListenerId>(0);
    std::weak_ptr<Agent> weak = weak_from_this();
    *id = onFrame.add([weak, id, fn = std::move(fn)](double, double) {
        if (auto self = weak.lock()) self->onFrame.remove(*id);
        fn();
    });
    return *id;
}

void Agent::remove() {
    if (removed_) return;
    removed_ = true;
    auto keep = shared_from_this();  // stays alive until the end of this call
    if (!scheduler_->walks_.empty()) scheduler_->keepWhileWalked(keep);
    timers_.clear();
    onFrame.clear();
    auto children = children_;
    for (auto& c : children) c->remove();
    children_.clear();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), keep), sib.end());
    }
    onDestroy.dispatch();
    onDestroy.clear();
}

void Agent::advance(double dt, std::vector<DueTimer>* due, std::vector<Agent*>* running) {
    const double childDt = paused_ ? 0 : dt * rate_;
    step_ = childDt;
    time_ += step_;
    if (paused_) {  // a paused subtree neither ticks nor fires timers
        due = nullptr;
        running = nullptr;
    }
    if (running) running->push_back(this);
    if (due) {
        for (auto& t : timers_)
            if (t.due <= time_ + kEps) due->push_back(DueTimer{weak_from_this(), t.id, t.due, t.seq});
    }
    // No callback runs while times advance, so the children cannot change under the walk.
    for (auto& c : children_) c->advance(childDt, due, running);
}

void Agent::collectRunning(std::vector<Agent*>& order) {
    for (auto& c : children_) {
        if (c->paused_) continue;
        order.push_back(c.get());
        c->collectRunning(order);
    }
}

Scheduler::Scheduler(const Clock& clock, bool makeCurrent)
    : clock_(clock),
      root_(std::make_shared<Agent>(Agent::Key{}, this, nullptr)),
      previous_(g_current),
      lastTime_(clock.now()) {
    if (makeCurrent) g_current = this;
}

Scheduler::~Scheduler() {
    root_->remove();
    if (g_current == this) g_current = previous_;
}

Scheduler* Scheduler::current() { return g_current; }

std::shared_ptr<Agent> rootAgent() {
    assert(g_current && "no Scheduler exists: create a host::Scheduler (or ManualLoop) first");
    return g_current->root();
}

void Scheduler::frame() {
    double t = clock_.now();
    double dt = std::max(0.0, t - lastTime_);
    lastTime_ = t;
    frameWithStep(dt);
}

void Scheduler::keepWhileWalked(const std::shared_ptr<Agent>& agent) {
    // The outermost walk that lists the agent is the last to end.
    for (auto& walk : walks_) {
        if (std::find(walk.order->begin(), walk.order->end(), agent.get()) != walk.order->end()) {
            walk.kept.push_back(agent);
            return;
        }
    }
}

void Scheduler::frameWithStep(double dt) {
    ++frames_;
    lastStep_ = dt;
    // The walks' lists are taken out of the scheduler for the frame, so that a frame run from
    // inside a callback works on lists of its own.
    std::vector<Agent::DueTimer> due = std::move(due_);
    std::vector<Agent*> order = std::move(order_);
    due.clear();
    order.clear();
    root_->advance(dt, &due, &order);

    // Due timers, over the whole tree, by due time and then by creation.
    std::stable_sort(due.begin(), due.end(), [](const Agent::DueTimer& a, const Agent::DueTimer& b) {
        if (a.due != b.due) return a.due < b.due;
        return a.seq < b.seq;
    });
    bool ran = false;
    for (auto& timer : due) {
        auto agent = timer.agent.lock();
        if (!agent || agent->removed_) continue;
        auto it = std::find_if(agent->timers_.begin(), agent->timers_.end(),
                               [&](const Agent::Timer& t) { return t.id == timer.id; });
        if (it == agent->timers_.end()) continue;  // cancelled by an earlier timer
        auto fn = it->fn;
        if (it->interval > 0) {
            // Catch up at most to the present: one call per frame, the next due time stays on grid.
            while (it->due <= agent->time_ + kEps) it->due += it->interval;
        } else {
            agent->timers_.erase(it);
        }
        ran = true;
        (*fn)();
    }
    due.clear();
    due_ = std::move(due);

    // Per-frame listeners, parents before children, of the tree as the timers left it: the walk
    // that advanced the times listed it already unless a timer ran.
    if (ran) {
        order.clear();
        if (!root_->paused_) {
            order.push_back(root_.get());
            root_->collectRunning(order);
        }
    }
    // The list holds the agents by address: one removed during the walk is kept alive by the walk
    // until the walk ends, and skipped.
    walks_.push_back(Walk{&order, {}});
    struct EndWalk {
        std::vector<Walk>& walks;
        ~EndWalk() {
            // The kept agents go once the walk is off the list: their ends may remove others.
            auto kept = std::move(walks.back().kept);
            walks.pop_back();
        }
    } endWalk{walks_};
    for (Agent* agent : order) {
        if (agent->removed_) continue;
        agent->onFrame.dispatch(agent->time_, agent->step_);
    }
    order.clear();
    order_ = std::move(order);
}

}  // namespace host
