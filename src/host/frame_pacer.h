// Paces a real-time frame loop to a fixed rate, whatever the display's swap does.
#pragma once

namespace host {

/// The game's animations count frames of 1/60 s, so the windowed loop must not run faster than
/// that: a display without vsync, or one refreshing faster than 60 Hz, would otherwise speed them
/// up. The pacer keeps a schedule of frame times on the host clock; a frame that comes early waits
/// for its time, and a loop that falls behind by more than a frame starts a new schedule instead
/// of hurrying to catch up.
class FramePacer {
public:
    static constexpr double kInterval = 1.0 / 60;

    explicit FramePacer(double interval = kInterval) : interval_(interval) {}

    /// Seconds to wait, at `now`, before the next frame may start (0 when it is due).
    double delay(double now) const {
        if (!started_) return 0;
        return next_ > now ? next_ - now : 0;
    }
    /// A frame starts at `now`; plans the time of the one after it.
    void start(double now) {
        if (!started_ || now - next_ >= interval_)
            next_ = now + interval_;  // the first frame, or a loop that fell behind: a new schedule
        else
            next_ += interval_;
        started_ = true;
    }

    double interval() const { return interval_; }

private:
    double interval_;
    double next_ = 0;
    bool started_ = false;
};

/// Whether a display refreshing `refreshHz` times a second (0: unknown) paces the loop by itself
/// when the swap waits for it.
bool vsyncMatches(int refreshHz);

/// Sleeps the calling thread for `seconds` (nothing for 0 or less).
void sleepFor(double seconds);

}  // namespace host
