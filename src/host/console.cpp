// The console sink.
#include "host/console.h"

#include <cstdio>

namespace host {

namespace {
// Routes printed lines through one process-wide sink, which ConsoleCapture borrows and hands back.
ConsoleSink& sink() {
    static ConsoleSink s;
    return s;
}
}  // namespace

void print(std::string_view line) {
    if (auto& s = sink()) {
        s(line);
        return;
    }
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

ConsoleSink setConsoleSink(ConsoleSink s) {
    ConsoleSink old = std::move(sink());
    sink() = std::move(s);
    return old;
}

ConsoleCapture::ConsoleCapture() {
    // The sink holds `this`, so nested captures must end newest first: each puts back the sink it
    // found, possibly another capture's.
    previous_ = setConsoleSink([this](std::string_view line) {
        text_.append(line);
        text_.push_back('\n');
    });
}

ConsoleCapture::~ConsoleCapture() { setConsoleSink(std::move(previous_)); }

}  // namespace host
