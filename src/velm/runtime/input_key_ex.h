// Debug keys of the desktop: space pauses the scene, digits and -/+ change its time rate.
#pragma once

#include <string_view>

namespace velm::inputKeyEx {

/// Takes a key event (type "down" or "up", key name). Raises velm::Error for space when no scene
/// runs.
void onKey(std::string_view type, std::string_view name);
double timeRate();
/// Back to rate 1 and not paused (tests).
void reset();

}  // namespace velm::inputKeyEx
