// Input scripts for headless runs: timed touches, the back key and the trips to the background,
// read from text and fed through the host's input at their frames.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/geometry.h"
#include "host/input.h"

namespace host {

/// One line of a script. The text form, one event a line ('#' starts a comment):
///
///     FRAME down|move|up INDEX X Y    a touch with its index (1 is the first finger), at design
///                                     pixels (x right, y down from the top left of 720 by 1280)
///     FRAME back                      the back key pressed and released
///     FRAME background|foreground     the application leaves for the background and comes back
///
/// FRAME is the number of the frame the event comes before (0 is the first), or "+N": N frames
/// after the previous event.
struct ScriptEvent {
    enum class Kind { touch, back, background, foreground };
    long frame = 0;
    int line = 0;
    Kind kind = Kind::touch;
    TouchPhase phase = TouchPhase::down;
    int index = 1;
    double x = 0, y = 0;
};

/// A checked script: frames never go back, every touch goes down before it moves or goes up, a
/// touch that is down is not pressed again, and background and foreground alternate.
struct InputScript {
    std::vector<ScriptEvent> events;

    /// Reads a script; a bad one gives nothing and `error` says "NAME:LINE: what is wrong".
    static std::optional<InputScript> parse(std::string_view text, std::string_view name, std::string* error);
    /// Reads the file at `path` (an ordinary path, not a URI) the same way.
    static std::optional<InputScript> load(const std::string& path, std::string* error);
    /// The text form of the events (what `parse` reads back, every frame written absolute).
    std::string text() const;
};

/// Feeds a script's events into an input as their frames come.
class InputPlayer {
public:
    /// Design pixels to the screen pixels that touches carry.
    using ToScreen = std::function<Vec2(Vec2)>;
    /// Seconds on the frame clock, the time that touches carry.
    using TimeSource = std::function<double()>;

    /// Without `toScreen`, design pixels are taken as the display's content units; without `now`,
    /// times come from the current scheduler's clock.
    explicit InputPlayer(InputScript script, Input& input = host::input(), ToScreen toScreen = {},
                         TimeSource now = {});

    /// Delivers, in their order, the events due at or before `frame` that are not delivered yet.
    void deliver(long frame);
    /// Adds an event after the others (one due before the last is delivered with the next ones).
    void append(const ScriptEvent& event) { script_.events.push_back(event); }
    bool done() const { return next_ >= script_.events.size(); }

private:
    InputScript script_;
    Input& input_;
    ToScreen toScreen_;
    TimeSource now_;
    std::size_t next_ = 0;
};

}  // namespace host
