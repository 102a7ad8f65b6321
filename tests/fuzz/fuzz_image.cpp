// Fuzz target: PNG and JPEG decoding of arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto img = host::decodeImage(std::string_view(reinterpret_cast<const char*>(data), size), &error);
    if (img && img->rgba.size() != std::size_t(img->width) * img->height * 4) __builtin_trap();
    return 0;
}
