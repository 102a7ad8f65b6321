// Fuzzes the binary armature reader, then the data model on whatever tree it yields.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "velm/gfx/armature/armature.h"
#include "velm/gfx/armature/csb.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    velm::csb::Limits limits;
    limits.maxBodySize = 1u << 20;
    try {
        velm::Value tree = velm::csb::parseBinary({reinterpret_cast<const char*>(data), size}, limits);
        velm::csa::readArmatureFile(tree, "fuzz.csb");
    } catch (const velm::Error&) {
    }
    return 0;
}
