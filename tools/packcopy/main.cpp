// packcopy: copies files into the pack as listed: installed files (fonts and their licences) and
// source folders whose files the game reads as they are (effect tables, data modules).
#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "packlib.h"

namespace fs = std::filesystem;

namespace {

// Each line: DEST SOURCE. An absolute SOURCE is one installed file, copied to the pack path DEST.
// A relative SOURCE ending in '/' is a folder beside the list: every file below it is copied under
// the pack folder DEST (which ends in '/' too), in sorted order.
void build(pack::Step& step) {
    fs::path base = step.args().src.parent_path();
    for (const auto& line : pack::readList(step.readFile(step.args().src))) {
        auto bad = [&](const std::string& what) {
            return std::runtime_error("copy list line " + std::to_string(line.number) + ": " + what);
        };
        if (line.fields.size() != 2) throw bad("expected DEST SOURCE");
        const std::string& dest = line.fields[0];
        const std::string& source = line.fields[1];
        if (source.front() == '/') {
            step.write(dest, step.readFile(source));
            continue;
        }
        if (source.back() != '/' || dest.back() != '/' || source.find("..") != std::string::npos)
            throw bad("a folder is copied as DEST/ SOURCE/, SOURCE inside the list's folder");
        fs::path folder = base / source;
        if (!fs::is_directory(folder)) throw bad("no folder " + folder.string());
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file()) files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const auto& file : files)
            step.write(dest + fs::relative(file, folder).generic_string(), step.readFile(file));
    }
}

}  // namespace

int main(int argc, char** argv) { return pack::runStep("packcopy", argc, argv, build); }
