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

/// Seconds since the epoch and the local date, for the energy clock and the daily check.
double epochSeconds();

}  // namespace host
