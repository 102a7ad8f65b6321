// Fuzz target for the data-only reader: no text crashes or hangs it, and whatever it reads is
// written and read back.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "../velm/runtime/serializer_support.h"
#include "velm/runtime/serializer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 8192) return 0;
    velm::EvalLimits limits;
    limits.maxDepth = 64;
    velm::Values values;
    try {
        values = velm::eval(std::string_view(reinterpret_cast<const char*>(data), size), limits);
    } catch (const velm::Error&) {
        return 0;
    }
    auto text = velm::stringize(values);
    if (!text) std::abort();
    // Slots used once are written inline, so the text written may nest deeper than the text read.
    limits.maxDepth = 1 << 12;
    try {
        velm::testing::releaseTables(velm::eval(*text, limits));
    } catch (const velm::Error&) {
        std::abort();
    }
    velm::testing::releaseTables(values);
    return 0;
}
