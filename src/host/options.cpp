// Parsing of the host's command-line options.
#include "host/options.h"

#include <charconv>
#include <cstring>
#include <string_view>

namespace host {

namespace {
// Succeeds only when the whole text is one number that fits T. The check on `p` rejects trailing
// characters, so "12x" fails although 12 was read; an empty text or an overflow fails through
// `ec`.
template <class T>
bool parseNumber(std::string_view s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

std::optional<HostOptions> parseHostOptions(int argc, const char* const* argv, std::string* error) {
    HostOptions o;
    // Lets each branch reject with a single return; the message is dropped when the caller passed
    // a null `error`.
    auto fail = [&](std::string msg) -> std::optional<HostOptions> {
        if (error) *error = std::move(msg);
        return std::nullopt;
    };
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        bool hasValue = i + 1 < argc;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--fixed-step") {
            o.fixedStep = true;
        } else if (a == "--no-draw") {
            o.draw = false;
        } else if (a == "--frames") {
            if (!hasValue || !parseNumber(argv[++i], o.frames) || o.frames < 0)
                return fail("--frames needs a number of frames");
        } else if (a == "--screenshot") {
            // Looks at the next argument without advancing; `hasValue` has to be tested first,
            // since it guards the read of `argv[i + 1]`.
            if (!hasValue || !*argv[i + 1]) return fail("--screenshot needs a file name");
            o.screenshot = argv[++i];
        } else if (a == "--size") {
            // A missing value becomes an empty view, which is neither a number nor holds an 'x',
            // so it ends in the error below.
            std::string_view v = hasValue ? std::string_view(argv[++i]) : std::string_view();
            int n = 0;
            if (v == "list") {
                o.listScreens = true;
                continue;
            }
            // Tried before WIDTHxHEIGHT: "3" is consumed whole and selects screen 3, while
            // "720x1280" stops at the 'x' and falls through to the split.
            if (parseNumber(v, n)) {
                if (n < 1)
                    return fail("--size needs WIDTHxHEIGHT, the number of an emulated screen, or list");
                o.screen = n;
                continue;
            }
            auto x = v.find('x');
            if (x == std::string_view::npos || !parseNumber(v.substr(0, x), o.width) ||
                !parseNumber(v.substr(x + 1), o.height) || o.width <= 0 || o.height <= 0 || o.width > 16384 ||
                o.height > 16384)
                return fail("--size needs WIDTHxHEIGHT, the number of an emulated screen, or list");
        } else if (a == "--input") {
            if (!hasValue || !*argv[i + 1]) return fail("--input needs a file name");
            o.inputScript = argv[++i];
        } else if (a == "--seed") {
            // Parsed as unsigned, so a minus sign is rejected. Seed 0 is valid and differs from no
            // seed, which leaves `o.seed` empty.
            std::uint64_t seed = 0;
            if (!hasValue || !parseNumber(argv[++i], seed)) return fail("--seed needs a whole number");
            o.seed = seed;
        } else {
            o.rest.emplace_back(a);
        }
    }
    return o;
}

}  // namespace host
