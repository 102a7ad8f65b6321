// Armature sources: a compact JSON form (bones, their images, motions with keyframes, actions
// made from motions) turned into the armature export tree that the game's readers read.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

namespace pack {

/// Image sizes by image name (the frame name without ".png").
using ImageSizes = std::map<std::string, std::pair<int, int>>;

/// The export tree of a source: config_file_path (the sheet), texture_data (every image with
/// its pivot and size), armature_data (one armature and its bones) and animation_data (one
/// animation of the armature's name; every action has a track for every bone). Numbers are
/// rounded to 1/10000. Throws std::runtime_error naming the member for a source that is wrong:
/// an unknown key, bone, image, motion or parent, keyframes out of order or past the motion's end.
nlohmann::ordered_json armatureTree(const nlohmann::json& source, const ImageSizes& sizes,
                                    const std::string& sheetPlist);

/// Action names of a source in the order the tree lists them.
std::vector<std::string> actionNames(const nlohmann::json& source);

}  // namespace pack
