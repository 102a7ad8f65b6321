// Resource URIs of the graphics readers.
#include "velm/gfx/resource.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "host/resources.h"
#include "velm/runtime/uri.h"

namespace velm::gfx {

namespace {
// Cuts, joins and scales resource URIs and parses numbers written as text. The scheme up to and
// including "://" counts as the root, which folderOf never cuts and joinInside never climbs above.
// The sheet reader makes its URI absolute first, takes folder and base name from it, joins the
// texture name to that folder and asks for the scale of both files. Nothing here keeps state
// between calls, and text that cannot be used gives an empty optional rather than an exception.
constexpr std::string_view kRes = "res://";

std::size_t schemeEnd(std::string_view uri) {
    std::size_t p = uri.find("://");
    return p == std::string_view::npos ? 0 : p + 3;
}
bool isDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

// A number in the forms a script's tonumber accepts: decimal with optional fraction and
// exponent, or hexadecimal integer; surrounding white space allowed; no inf or nan.
std::optional<double> toNumber(std::string_view s) {
    constexpr std::string_view ws = " \t\r\n\f\v";
    std::size_t b = s.find_first_not_of(ws);
    if (b == std::string_view::npos) return std::nullopt;
    s = s.substr(b, s.find_last_not_of(ws) - b + 1);
    bool negative = false;
    std::string_view body = s;
    // The sign comes off here because from_chars takes no leading plus. A second sign, as in
    // "+-5", then fails for lack of a digit.
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    // "0x1F" gives 1 * 16 + 15 = 31. A bare "0x" is too short for this branch and fails below,
    // where the "x" is left over after the digit 0.
    if (body.size() > 2 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X')) {
        double v = 0;
        for (char c : body.substr(2)) {
            int d = isDigit(c)               ? c - '0'
                    : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                    : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                             : -1;
            if (d < 0) return std::nullopt;
            v = v * 16 + d;
        }
        return negative ? -v : v;
    }
    std::size_t i = 0, digits = 0;
    while (i < body.size() && isDigit(body[i])) ++i, ++digits;
    if (i < body.size() && body[i] == '.') {
        ++i;
        while (i < body.size() && isDigit(body[i])) ++i, ++digits;
    }
    // Digits on both sides of the point count together, so "5." and ".5" pass while "." does not.
    if (digits == 0) return std::nullopt;
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        ++i;
        if (i < body.size() && (body[i] == '+' || body[i] == '-')) ++i;
        std::size_t e = i;
        while (i < body.size() && isDigit(body[i])) ++i;
        // An exponent needs a digit of its own: "1e" and "1e+" are refused.
        if (i == e) return std::nullopt;
    }
    if (i != body.size()) return std::nullopt;
    double v = 0;
    auto r = std::from_chars(body.data(), body.data() + body.size(), v);
    if (r.ec == std::errc::result_out_of_range)
        v = HUGE_VAL;
    else if (r.ec != std::errc())
        return std::nullopt;
    return negative ? -v : v;
}

std::string absoluteUri(std::string_view uri) { return velm::uri::absolute(uri); }

std::string folderOf(std::string_view uri) {
    std::size_t root = schemeEnd(uri);
    std::size_t slash = uri.rfind('/');
    if (slash == std::string_view::npos || slash < root) return std::string(uri.substr(0, root));
    return std::string(uri.substr(0, slash + 1));
}

std::string baseName(std::string_view uri) {
    std::size_t slash = uri.rfind('/');
    std::string_view file = slash == std::string_view::npos ? uri : uri.substr(slash + 1);
    std::size_t dot = file.rfind('.');
    // A leading dot starts a name, not an extension: ".plist" stays whole, and "hero.v2.plist"
    // loses just its last part.
    if (dot != std::string_view::npos && dot > 0) file = file.substr(0, dot);
    return std::string(file);
}

std::optional<std::string> joinInside(std::string_view folder, std::string_view name) {
    if (name.empty() || name.find("://") != std::string_view::npos || name.front() == '/' ||
        name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos)
        return std::nullopt;
    std::size_t root = schemeEnd(folder);
    std::string_view scheme = folder.substr(0, root);
    std::vector<std::string_view> parts;
    auto add = [&](std::string_view path) -> bool {
        std::size_t pos = 0;
        while (pos <= path.size()) {
            std::size_t end = path.find('/', pos);
            if (end == std::string_view::npos) end = path.size();
            std::string_view part = path.substr(pos, end - pos);
            if (part == "..") {
                if (parts.empty()) return false;
                parts.pop_back();
            } else if (!part.empty() && part != ".") {
                parts.push_back(part);
            }
            pos = end + 1;
        }
        return true;
    };
    if (!add(folder.substr(root)) || !add(name) || parts.empty()) return std::nullopt;
    std::string out(scheme.empty() ? kRes : scheme);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += '/';
        out += parts[i];
    }
    return out;
}

double resourceScale(std::string_view uri) {
    double s = host::filterResource(uri).scale.value_or(1);
    // The sheet reader divides by this value, so zero, negative and non-finite scales become 1.
    return std::isfinite(s) && s > 0 ? s : 1;
}

}  // namespace velm::gfx
