// Fuzz target: the save files' reader; whatever it accepts, repaired or not, must write back and
// read back unchanged, with nothing left to repair.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/services/record/record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto p = game::decodeProgress(text)) {
        std::string once = game::encodeProgress(*p);
        game::DecodeReport report;
        auto again = game::decodeProgress(once, &report);
        if (!again || game::encodeProgress(*again) != once || !report.repairs.empty()) std::abort();
    }
    if (auto s = game::decodeSettings(text)) {
        std::string once = game::encodeSettings(*s);
        game::DecodeReport report;
        auto again = game::decodeSettings(once, &report);
        if (!again || game::encodeSettings(*again) != once || !report.repairs.empty()) std::abort();
    }
    return 0;
}
