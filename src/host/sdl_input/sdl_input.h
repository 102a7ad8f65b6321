// SDL2 events turned into the host's touches, keys and pause and resume notices.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "host/input.h"

union SDL_Event;

namespace host {

/// The mouse is touch index 1; fingers of touch screens take the smallest free index from 2.
/// A new press on an index that is still down first ends the old touch there. Escape and
/// Backspace are the key "back"; key repeats are dropped. The application counts as paused
/// while its window is unfocused or minimised (or the system sent it to the background).
class SdlInput {
public:
    /// Seconds on the frame clock.
    using TimeSource = std::function<double()>;
    /// Dispatches into `input`; without `now`, times come from the current scheduler's clock.
    explicit SdlInput(Input& input = host::input(), TimeSource now = {});

    /// The drawable size in pixels and its pixels per window point: mouse positions (in points)
    /// are scaled by the latter, finger positions (0 to 1) by the size.
    void setViewSize(int pixelWidth, int pixelHeight, double pixelsPerPoint = 1);

    /// Translates one event; false when it is not an input event.
    bool handle(const SDL_Event& event);
    /// A window's event hook that hands every event to `handle` (this input must outlive it).
    std::function<void(const SDL_Event&)> eventHook() {
        return [this](const SDL_Event& event) { handle(event); };
    }

private:
    struct Finger {
        std::int64_t touchId;
        std::int64_t fingerId;
        int index;
        double x;
        double y;
    };

    void send(int index, TouchPhase phase, double x, double y);
    void fingerDown(std::int64_t touchId, std::int64_t fingerId, double x, double y);
    Finger* findFinger(std::int64_t touchId, std::int64_t fingerId);
    void updateActive();

    Input& input_;
    TimeSource now_;
    double pixelsPerPoint_ = 1;
    double pixelWidth_ = 0, pixelHeight_ = 0;
    bool mouseDown_ = false;
    double mouseX_ = 0, mouseY_ = 0;
    std::vector<Finger> fingers_;
    bool focused_ = true, minimized_ = false, background_ = false;
};

}  // namespace host
