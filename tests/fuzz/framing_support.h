// Shared by the framing fuzz targets: feeds a stream to a parser whole and in two pieces, and
// checks that both hand over the same messages and end the same way.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "host/console.h"
#include "velm/net/framing.h"

namespace fuzzframing {

struct Recorder : velm::grit::Receiver {
    std::vector<std::string> seen;
    void onResponse(double id, const velm::Values& parts) override {
        seen.push_back("R" + std::to_string(id) + text(parts));
    }
    void onRequest(const std::string& cmd, const velm::Values& parts) override {
        seen.push_back(cmd + text(parts));
    }
    static std::string text(const velm::Values& parts) {
        std::string s;
        for (const auto& p : parts) s += "|" + describe(p);
        return s;
    }
    // Any bytes may arrive, so no writer that checks its text (JSON wants UTF-8) may describe them.
    static std::string describe(const velm::Value& v) {
        if (!v.isTable()) return v.isString() ? "'" + v.asString() + "'" : v.toString();
        std::string s = "{";
        v.asTable()->forEach(
            [&](const velm::Value& k, const velm::Value& e) { s += describe(k) + "=" + describe(e) + ","; });
        return s + "}";
    }
};

inline std::string run(const velm::grit::Framing& f, const std::vector<std::string_view>& chunks,
                       Recorder& r) {
    auto parser = f.newParser();
    for (auto c : chunks) {
        if (auto e = parser->push(c)) return *e;
        for (int guard = 0;; ++guard) {
            if (guard > (1 << 20)) std::abort();  // every poll that hands over consumes bytes
            auto res = parser->poll(r);
            if (res.status == velm::grit::PollStatus::Failed) return res.error;
            if (res.status == velm::grit::PollStatus::Nothing) break;
        }
    }
    return {};
}

inline int check(const velm::grit::Framing& f, const std::uint8_t* data, std::size_t size) {
    static bool quiet = [] {
        host::setConsoleSink([](std::string_view) {});
        return true;
    }();
    (void)quiet;
    if (size < 1 || size > (1 << 16)) return 0;
    std::string_view stream(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::size_t cut = stream.empty() ? 0 : data[0] % (stream.size() + 1);
    Recorder whole, split;
    std::string e1 = run(f, {stream}, whole);
    std::string e2 = run(f, {stream.substr(0, cut), stream.substr(cut)}, split);
    // Inputs stay far below the size caps, so where the stream is cut changes nothing.
    if (e1 != e2 || whole.seen != split.seen) std::abort();
    return 0;
}

}  // namespace fuzzframing
