// Tweens: per-frame workers, timed periods and interpolations of fields and setters on an agent.
#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "host/agent.h"

namespace velm::transition {

class Transition;
/// A tween handle; the running tween holds it too, so the caller may drop it.
using Handle = std::shared_ptr<Transition>;
/// Per-frame worker: (frame time, frame step) in the agent's seconds.
using Worker = std::function<void(double time, double step)>;
/// Called once at the end with the handle, which is already cancelled.
using Callback = std::function<void(const Handle&)>;
/// (a, b, x): the value at progress x between a and b.
using Interpolator = std::function<double(double a, double b, double x)>;
/// (progress, frame time, frame step).
using PeriodWork = std::function<void(double progress, double time, double step)>;

/// The handle of a tween: its worker on the per-frame event of its agent.
class Transition : public std::enable_shared_from_this<Transition> {
public:
    static constexpr std::string_view name = "transition.Transition";

    /// Takes the worker off the agent's per-frame event; no last step and no callback follow.
    /// Cancelling again, or after the end, does nothing.
    void cancel();
    bool isCancelled() const { return cancelled_; }

    const Worker& worker() const { return worker_; }
    /// The agent it runs on; empty once that agent is gone.
    std::shared_ptr<host::Agent> rtAgent() const { return agent_.lock(); }

    /// Tweens alive in the process (running, or ended and still held): what the benchmarks
    /// watch for leaks.
    static std::size_t liveCount();

    ~Transition();
    Transition(const Transition&) = delete;
    Transition& operator=(const Transition&) = delete;

private:
    friend Handle startTransition(const std::shared_ptr<host::Agent>& rtAgent, Worker worker);
    Transition();

