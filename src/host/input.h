// Our own input events: touches, keys and the application's pause and resume notices.
#pragma once

#include <string>
#include <string_view>

#include "host/signal.h"

namespace host {

enum class TouchPhase { down, move, up };
/// "down", "move" or "up".
std::string_view phaseName(TouchPhase phase);

/// One raw touch. Indexes start at 1 (the mouse); each index delivers down, moves and up in
/// order. Positions are screen pixels; the time is seconds on the frame clock.
struct TouchEvent {
    int index = 1;
    TouchPhase phase = TouchPhase::down;
    double x = 0;
    double y = 0;
    double time = 0;
};

enum class KeyType { down, up };
/// "down" or "up".
std::string_view keyTypeName(KeyType type);

/// One key press or release. Names are lower case: "back" (Escape, Backspace), "space",
/// "0".."9", "a".."z", "-", "+", "=", "control", "shift", "alt", "return", "tab", and the
/// lower-cased SDL name for any other key ("f1", "left", "delete").
struct KeyEvent {
    KeyType type = KeyType::down;
    std::string name;
};

/// Where input arrives; backends dispatch here and tests inject here.
class Input {
public:
    Signal<const TouchEvent&> onTouch;
    Signal<const KeyEvent&> onKey;
    /// The application went to the background (unfocused or minimised) or came back.
    Signal<> onPause;
    Signal<> onResume;

    void touch(const TouchEvent& event) { onTouch.dispatch(event); }
    void key(const KeyEvent& event) { onKey.dispatch(event); }
    /// Notices go out only on a change of state.
    void pause();
    void resume();
    bool isActive() const { return active_; }

private:
    bool active_ = true;
};

/// The current host context's input.
Input& input();

}  // namespace host
