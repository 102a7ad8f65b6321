// Fuzzes the input script reader: any text is read or refused with its line, and a script read
// writes itself out as text that reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto script = host::InputScript::parse(text, "fuzz", &error);
    if (!script) {
        if (error.rfind("fuzz:", 0) != 0) std::abort();
        return 0;
    }
    auto again = host::InputScript::parse(script->text(), "again", &error);
    if (!again || again->text() != script->text()) std::abort();
    return 0;
}
