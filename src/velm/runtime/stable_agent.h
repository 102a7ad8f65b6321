// An agent that ticks at a fixed step of its parent's clock, however long the real frames are.
#pragma once

#include <memory>

#include "host/agent.h"

namespace velm {

class StableAgent : public std::enable_shared_from_this<StableAgent> {
public:
    /// (time reached, interval) once for every whole step the parent's clock has passed.
    host::Signal<double, double> enterFrame;
    host::Signal<> destroy;

    /// A fixed-step agent on `parent` (default the root agent) with step `interval` (0.016 s).
    static std::shared_ptr<StableAgent> create(std::shared_ptr<host::Agent> parent = nullptr,
                                               double interval = 0.016);
    ~StableAgent();

    /// A runtime agent that runs at this agent's fixed step: its frames come from `enterFrame`.
    std::shared_ptr<host::Agent> newAgent();
    /// Stops ticking and takes the listeners off the parent.
    void remove();
    double timeReached() const { return reached_; }
    double interval() const { return interval_; }

private:
    StableAgent() = default;
    void tick(double t);

    std::weak_ptr<host::Agent> parent_;
    host::ListenerId frameId_ = 0, destroyId_ = 0;
    double interval_ = 0.016;
    double reached_ = 0;
    bool removed_ = false;
    std::shared_ptr<host::ManualClock> clock_;
    std::unique_ptr<host::Scheduler> scheduler_;
};

}  // namespace velm
