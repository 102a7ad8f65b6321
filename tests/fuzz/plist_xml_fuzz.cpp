// Fuzz target: the XML property-list reader and the sheet builder on what it returns.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "velm/gfx/plist.h"
#include "velm/gfx/sheet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        velm::Value v = velm::plist::parse(text, "fuzz.plist");
        if (v.isTable()) velm::makePlistSheet(v, "res://fuzz/s.plist");
    } catch (const velm::Error&) {
    }
    return 0;
}
