// Fuzz target: the guide script reader; bad text raises velm::Error, and what it accepts is typed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/services/guide/guidemanager.h"

namespace {
void checkArg(const game::GuideArg& a) {
    if (a.isList()) {
        for (const auto& item : a.list()) checkArg(item);
    } else if (!a.isNumber() && !a.isText()) {
        std::abort();
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        for (const game::GuideStep& step : game::readGuide(text, "res://data/guide/guide0001.js"))
            for (const auto& a : step.args) checkArg(a);
    } catch (const velm::Error&) {
    }
    return 0;
}
