// The fixed-step agent.
#include "velm/runtime/stable_agent.h"

namespace velm {

std::shared_ptr<StableAgent> StableAgent::create(std::shared_ptr<host::Agent> parent, double interval) {
    if (!parent) parent = host::rootAgent();
    std::shared_ptr<StableAgent> self(new StableAgent());
    self->parent_ = parent;
    // A zero or negative step would never let the loop in tick end, so it falls back to 0.016.
    self->interval_ = interval > 0 ? interval : 0.016;
    // The listeners hold the agent weakly, so its parent's signals do not keep it alive.
    std::weak_ptr<StableAgent> weak = self;
    self->frameId_ = parent->onFrame.add([weak](double t, double) {
        if (auto s = weak.lock()) s->tick(t);
    });
    self->destroyId_ = parent->onDestroy.add([weak] {
        if (auto s = weak.lock()) s->remove();
    });
    return self;
}

StableAgent::~StableAgent() { remove(); }

void StableAgent::tick(double t) {
    // With a step of 0.016 and t = 0.05 this runs at 0.016, 0.032 and 0.048; the rest waits for a
    // later frame. A listener may call remove, so removed_ is tested before each step.
    while (!removed_ && reached_ + interval_ < t) {
        reached_ += interval_;
        enterFrame.dispatch(reached_, interval_);
        if (scheduler_) scheduler_->frameWithStep(interval_);
    }
}

std::shared_ptr<host::Agent> StableAgent::newAgent() {
    if (!scheduler_) {
        clock_ = std::make_shared<host::ManualClock>();
        scheduler_ = std::make_unique<host::Scheduler>(*clock_, false);
    }
    return scheduler_->root()->createChild();
}

void StableAgent::remove() {
    if (removed_) return;
    // Set before the dispatch, so a destroy listener that calls remove again returns at once.
    removed_ = true;
    if (auto p = parent_.lock()) {
        p->onFrame.remove(frameId_);
        p->onDestroy.remove(destroyId_);
    }
    destroy.dispatch();
    if (scheduler_) scheduler_->root()->remove();
}

}  // namespace velm
