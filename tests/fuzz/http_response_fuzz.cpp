// Fuzz target for the HTTP reply reader: no reply crashes it, and a reply cut in two pieces reads
// exactly as the whole reply does.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "velm/net/http.h"

namespace {

using velm::net::http::ResponseReader;

// Runs one reader over both pieces in order. `finish` marks the end of input, so a reply that
// stops early has to settle too; the caller aborts if the state is still NeedMore.
ResponseReader read(bool body, std::string_view a, std::string_view b) {
    velm::net::http::Limits limits;
    limits.maxLineBytes = 256;
    limits.maxHeaderLines = 16;
    limits.maxBodyBytes = 1 << 16;
    ResponseReader r(body, limits);
    r.feed(a);
    r.feed(b);
    r.finish();
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2 || size > 1 << 16) return 0;
    bool body = data[0] & 1;
    std::string_view reply(reinterpret_cast<const char*>(data) + 2, size - 2);
    // The `+ 1` lets the cut fall at the very end too. With a 10-byte reply and a second byte of
    // 25, 25 % 11 = 3 gives pieces of 3 and 7 bytes.
    std::size_t cut = reply.empty() ? 0 : data[1] % (reply.size() + 1);
    auto whole = read(body, reply, {});
    auto split = read(body, reply.substr(0, cut), reply.substr(cut));
    if (whole.state() == ResponseReader::State::NeedMore || whole.state() != split.state()) std::abort();
    if (whole.state() == ResponseReader::State::Failed) {
        if (whole.error() != split.error()) std::abort();
        // For failed replies only the state and the error text must agree; the partly read
        // responses are not compared.
        return 0;
    }
    const auto& a = whole.response();
    const auto& b = split.response();
    if (a.code != b.code || a.errmsg != b.errmsg || a.content != b.content || a.headers != b.headers)
        std::abort();
    if (a.content && a.content->size() > (1 << 16)) std::abort();
    return 0;
}
