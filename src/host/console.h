// Console printing that tests can capture.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace host {

/// Prints one line (a newline is added) to the console sink; stdout by default.
void print(std::string_view line);

using ConsoleSink = std::function<void(std::string_view)>;
/// Replaces the sink; returns the previous one. An empty sink restores stdout.
ConsoleSink setConsoleSink(ConsoleSink sink);

/// Collects every printed line while it lives (for tests).
class ConsoleCapture {
public:
    ConsoleCapture();
    ~ConsoleCapture();
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;
    /// Every line printed so far, each followed by "\n".
    const std::string& text() const { return text_; }
    bool contains(std::string_view s) const { return text_.find(s) != std::string::npos; }
    void clear() { text_.clear(); }

private:
    std::string text_;
    ConsoleSink previous_;
};

}  // namespace host
