// Fuzz target: the binary property-list reader ("bplist00" is put in front when missing).
#include <cstddef>
#include <cstdint>
#include <string>

#include "velm/gfx/plist.h"
#include "velm/gfx/sheet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    if (text.compare(0, 8, "bplist00") != 0) text.insert(0, "bplist00");
    try {
        velm::Value v = velm::plist::parse(text, "fuzz.plist");
        if (v.isTable()) velm::makePlistSheet(v, "res://fuzz/s.plist");
    } catch (const velm::Error&) {
    }
    return 0;
}
