// The error log: "@data://velmlog.log", appended to, with a size cap.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velm {

class Log {
public:
    static constexpr const char* uri = "@data://velmlog.log";
    /// Past this size the file moves aside to "velmlog.log.1" (replacing an older one).
    static constexpr std::size_t maxBytes = 256 * 1024;

    /// Marks the start of a run in the log ("\n\n---------start:" + date + "----...").
    void load();
    /// Empties the log file (the older file moved aside stays) and forgets the error ids seen so
    /// far, so that ids count again from 1 in the emptied file.
    void clear();
    /// Appends "\n" + date + four spaces + text.
    void write(std::string_view text);
    /// Logs a raised error: "ERROR:  " + message, then either "ERROR,find the same error,ID:" + i
    /// for a place seen before, or "ERROR ID:" + i and the place's text. Also prints the id line.
    void error(std::string_view message, std::string_view where);

    /// Date and time as text (local time).
    static std::string dateTime();

private:
    void append(const std::string& text);
    bool loaded_ = false;
    std::vector<std::string> stacks_;
};

/// The current library context's error log.
Log& errorLog();

}  // namespace velm
