// Fuzzes the input script reader: any text is read or refused with its line, and a script read
// writes itself out as text that reads back the same. Each input is also loaded from a file, as
// `--input` does: a file of the text reads as the text does, and a first byte from 1 to 4 loads a
// folder, a FIFO, a device or a sparse file past the size cap instead, each refused without
// waiting or reading it.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "host/input_script.h"

namespace {

namespace fs = std::filesystem;

// The files of this process, made on the first input.
struct Files {
    fs::path dir = fs::temp_directory_path() / ("velm_script_fuzz_" + std::to_string(::getpid()));
    fs::path text = dir / "script.txt";
    fs::path special[4] = {dir / "folder", dir / "fifo", "/dev/zero", dir / "huge"};

    Files() {
        fs::remove_all(dir);
        fs::create_directories(dir / "folder");
        if (::mkfifo((dir / "fifo").c_str(), 0600) != 0) std::abort();
        std::ofstream(dir / "huge").put('0');
        fs::resize_file(dir / "huge", std::uintmax_t(4) << 30);  // sparse
    }
    ~Files() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Files files;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto script = host::InputScript::parse(text, "fuzz", &error);
    if (!script) {
        if (error.rfind("fuzz:", 0) != 0) std::abort();
    } else {
        auto again = host::InputScript::parse(script->text(), "again", &error);
        if (!again || again->text() != script->text()) std::abort();
    }

    if (size > 0 && data[0] >= 1 && data[0] <= 4) {
        std::string path = files.special[data[0] - 1].string();
        if (host::InputScript::load(path, &error) || error.rfind(path + ": ", 0) != 0) std::abort();
        return 0;
    }
    std::string path = files.text.string();
    std::ofstream(files.text, std::ios::binary | std::ios::trunc).write(text.data(), std::streamsize(size));
    std::string parseError, loadError;
    auto parsed = host::InputScript::parse(text, path, &parseError);
    auto loaded = host::InputScript::load(path, &loadError);
    if (bool(parsed) != bool(loaded)) std::abort();
    if (parsed ? parsed->text() != loaded->text() : parseError != loadError) std::abort();
    return 0;
}
