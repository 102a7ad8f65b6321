// The preload lists: "data.reslist.png", ".audio", ".ccb", ".plist" and ".csb".
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace game::data {

/// One armature row: sheet type, armature file, sheet name, optional index.
struct CsbRow {
    std::string type;
    std::string uri;
    std::string name;
    std::optional<int> index;
};

const std::vector<std::string>& reslistPng();
const std::vector<std::string>& reslistAudio();
const std::vector<std::string>& reslistCcb();
const std::vector<std::string>& reslistPlist();
/// The 48 armature rows, flattened by type (types in a fixed order, rows in list order).
const std::vector<CsbRow>& reslistCsb();

}  // namespace game::data
