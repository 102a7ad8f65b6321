// The frame clock: where every frame's time comes from.
#pragma once

#include <chrono>

namespace host {

/// Seconds since an arbitrary start; the only source of time of the game logic.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
};

/// The real clock: a steady clock, starting at 0 when created.
class SteadyClock final : public Clock {
public:
    SteadyClock() : start_(std::chrono::steady_clock::now()) {}
    double now() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    std::chrono::steady_clock::time_point start_;
};

/// A clock that moves only when told to; tests and the fixed-step mode use it.
class ManualClock final : public Clock {
public:
    double now() const override { return now_; }
    void advance(double dt) { now_ += dt; }
    void set(double t) { now_ = t; }

private:
    double now_ = 0;
};

/// Another clock's time less the spans it was held: the game's clock while its window is hidden,
/// so that the first frame after the window comes back steps one frame, not the time away.
class HeldClock final : public Clock {
public:
    explicit HeldClock(const Clock& source) : source_(source) {}
    /// While held: the time at which it was held.
    double now() const override { return (held_ ? heldAt_ : source_.now()) - away_; }
    /// Stops the time (again: no change).
    void hold() {
        if (held_) return;
        heldAt_ = source_.now();
        held_ = true;
    }
    /// Lets the time run on from where it stopped (not held: no change).
    void release() {
        if (!held_) return;
        away_ += source_.now() - heldAt_;
        held_ = false;
    }
    bool held() const { return held_; }

private:
    const Clock& source_;
    double heldAt_ = 0;
    double away_ = 0;
    bool held_ = false;
};

/// Seconds since the epoch and the local date, for the energy clock and the daily check.
double epochSeconds();

/// CPU seconds used so far by the calling thread, and by the whole process (every thread), for
/// measuring work rather than waiting.
double threadCpuSeconds();
double processCpuSeconds();

}  // namespace host
