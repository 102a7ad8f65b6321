// Frame images named in source lists: files made by earlier pack steps or kept in res-src.
#include "frames.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;

namespace pack {

// Resolves one reference to a file or a folder's images, then reads each through the step and
// decodes it. A path that does not exist is taken for a single file and fails on reading.
std::vector<SheetFrameInput> loadFrames(Step& step, const std::string& ref) {
    fs::path base;
    std::string rel;
    if (ref.rfind("pack:", 0) == 0)
        base = step.args().out, rel = ref.substr(5);
    else if (ref.rfind("src:", 0) == 0)
        base = step.args().src.parent_path(), rel = ref.substr(4);
    else
        throw std::runtime_error("frames are named pack:PATH or src:PATH, not " + ref);
    // Any ".." is refused, even inside a name such as a..b.png.
    if (rel.empty() || fs::path(rel).is_absolute() || rel.find("..") != std::string::npos)
        throw std::runtime_error("bad frame path " + ref);
    fs::path at = base / rel;
    std::vector<fs::path> files;
    std::error_code ec;
    if (fs::is_directory(at, ec)) {
        for (const auto& e : fs::directory_iterator(at, ec))
            if (e.is_regular_file() && e.path().extension() == ".png") files.push_back(e.path());
        // Directory iteration has no set order, so without the sort the frames could arrive
        // differently on another machine.
        std::sort(files.begin(), files.end());
        if (files.empty()) throw std::runtime_error("no .png files in " + ref);
    } else {
        files.push_back(at);
    }
    std::vector<SheetFrameInput> out;
    for (const auto& f : files) {
        try {
            out.push_back({f.filename().string(), readPng(step.readFile(f))});
        } catch (const std::exception& e) {
            // Decoding errors do not say which file they concern, so the path is added here.
            throw std::runtime_error(f.string() + ": " + e.what());
        }
    }
    return out;
}

}  // namespace pack
