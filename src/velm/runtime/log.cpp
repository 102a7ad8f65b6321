// The error log.
#include "velm/runtime/log.h"

#include <algorithm>
#include <ctime>

#include "host/console.h"
#include "host/files.h"
#include "velm/runtime/context.h"

namespace velm {

Log& errorLog() { return context().errorLog; }

std::string Log::dateTime() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

void Log::append(const std::string& text) {
    // Past the cap the log moves aside to one older file, so it never grows without end.
    if (auto size = host::fileSize(uri); size && *size + text.size() > maxBytes)
        host::renameFile(uri, std::string(uri) + ".1");
    // A log that cannot be written only loses the log, never the game.
    host::appendBytes(uri, text);
}

void Log::load() {
    loaded_ = true;
    append("\n\n---------start:" + dateTime() + "--------------------");
}

void Log::clear() {
    stacks_.clear();
    // Replaced, not truncated through whatever the name points to.
    if (host::exists(uri)) host::writeBytesAtomic(uri, "");
}

void Log::write(std::string_view text) {
    if (!loaded_) {
        host::print("LOAD");
        load();
    }
    append("\n" + dateTime() + "    " + std::string(text));
}

void Log::error(std::string_view message, std::string_view where) {
    write("ERROR:  " + std::string(message));
    auto it = std::find(stacks_.begin(), stacks_.end(), where);
    if (it != stacks_.end()) {
        std::string line = "ERROR,find the same error,ID:" + std::to_string(it - stacks_.begin() + 1);
        write(line);
        host::print(line);
        return;
    }
    stacks_.emplace_back(where);
    std::string line = "ERROR ID:" + std::to_string(stacks_.size());
    write(line);
    host::print(line);
    write(where);
}

}  // namespace velm
