// Fuzz target: the bitmap font descriptor reader in its text and XML forms.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "velm/gfx/text/bmfont.h"
#include "velm/runtime/value.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    for (bool xml : {false, true}) {
        try {
            velm::readBmFont(text, "res://fonts/fuzz.fnt", xml);
        } catch (const velm::Error&) {
        }
    }
    return 0;
}
