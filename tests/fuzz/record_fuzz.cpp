// Fuzz target: the save files' reader; whatever it accepts must write back and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/services/record/record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto p = game::decodeProgress(text)) {
        std::string once = game::encodeProgress(*p);
        auto again = game::decodeProgress(once);
        if (!again || game::encodeProgress(*again) != once) std::abort();
    }
    if (auto s = game::decodeSettings(text)) {
        std::string once = game::encodeSettings(*s);
        auto again = game::decodeSettings(once);
        if (!again || game::encodeSettings(*again) != once) std::abort();
    }
    return 0;
}
