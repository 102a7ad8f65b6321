// Fuzz target for the updater's index reader: no text crashes it, whatever it reads writes back and
// reads back the same, and every path the checks accept joins under the updated folder unchanged.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "velm/net/update.h"
#include "velm/runtime/uri.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1 << 16) return 0;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    velm::net::readIndex(text, false);
    auto index = velm::net::readIndex(text);
    if (!index) return 0;
    auto again = velm::net::readIndex(velm::net::writeIndex(*index));
    if (!again || again->entries() != index->entries()) std::abort();
    velm::net::UpdateArgs args;
    args.localDir = "data://upd";
    args.remoteDir = "http://127.0.0.1:8000/files";
    for (const auto& [path, r] : index->entries()) {
        if (velm::net::checkIndexPath(path, args)) continue;
        std::string joined = velm::uri::normjoin({"data://upd", path});
        if (joined != "data://upd/" + path) std::abort();  // accepted paths are already plain
    }
    return 0;
}
