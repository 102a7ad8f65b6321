// Tweens on the per-frame event of a runtime agent.
#include "velm/runtime/transition.h"

#include <atomic>
#include <cassert>
#include <utility>

namespace velm::transition {

void Transition::cancel() {
    // The flag goes up before the listener is removed, so a repeated call returns here and the
    // per-frame listener, which tests the same flag, does no more work even if it is entered
    // again.
    if (cancelled_) return;
    cancelled_ = true;
    // The agent is held weakly; once it is gone there is no event left to remove the listener
    // from, and setting the flag is enough.
    if (auto agent = agent_.lock()) agent->onFrame.remove(listener_);
}

namespace {
// Relaxed ordering is enough because the counter is only a number: no other data is published
// through it.
std::atomic<std::size_t> liveTransitions{0};
}  // namespace

Transition::Transition() { liveTransitions.fetch_add(1, std::memory_order_relaxed); }
Transition::~Transition() { liveTransitions.fetch_sub(1, std::memory_order_relaxed); }
std::size_t Transition::liveCount() { return liveTransitions.load(std::memory_order_relaxed); }

// `rtAgent` must not be null, as it is dereferenced for its event below.
Handle startTransition(const std::shared_ptr<host::Agent>& rtAgent, Worker worker) {
    assert(rtAgent && "startTransition needs an agent");
    // The constructor is private and open to this friend only, so std::make_shared could not reach
    // it.
    Handle h(new Transition());
    h->worker_ = std::move(worker);
    // Kept as a weak reference: the agent's event holds the listener and the listener holds the
    // handle, so a strong reference back would close an ownership cycle.
    h->agent_ = rtAgent;
    // The listener owns the handle: a tween runs on even when the caller drops its handle, and
    // ends with the listener (cancel, or the agent's removal).
    h->listener_ = rtAgent->onFrame.add([h](double time, double step) {
        if (!h->cancelled_ && h->worker_) h->worker_(time, step);
    });
    return h;
}

// Weighting both ends makes x = 1 give exactly b for finite ends, which a + x * (b - a) can miss
// by rounding. With a = 10, b = 20 and x = 0.25 the result is 7.5 + 5 = 12.5.
double linearInter(double a, double b, double x) { return a * (1 - x) + b * x; }

Interpolator interManager(std::function<double(double)> func, double ratio) {
    return [func = std::move(func), ratio](double a, double b, double x) {
        // The ratio scales progress before `func` sees it, so a ratio other than 1 moves the end
        // point too: with no `func`, ratio 0.5, a = 10 and b = 20, the tween ends on 15.
        double y = x * ratio;
        return a + (func ? func(y) : y) * (b - a);
    };
}

Member field(double& value) {
    double* p = &value;
    return Member{[p] { return *p; }, [p](double v) { *p = v; }};
}

Member field(std::function<double()> get, std::function<void(double)> set) {
    return Member{std::move(get), std::move(set)};
}

// The empty getter is what isSetter() tests, and it makes interpolationTransition take both ends
// from the caller.
Member setter(std::function<void(double)> set) { return Member{{}, std::move(set)}; }

namespace {

// Runs `step(progress, time, dt)` each frame from the start time of the agent; at progress 1 or
// more it cancels, runs the step with exactly 1 and calls back. A duration of 0 or less has no
// meaningful quotient and ends on the first frame.
Handle timed(const std::shared_ptr<host::Agent>& rtAgent, double duration, PeriodWork step,
             Callback callback) {
    // Taken when the tween is created, not on its first frame. With start 5 and duration 2, a
    // frame at time 6 has progress 0.5 and one at 7.3 is the last.
    double start = rtAgent->time();
    // The worker has to exist before its handle does, so it captures this shared cell, which is
    // filled in after startTransition returns. The cell is weak because the Transition owns the
    // worker, and a strong reference would make it own itself.
    auto self = std::make_shared<std::weak_ptr<Transition>>();
    Handle h = startTransition(rtAgent, [self, start, duration, step = std::move(step),
                                         callback = std::move(callback)](double time, double dt) {
        double progress = duration > 0 ? (time - start) / duration : 1;
        if (progress < 1) {
            step(progress, time, dt);
            return;
        }
        // This local reference keeps the Transition, and the step and callback stored in its
        // worker, alive until both have run, even when cancelling drops the listener's reference.
        Handle handle = self->lock();
        // Cancelled before the last step, so the callback sees a finished handle and an exception
        // from either call leaves no tween running.
        if (handle) handle->cancel();
        step(1, time, dt);
        if (callback) callback(handle);
    });
    *self = h;
    return h;
}

}  // namespace

Handle interpolationTransition(const std::shared_ptr<host::Agent>& rtAgent, double time, Fields fields,
                               Interpolator inter, Callback callback) {
    // The ends are fixed here once, so later changes to the field by others do not shift the
    // tween; the getter is not needed after that.
    struct Resolved {
        std::function<void(double)> set;
        double from;
        double to;
    };
    std::vector<Resolved> members;
    members.reserve(fields.size());
    for (auto& f : fields) {
        if (f.member.isSetter()) {
            assert(f.from && f.to && "a setter member needs both from and to");
            // Where assertions are compiled out, an end missing from a setter member counts as 0.
            members.push_back({std::move(f.member.set), f.from.value_or(0), f.to.value_or(0)});
        } else {
            // Read once for both ends: a field at 3 with only `to` = 10 runs from 3 to 10, and
            // with neither end given it is held at 3.
            double now = f.member.get();
            members.push_back({std::move(f.member.set), f.from.value_or(now), f.to.value_or(now)});
        }
    }
    // An empty std::function would throw when called, so passing an empty interpolator selects the
    // linear one.
    if (!inter) inter = linearInter;
    return timed(
        rtAgent, time,
        [members = std::move(members), inter = std::move(inter)](double progress, double, double) {
            for (auto& m : members) m.set(inter(m.from, m.to, progress));
        },
        std::move(callback));
}

// `work` is called without an emptiness check and must be callable; `callback` may be empty.
Handle timePeriod(const std::shared_ptr<host::Agent>& rtAgent, double time, PeriodWork work,
                  Callback callback) {
    return timed(rtAgent, time, std::move(work), std::move(callback));
}

Handle change(const std::shared_ptr<host::Agent>& rtAgent, double time, Member attr,
              std::optional<double> from, std::optional<double> to, Callback callback, Interpolator inter) {
    Fields fields;
    fields.push_back({std::move(attr), from, to});
    return interpolationTransition(rtAgent, time, std::move(fields), std::move(inter), std::move(callback));
}

Handle move(const std::shared_ptr<host::Agent>& rtAgent, Position target, double time,
            std::optional<double> x0, std::optional<double> y0, std::optional<double> x1,
            std::optional<double> y1, Callback callback) {
    Fields fields;
    // Within a step x is written before y. A target reached through setPosition therefore gets two
    // calls each frame, the first with the new x and the old y.
    fields.push_back({std::move(target.x), x0, x1});
    fields.push_back({std::move(target.y), y0, y1});
    return interpolationTransition(rtAgent, time, std::move(fields), linearInter, std::move(callback));
}

Handle moveTo(const std::shared_ptr<host::Agent>& rtAgent, Position target, double time,
              std::optional<double> x1, std::optional<double> y1, Callback callback) {
    // The absent start values make interpolationTransition read the current position when the
    // tween is created.
    return move(rtAgent, std::move(target), time, std::nullopt, std::nullopt, x1, y1, std::move(callback));
}

Handle start(const std::shared_ptr<host::Agent>& rtAgent, std::function<void()> step) {
    auto self = std::make_shared<std::weak_ptr<Transition>>();
    Handle h = startTransition(rtAgent, [step = std::move(step), self](double, double) {
        if (auto t = self->lock()) t->cancel();
        if (step) step();
    });
    *self = h;
    return h;
}

Handle popup(const std::shared_ptr<host::Agent>& rtAgent, Member scale, double time, bool backwards,
             Callback callback) {
    // Back-out: overshoots by about 10 % near the end and settles on 1.
    auto backOut = [](double x) {
        constexpr double s = 1.70158;
        // The ends are returned as constants, so rounding in the polynomial cannot leave the scale
        // slightly off 0 or 1. In between, x = 0.5 gives t = -0.5 and a result of about 1.088,
        // already past the target.
        if (x <= 0) return 0.0;
        if (x >= 1) return 1.0;
        double t = x - 1;
        return t * t * ((s + 1) * t + s) + 1;
    };
    Interpolator inter = [backOut, backwards](double a, double b, double x) {
        // Running backwards mirrors the progress, not the ends: x = 0 evaluates the curve at 1 and
        // x = 1 at 0, so the overshoot comes near the beginning.
        return a + backOut(backwards ? 1 - x : x) * (b - a);
    };
    // Both ends are given explicitly, so `scale` may be a setter member as well as a field.
    Fields fields{{std::move(scale), 0.0, 1.0}};
    return interpolationTransition(rtAgent, time, std::move(fields), std::move(inter), std::move(callback));
}

}  // namespace velm::transition
