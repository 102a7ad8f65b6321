// Armature sources built on a base source: shared skeletons and motions, own images and placements.
#pragma once

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace pack {

/// Reads a source file (noting it for the depfile).
using SourceReader = std::function<std::string(const std::filesystem::path&)>;

/// A source with its "base" resolved: a source may name a base file, relative to the folder of the
/// source that names it (no "..", not absolute), which may name its own, eight deep at most. The
/// result is the base with the source laid over it as a JSON merge patch, except that "bones"
/// given as an object patches the base's bones by name (a name the base lacks adds a bone at the
/// end). A source without "base" is returned as it is. Throws std::runtime_error naming the fault.
nlohmann::json withBase(const nlohmann::json& source, const std::filesystem::path& dir,
                        const SourceReader& read);

}  // namespace pack
