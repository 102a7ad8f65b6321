// Fuzzes the text helpers that read outside names and bytes: URIs, UTF-8 and colour texts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "velm/runtime/stdlib_ex.h"
#include "velm/runtime/uri.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    if (velm::utf8_2_unicode(text).size() > size) std::abort();

    namespace uri = velm::uri;
    std::string n = uri::normalize(text);
    if (uri::normalize(n) != n) std::abort();  // normalising is idempotent
    uri::absolute(text);
    uri::split(text);
    uri::splitext(text);
    uri::reluri(text, n);
    uri::normjoin({n, text});
    velm::split(text, "/", true);
    try {
        velm::parseColor(text);
    } catch (const velm::Error&) {
    }
    try {
        velm::split(text, text.substr(0, size % 4));
    } catch (const velm::Error&) {
    }
    return 0;
}
