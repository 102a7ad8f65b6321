// A frame-rate printer on a runtime agent's frames.
#pragma once

#include <memory>

#include "host/agent.h"

namespace velm {

/// Counts the agent's frames; each time its time passes the next report time (first at 5 s)
/// prints "FPS:" and the count divided by 5, resets the count and moves the report time on by
/// 5 s. Returns the listener on the agent's frame event.
host::ListenerId startDebugFps(const std::shared_ptr<host::Agent>& agent = host::rootAgent());

}  // namespace velm