    Worker worker_;
    std::weak_ptr<host::Agent> agent_;
    host::ListenerId listener_ = 0;
    bool cancelled_ = false;
};

/// Calls `worker` with (frame time, frame step) on every frame of the agent until cancelled.
Handle startTransition(const std::shared_ptr<host::Agent>& rtAgent, Worker worker);

/// a × (1 - x) + b × x.
double linearInter(double a, double b, double x);
/// The interpolator a + func(x × ratio) × (b - a); `func` empty means the identity.
Interpolator interManager(std::function<double(double)> func = {}, double ratio = 1);

/// A member of a target that a tween drives: a field (get and set) or a setter (set only).
struct Member {
    std::function<double()> get;  ///< empty for a setter
    std::function<void(double)> set;
    bool isSetter() const { return !get; }
};

/// A field held as a plain double; the caller keeps it alive while the tween runs.
Member field(double& value);
Member field(std::function<double()> get, std::function<void(double)> set);
/// A setter member: called with the interpolated value each step.
Member setter(std::function<void(double)> set);
/// A setter method of a shared object, e.g. setter(node, &Node::setAlpha); nothing happens
/// once the object is gone.
template <class T, class V>
Member setter(const std::shared_ptr<T>& target, void (T::*method)(V)) {
    std::weak_ptr<T> weak = target;
    return setter([weak, method](double v) {
        if (auto t = weak.lock()) ((*t).*method)(static_cast<V>(v));
    });
}

/// One described member: from and to (absent: the field's value when the tween is created;
/// a setter uses both unchanged, so both must be given).
struct FieldRange {
    Member member;
    std::optional<double> from;
    std::optional<double> to;
};
using Fields = std::vector<FieldRange>;

/// The x and y members of a positioned target.
struct Position {
    Member x;
    Member y;
};

namespace detail {
template <class T>
concept HasGetSetXY = requires(T& t, double v) {
    { t.getX() } -> std::convertible_to<double>;
    { t.getY() } -> std::convertible_to<double>;
    t.setX(v);
    t.setY(v);
};
template <class T>
concept HasPosition = requires(T& t, double v) {
    { t.position().x } -> std::convertible_to<double>;
    { t.position().y } -> std::convertible_to<double>;
    t.setPosition(v, v);
};
template <class T>
concept HasXYFields = requires(T& t) {
    { t.x } -> std::convertible_to<double>;
    { t.y } -> std::convertible_to<double>;
    t.x = 0.0;
    t.y = 0.0;
};
}  // namespace detail

/// The position members of a shared object with getX/setX and getY/setY, with position() and
/// setPosition(x, y), or with plain fields x and y. Setting does nothing once it is gone.
template <class T>
requires detail::HasGetSetXY<T> || detail::HasPosition<T> || detail::HasXYFields<T> Position
positionOf(const std::shared_ptr<T>& target) {
    std::weak_ptr<T> weak = target;
    auto member = [weak](bool isX) {
        Member m;
        m.get = [weak, isX]() -> double {
            auto t = weak.lock();
            if (!t) return 0;
            if constexpr (detail::HasGetSetXY<T>)
                return isX ? t->getX() : t->getY();
            else if constexpr (detail::HasPosition<T>)
                return isX ? t->position().x : t->position().y;
            else
                return isX ? t->x : t->y;
        };
        m.set = [weak, isX](double v) {
            auto t = weak.lock();
            if (!t) return;
            if constexpr (detail::HasGetSetXY<T>) {
                isX ? t->setX(v) : t->setY(v);
            } else if constexpr (detail::HasPosition<T>) {
                auto p = t->position();
                isX ? t->setPosition(v, p.y) : t->setPosition(p.x, v);
            } else {
                (isX ? t->x : t->y) = static_cast<std::remove_cvref_t<decltype(t->x)>>(v);
            }
        };
        return m;
    };
    return Position{member(true), member(false)};
}

/// Interpolates the described members over `time` seconds of the agent's time; the first step
/// comes on the agent's next frame, the last one applies progress exactly 1 and then calls
/// `callback`. A time of 0 or less ends on the first frame.
Handle interpolationTransition(const std::shared_ptr<host::Agent>& rtAgent, double time, Fields fields,
                               Interpolator inter = linearInter, Callback callback = {});

/// Calls work(progress, frame time, frame step) each frame for `time` seconds, the last time
/// with progress 1, then `callback`.
Handle timePeriod(const std::shared_ptr<host::Agent>& rtAgent, double time, PeriodWork work,
                  Callback callback = {});

/// Interpolates one member from `from` to `to`.
Handle change(const std::shared_ptr<host::Agent>& rtAgent, double time, Member attr,
              std::optional<double> from, std::optional<double> to, Callback callback = {},
              Interpolator inter = linearInter);

/// Linear tween of x and y from (x0, y0) to (x1, y1); an absent value is the member's value now.
Handle move(const std::shared_ptr<host::Agent>& rtAgent, Position target, double time,
            std::optional<double> x0, std::optional<double> y0, std::optional<double> x1,
            std::optional<double> y1, Callback callback = {});
/// `move` from the position the target has now.
Handle moveTo(const std::shared_ptr<host::Agent>& rtAgent, Position target, double time,
              std::optional<double> x1, std::optional<double> y1, Callback callback = {});

template <class T>
Handle move(const std::shared_ptr<host::Agent>& rtAgent, const std::shared_ptr<T>& target, double time,
            std::optional<double> x0, std::optional<double> y0, std::optional<double> x1,
            std::optional<double> y1, Callback callback = {}) {
    return move(rtAgent, positionOf(target), time, x0, y0, x1, y1, std::move(callback));
}
template <class T>
Handle moveTo(const std::shared_ptr<host::Agent>& rtAgent, const std::shared_ptr<T>& target, double time,
              std::optional<double> x1, std::optional<double> y1, Callback callback = {}) {
    return moveTo(rtAgent, positionOf(target), time, x1, y1, std::move(callback));
}

/// Runs `step` once on the agent's next frame (nothing when the agent ends first); the
/// handle's `cancel` withdraws it.
Handle start(const std::shared_ptr<host::Agent>& rtAgent, std::function<void()> step);

/// The pop of a widget or node over `time` seconds: `scale` goes from 0 to 1 with a small
/// overshoot (back-out curve), or with `backwards` from 1 back to 0 along the same curve; the
/// last step sets exactly 1 (or 0), then `callback` runs.
Handle popup(const std::shared_ptr<host::Agent>& rtAgent, Member scale, double time, bool backwards = false,
             Callback callback = {});

}  // namespace velm::transition
