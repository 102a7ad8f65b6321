// The tutorials the game asks for, and where.
#include "game/services/guide/guide_ids.h"

namespace game {

namespace {

// Holds a fixed table that pairs tutorial ids with the place that asks for them, and hands it out
// as a read-only view. The ids ascend but have gaps (10 is followed by 12, and 19 by 25), so an id
// is not an index into the table.
constexpr AskedGuide kAsked[] = {
    {1, "level map, first visit"},
    {2, "level-start overlay, level 1"},
    {3, "puzzle core, first round of level 1"},
    {4, "puzzle core, first round of level 2"},
    {5, "puzzle core, first round of level 3"},
    {6, "puzzle core, first round of level 4"},
    {7, "lucky draw, highest opened level 2"},
    {8, "puzzle core, first round of level 6"},
    {9, "level map, level 4 opened"},
    {10, "pet home"},
    {12, "puzzle core, first round of level 7"},
    {13, "prop bubble, level 7"},
    {14, "material prompt and material packs"},
    {15, "lucky-draw tip, level 2"},
    {16, "lucky draw, the first material award"},
    {17, "win screen, level 1"},
    {19, "pet level-up"},
    {25, "level map, level 2 opened"},
    {26, "win screen, level 2"},
    {27, "lucky draw, highest opened level 3"},
    {28, "lucky-draw tip, level 3"},
    {31, "level-start overlay, level 5"},
    {32, "win screen, level 3"},
    {33, "prop bubble, level 11"},
    {34, "prop bubble, level 12"},
    {35, "props bar, level 8"},
    {36, "props bar, level 9"},
    {37, "level map, highest opened level 7"},
    {38, "pet feeding"},
};

}  // namespace

// The span points at a constant with static storage, so callers may keep it without copying the
// entries.
std::span<const AskedGuide> askedGuides() { return kAsked; }

}  // namespace game
