// `data.pet.pet`: the eleven pets, their colour columns and the lookups between id, class and place.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

namespace game::data {

inline constexpr int kPetColumns = 5;
inline constexpr int kPetTopLevel = 20;
/// The last entry of `gradecfg`: the need the feeding screen shows at the top grade.
inline constexpr std::string_view kTopGradeText = "???";

struct PetLevelRow {
    int power;   // skill power: the rings the skill covers
    int energy;  // charge needed before the skill may be used
    int stuff1;  // yellow material for the step from this level to the next
    int stuff2;  // blue material for that step
};

struct PetRecord {
    int id;
    std::string_view cls;  // `class`
    std::string_view name;
    std::array<std::string_view, 3> dis;  // armature sheets of forms 1..3
    std::array<int, 3> grow;              // levels at which forms 1..3 begin
    int candyType;                        // colour 1..5, equal to the column
    int skillType;                        // 1 morph, 2 bomb, 3 horizontal line, 4 vertical line
    std::string_view skillname;
    int baseAct;
    int addAct;
    std::string_view skillIntroduction;
    std::string_view petIntroduction;
    std::array<PetLevelRow, kPetTopLevel> levelcfg;
    std::array<std::variant<int, std::string_view>, 3> gradecfg;  // 6, 12, "???" style

    /// Level row of level 1..20, or nothing.
    const PetLevelRow* level(int lv) const;
    /// Form shown for a level: the last i with grow[i] not above it (1 below grow[1]).
    int formForLevel(int lv) const;
    /// Attack at a level as the screens show it: baseAct + addAct x level.
    int attackAtLevel(int lv) const { return baseAct + addAct * lv; }
    /// Feeding experience needed at grade 1..3 to reach the next; nothing at the top grade.
    std::optional<int> gradeNeed(int grade) const;
};

struct PetPlace {
    int column;    // 1..5, the colour
    int position;  // 1..3, the place in the column
    bool operator==(const PetPlace&) const = default;
};

struct PetTable {
    std::vector<PetRecord> pets;                                  // by id order
    std::array<std::vector<std::string_view>, kPetColumns> list;  // column -> classes by position
    int defultAttack = 75;  // attack of a colour whose slot holds no pet

    /// The record of a class name, or nothing (`getPetIndex`; the id is the record's).
    const PetRecord* getPetIndex(std::string_view cls) const;
    /// The record of an id, or nothing.
    const PetRecord* getPetFromIndex(int id) const;
    std::optional<PetPlace> getPetArrayFromIndex(int id) const;
    std::optional<PetPlace> getPetArray(const PetRecord& pet) const;
    /// Column and position of a class: columns 1..5, positions in order, first match.
    std::optional<PetPlace> getPetArrayFromeName(std::string_view cls) const;
    /// Id of the pet at a place, or nothing where the columns hold no pet.
    std::optional<int> getPetIndexFromeArray(int column, int position) const;
    /// Class at a place, or nothing.
    std::optional<std::string_view> classAt(int column, int position) const;
};

const PetTable& petTable();

}  // namespace game::data
