// URIs of the game's sounds and music, and the list of resources that the game's code names.
#include "game/services/resource_uris.h"

#include <cstdlib>

#include "velm/runtime/value.h"

namespace game {

extern const char* const kRequiredResourceList;  // required_uris.cpp, made by the build

std::string soundUri(std::string_view name) { return "res://audio/sound/" + std::string(name) + ".ogg"; }
std::string musicUri(std::string_view name) { return "res://audio/music/" + std::string(name) + ".ogg"; }

namespace {

// Accepts one to six decimal digits. The cap keeps the later strtol calls far from overflow, and
// the empty check turns down a missing bound such as "{..3}".
bool allDigits(std::string_view s) {
    if (s.empty() || s.size() > 6) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// Lists the alternatives of one group, given without its braces. A ".." means a range only when
// the group has no comma, so "1..3" gives 1, 2, 3 while "1..3,x" gives the literal texts "1..3"
// and "x".
std::vector<std::string> groupItems(std::string_view group, std::string_view pattern) {
    auto bad = [&](const char* what) {
        return velm::Error(std::string(what) + " in URI pattern " + std::string(pattern));
    };
    std::vector<std::string> items;
    if (auto dots = group.find("..");
        dots != std::string_view::npos && group.find(',') == std::string_view::npos) {
        std::string_view lo = group.substr(0, dots), hi = group.substr(dots + 2);
        if (!allDigits(lo) || !allDigits(hi)) throw bad("bad range");
        long a = std::strtol(std::string(lo).c_str(), nullptr, 10),
             b = std::strtol(std::string(hi).c_str(), nullptr, 10);
        // Equal bounds are allowed and give a single item; a descending range is an error, not an
        // empty list.
        if (a > b) throw bad("bad range");
        // Only the low bound decides the padding: "08..10" gives 08, 09, 10, while "8..10" and a
        // lone "0" as low bound give unpadded numbers.
        std::size_t width = lo.size() > 1 && lo[0] == '0' ? lo.size() : 0;
        for (long n = a; n <= b; ++n) {
            std::string s = std::to_string(n);
            if (s.size() < width) s.insert(0, width - s.size(), '0');
            items.push_back(s);
        }
        return items;
    }
    std::size_t start = 0;
    while (true) {
        std::size_t comma = group.find(',', start);
        std::string_view item =
            group.substr(start, comma == std::string_view::npos ? group.npos : comma - start);
        // Reached for "{}" as well as for a leading, doubled or trailing comma, since the loop
        // also looks at the text after the last comma.
        if (item.empty()) throw bad("empty alternative");
        items.emplace_back(item);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return items;
}

}  // namespace

// Grows all results from left to right: out holds every prefix built so far, each literal is
// appended to all of them, and each group replaces them with prefix times item. So "a{1,2}{x,y}"
// goes from "a" to a1, a2 and then to a1x, a1y, a2x, a2y.
std::vector<std::string> expandUriPattern(std::string_view pattern) {
    // The single empty prefix is what the first literal or group extends; with an empty vector the
    // result would stay empty.
    std::vector<std::string> out{""};
    std::size_t pos = 0;
    while (pos < pattern.size()) {
        std::size_t open = pattern.find('{', pos);
        std::size_t close = pattern.find('}', pos);
        if (close != std::string_view::npos && (open == std::string_view::npos || close < open))
            throw velm::Error("unopened group in URI pattern " + std::string(pattern));
        std::string_view literal =
            pattern.substr(pos, open == std::string_view::npos ? pattern.npos : open - pos);
        for (auto& s : out) s += literal;
        if (open == std::string_view::npos) break;
        if (close == std::string_view::npos)
            throw velm::Error("unclosed group in URI pattern " + std::string(pattern));
        std::string_view group = pattern.substr(open + 1, close - open - 1);
        // close is the first '}' after pos, so a nested group shows up as a second '{' before it.
        if (group.find('{') != std::string_view::npos)
            throw velm::Error("nested group in URI pattern " + std::string(pattern));
        auto items = groupItems(group, pattern);
        std::vector<std::string> next;
        next.reserve(out.size() * items.size());
        for (const auto& s : out)
            for (const auto& item : items) next.push_back(s + item);
        out = std::move(next);
        pos = close + 1;
    }
    return out;
}

std::vector<std::string> expandUriList(std::string_view text) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    // The bound is inclusive because a final newline leaves pos equal to text.size(); the substr
    // there is still valid and gives an empty line, which is skipped.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        std::string_view line = text.substr(pos, end == std::string_view::npos ? text.npos : end - pos);
        // The cut applies anywhere in the line, so a pattern cannot contain '#' itself.
        if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        // Dropping '\r' lets lists with Windows line ends expand to the same URIs.
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
            line.remove_suffix(1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        if (!line.empty())
            for (auto& uri : expandUriPattern(line)) out.push_back(std::move(uri));
        if (end == std::string_view::npos) break;
        pos = end + 1;
    }
    return out;
}

const std::vector<std::string>& requiredResourceUris() {
    // Expanded once, on the first call. If a pattern is malformed the velm::Error leaves this
    // function, and the next call tries the expansion again.
    static const std::vector<std::string> uris = expandUriList(kRequiredResourceList);
    return uris;
}

}  // namespace game
