// Runtime agents: the tree of schedulers that owns every timer and per-frame listener.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "host/clock.h"
#include "host/signal.h"

namespace host {

class Scheduler;

using TimerId = std::uint64_t;

/// A runtime agent. Its time runs at its own rate (times its parents' rates) and stands still
/// while it or an ancestor is paused. Removing an agent cancels its timers and listeners,
/// removes its children first and then fires `onDestroy`.
class Agent : public std::enable_shared_from_this<Agent> {
    struct Timer {
        TimerId id;
        double due;
        double interval;  // 0 for a one-shot timer
        std::uint64_t seq;
        std::shared_ptr<std::function<void()>> fn;
    };

    // What every frame's walk reads and writes comes first, next to the frame listeners.
    double time_ = 0;
    double step_ = 0;
    double rate_ = 1;
    bool paused_ = false;
    bool removed_ = false;
    std::vector<std::shared_ptr<Agent>> children_;
    std::vector<Timer> timers_;

public:
    /// Per-frame event: (agent time, agent step), both in seconds.
    Signal<double, double> onFrame;
    /// Fired once when the agent is removed.
    Signal<> onDestroy;

    ~Agent();
    Agent(const Agent&) = delete;
    Agent& operator=(const Agent&) = delete;

    /// A new child agent; it lives until it or an ancestor is removed.
    std::shared_ptr<Agent> createChild();

    double time() const { return time_; }
    double timeRate() const { return rate_; }
    void setTimeRate(double rate) { rate_ = rate; }

    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }
    /// Paused itself or through an ancestor.
    bool isStopped() const;

    /// Runs `fn` once when the agent's time has passed `delay` seconds (0: on the next frame).
    TimerId setTimeout(std::function<void()> fn, double delay = 0);
    /// Runs `fn` every `interval` seconds of agent time until cancelled.
    TimerId setInterval(std::function<void()> fn, double interval);
    /// Cancels a timer; false when it already ran out or was cancelled.
    bool cancelTimer(TimerId id);
    bool hasTimer(TimerId id) const;

    /// Runs `fn` once, with no arguments, on the next frame of this agent.
    ListenerId nextTick(std::function<void()> fn);

    /// Removes the agent (and its subtree); safe from inside its own callbacks.
    void remove();
    bool isRemoved() const { return removed_; }

    Agent* parent() const { return parent_; }
    Scheduler& scheduler() const { return *scheduler_; }
    std::size_t childCount() const { return children_.size(); }

private:
    friend class Scheduler;

    /// A timer found due in a frame, before any timer of the frame runs.
    struct DueTimer {
        std::weak_ptr<Agent> agent;
        TimerId id;
        double due;
        std::uint64_t seq;
    };

    /// Lets only the scheduler and createChild make agents (through make_shared).
    struct Key {
        explicit Key() = default;
    };

    /// Advances the subtree's times by `dt`, adds the timers then due to `due` and the running
    /// agents, parents before children, to `running` (each null inside a paused subtree, whose
    /// timers do not fire and whose listeners do not run).
    void advance(double dt, std::vector<DueTimer>* due, std::vector<Agent*>* running);
    /// Adds the running (unpaused) children of the subtree, parents before children.
    void collectRunning(std::vector<Agent*>& order);

    Scheduler* scheduler_;
    Agent* parent_;

public:
    Agent(Key, Scheduler* scheduler, Agent* parent);
};

/// The frame loop's scheduler: owns the root agent and runs one frame at a time.
/// Order in a frame: every agent's time advances; due timers run (by due time, then creation);
/// then per-frame listeners, parents before children, each agent's in order of addition.
class Scheduler {
public:
    /// `makeCurrent`: becomes `Scheduler::current()` until destroyed (false for nested schedulers).
    explicit Scheduler(const Clock& clock, bool makeCurrent = true);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /// The scheduler the program runs on (the last one created that still lives).
    static Scheduler* current();

    const std::shared_ptr<Agent>& root() const { return root_; }
    const Clock& clock() const { return clock_; }

    /// Runs one frame with the time elapsed on the clock since the last frame.
    void frame();
    /// Runs one frame as if `dt` seconds had passed, whatever the clock says.
    void frameWithStep(double dt);
    /// Number of frames run so far.
    std::uint64_t frameCount() const { return frames_; }
    double lastStep() const { return lastStep_; }

private:
    friend class Agent;
    std::uint64_t nextSeq() { return ++seq_; }

    /// The frame listeners' walk of one frame; frames run from inside a callback nest.
    struct Walk {
        const std::vector<Agent*>* order;
        std::vector<std::shared_ptr<Agent>> kept;  // agents of `order` removed during the walk
    };
    /// Keeps a removed agent alive while a walk in progress still lists it.
    void keepWhileWalked(const std::shared_ptr<Agent>& agent);

    const Clock& clock_;
    std::shared_ptr<Agent> root_;
    Scheduler* previous_;
    double lastTime_;
    double lastStep_ = 0;
    std::uint64_t frames_ = 0;
    std::uint64_t seq_ = 0;
    // Kept between frames so that a frame allocates nothing for its walks.
    std::vector<Agent::DueTimer> due_;
    std::vector<Agent*> order_;
    std::vector<Walk> walks_;  // the walks in progress, outermost first
};

/// The root agent of the current scheduler.
std::shared_ptr<Agent> rootAgent();

/// Runs frames on a manual clock: the tests' frame loop. (The game's fixed-step mode runs its own
/// scheduler on a ManualClock, advanced by main.cpp once per window frame.)
class ManualLoop {
public:
    ManualLoop() : scheduler_(clock_) {}
    Scheduler& scheduler() { return scheduler_; }
    ManualClock& clock() { return clock_; }
    const std::shared_ptr<Agent>& root() { return scheduler_.root(); }
    /// Advances the clock by `dt` and runs one frame.
    void step(double dt = 1.0 / 60) {
        clock_.advance(dt);
        scheduler_.frame();
    }
    void run(int frames, double dt = 1.0 / 60) {
        for (int i = 0; i < frames; ++i) step(dt);
    }

private:
    ManualClock clock_;
    Scheduler scheduler_;
};

}  // namespace host
