// What the save record needs of the pet table: a pet's place (colour column, position) by id and back.
#pragma once

#include <optional>
#include <string_view>

namespace game::petplaces {

inline constexpr int kColumns = 5;
inline constexpr int kPositions = 3;

struct Place {
    int column;    // 1..5, the pet's colour
    int position;  // 1..3, its place in that colour's line
    bool operator==(const Place&) const = default;
};

/// Column and position of the pet with that id, or nothing for an id the table does not know.
std::optional<Place> placeOfId(double id);
/// Id of the pet at that place, or nothing where the table has no pet.
std::optional<int> idAt(int column, int position);
/// Class name of the pet at that place, or "" where the table has no pet.
std::string_view classAt(int column, int position);

}  // namespace game::petplaces
