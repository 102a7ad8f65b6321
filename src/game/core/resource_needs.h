// Every resource the puzzle core can ask for: sounds, armature actions and files, as `velmres check`
// verifies them against the pack.
#pragma once

#include <string>
#include <vector>

namespace game::core {

/// An action of an armature sheet of the sheet cache (group and key, as `getCsaSheet` takes them).
struct ArmatureNeed {
    std::string type;
    std::string key;
    std::string action;
    bool must = true;  // false: played only when the sheet has it
};

/// A frame of a sprite sheet.
struct FrameNeed {
    std::string sheet;  // the sheet's URI
    std::string frame;
};

struct ResourceNeeds {
    std::vector<std::string> sounds;  // names for `playSound`
    std::vector<ArmatureNeed> actions;
    std::vector<FrameNeed> frames;
    std::vector<std::string> uris;  // files opened by URI
};

/// Built from the same tables and name rules the core plays them by.
ResourceNeeds resourceNeeds();
/// What the level's parts add: pets and their panel, enemies and the scenery, projectiles,
/// blasts, obstacles, props and the win sequence (part_needs.cpp).
void addPartNeeds(ResourceNeeds& needs);

}  // namespace game::core
