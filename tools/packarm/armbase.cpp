// Armature sources built on a base source.
#include "armbase.h"

#include <algorithm>
#include <stdexcept>

namespace pack {
namespace {

using nlohmann::json;

// Resolves the base completely before the source is laid over it, so in a chain the source nearest
// the caller wins.
json resolve(const json& source, const std::filesystem::path& dir, const SourceReader& read, int depth) {
    if (!source.is_object() || !source.contains("base")) return source;
    // The first source runs at depth 0, so an eighth base is still read at depth 8 and throws only
    // if it names a ninth. This also ends a file that names itself.
    if (depth >= 8) throw std::runtime_error("base: more than 8 bases deep");
    if (!source.at("base").is_string()) throw std::runtime_error("base: not a file name");
    std::string name = source.at("base").get<std::string>();
    if (name.empty() || name.find("..") != std::string::npos || std::filesystem::path(name).is_absolute())
        throw std::runtime_error("base: bad file name " + name);
    std::filesystem::path file = dir / name;
    json base;
    try {
        base = json::parse(read(file));
    } catch (const json::exception& e) {
        // Only JSON errors get the base's name put in front; whatever read throws passes through
        // unchanged.
        throw std::runtime_error("base " + name + ": " + e.what());
    }
    base = resolve(base, file.parent_path(), read, depth + 1);
    if (!base.is_object()) throw std::runtime_error("base " + name + ": not an object");
    json patch = source;
    patch.erase("base");
    if (patch.contains("bones") && patch.at("bones").is_object()) {
        if (!base.contains("bones") || !base.at("bones").is_array())
            throw std::runtime_error("base " + name + ": no list of bones to patch");
        json& bones = base["bones"];
        for (auto it = patch.at("bones").begin(); it != patch.at("bones").end(); ++it) {
            if (!it->is_object())
                throw std::runtime_error("bones: the patch of " + it.key() + " is not an object");
            auto at = std::find_if(bones.begin(), bones.end(), [&](const json& b) {
                return b.is_object() && b.value("name", "") == it.key();
            });
            if (at == bones.end()) {
                // The key gives the new bone its name, replacing any "name" in the patch.
                json bone = it.value();
                bone["name"] = it.key();
                bones.push_back(bone);
            } else {
                at->merge_patch(it.value());
            }
        }
        // Left in, the object of patches would replace the whole list of bones in the merge below.
        patch.erase("bones");
    }
    // In a merge patch null removes a member and objects merge member by member, but a list such
    // as "actions" replaces the base's list whole.
    base.merge_patch(patch);
    return base;
}

}  // namespace

json withBase(const json& source, const std::filesystem::path& dir, const SourceReader& read) {
    return resolve(source, dir, read, 0);
}

}  // namespace pack
