// Event dispatchers with dynamic arguments, and selector maps: the layout toolkit's buttons, the
// keyframe player's tables and the screens all share these.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "host/signal.h"
#include "velm/runtime/value.h"

namespace velm {

/// An event dispatcher; each listener receives the event's arguments.
using Dispatcher = host::Signal<const Values&>;
using DispatcherPtr = std::shared_ptr<Dispatcher>;
/// A layout's selectors: callback name to the dispatcher that a button bearing that name fires
/// (`evTapped`; switches publish `evOn` and `evOff`).
using Selectors = std::map<std::string, DispatcherPtr>;

}  // namespace velm
