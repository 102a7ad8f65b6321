// Fuzz target: the layout document converter (property list, reader choice, both readers).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "velm/gameui3/ccb_converter.h"
#include "velm/gfx/plist.h"
#include "velm/runtime/stdlib_ex.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        velm::Value doc = velm::plist::parse(text, "fuzz.ccb");
        if (doc.isTable()) {
            doc.set("filepath", "res://ani");
            velm::gameui3::convertCCBDocument(doc);
        }
    } catch (const velm::Error&) {
    }
    return 0;
}
