// Fuzz target for the length-prefixed JSON framing's parser: no stream crashes or hangs it, and a
// stream cut in two hands over the same messages as the whole stream.
#include "framing_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzzframing::check(*velm::grit::jsondata(), data, size);
}
