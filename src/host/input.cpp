// Input events and the program's input hub.
#include "host/input.h"

#include "host/context.h"

namespace host {

// Names touch phases and key types, and sends the pause and resume notices of the context's input
// hub.
std::string_view phaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::down:
            return "down";
        case TouchPhase::move:
            return "move";
        case TouchPhase::up:
            return "up";
    }
    return "up";
}

std::string_view keyTypeName(KeyType type) { return type == KeyType::down ? "down" : "up"; }

void Input::pause() {
    if (!active_) return;
    // Set before the dispatch, so a handler sees the new state and a nested pause() returns at
    // once.
    active_ = false;
    onPause.dispatch();
}

void Input::resume() {
    if (active_) return;
    active_ = true;
    onResume.dispatch();
}

Input& input() { return context().input; }

}  // namespace host
