// The frame loop's error boundary: errors raised inside a step are reported and the loop goes on.
#pragma once

#include <functional>
#include <string_view>

namespace host {

/// Receives (what was running, the error's message). The default prints
/// "Error in " + what + ": " + message to the console.
using ErrorReporter = std::function<void(std::string_view what, std::string_view message)>;
/// Replaces the reporter (an empty one restores the default); returns the previous one.
ErrorReporter setErrorReporter(ErrorReporter reporter);

/// Runs `fn`; a std::exception (velm::Error among them) escaping it goes to the reporter.
/// True when `fn` returned normally.
bool runGuarded(std::string_view what, const std::function<void()>& fn);

}  // namespace host
