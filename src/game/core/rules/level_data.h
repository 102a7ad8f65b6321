// The level data `gameData`: one level's board, walls, colour weights, steps, targets and waves,
// read from its level file (or a compact text for tests) and validated once, when it loads.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/rules/game_record.h"
#include "game/core/rules/geometry.h"
#include "velm/runtime/value.h"

namespace game::core {

/// An enemy's skill: skill id (10001-10006 a barrier skill, 10007-10011 immunity to colour
/// id - 10006), first round, interval in rounds, number of uses (0 = no limit).
struct WaveSkill {
    int id = 10001;
    int start = 0;
    int cd = 1;
    int num = 0;
    bool operator==(const WaveSkill&) const = default;
};

/// One enemy wave: its figure (armature 1-5 of the group "enemy"), life and skill.
struct EnemyWave {
    int id = 1;
    double life = 1;
    WaveSkill skill;
    bool operator==(const EnemyWave&) const = default;
};

/// Level data (immutable once read). Arrays run in cell-index order.
struct GameData {
    std::array<int, kCells> box{};                      // cell codes (cellcode.h)
    std::array<int, kCells> wall_d{};                   // wall type on the upper side of each cell, 0 none
    std::array<int, kCells> wall_r{};                   // wall type on the right side of each cell, 0 none
    std::array<double, kColours> candy{1, 1, 1, 1, 1};  // colour weights of new pieces
    int theme = 1;                                      // 1 spring, 2 winter
    int step = 1;                                       // steps at the start
    Mission mission;                                    // counter -> count, in mission-code order
    std::vector<EnemyWave> enemys;                      // fought in list order
    velm::Value map;                                    // carried along; nothing reads it
};

/// What a level may ask for at most. The pack's levels stay far below (enemies of some thousands of
/// life, weights of 1, some tens of steps and targets); the bounds keep every sum the core makes
/// of them (the weights' total, damage against life, steps with the props' bonus, rounds and
/// counters) finite and well inside the int range.
inline constexpr double kMaxEnemyLife = 10'000'000;
inline constexpr double kMaxWeight = 1'000'000;
inline constexpr int kMaxSteps = 9'999;
inline constexpr int kMaxTargetCount = 99'999;
inline constexpr int kMaxRounds = 9'999;  // a skill's start, cd and num

/// "res://data/levels/level_" + level + ".json".
std::string levelUri(int level);

/// Decodes and validates a level file's JSON text. Raises velm::Error "<uri>: <field>: <what is
/// wrong>" for text that is not JSON or data the core cannot play (see `validate`).
GameData readLevelJson(std::string_view text, std::string_view uri);
/// Reads the level file of a level number; a file that cannot be opened raises "Cannot open uri "
/// followed by the URI.
GameData loadLevel(int level);

/// Checks what the core relies on and raises velm::Error "<name>: <field>: <what>" at the first
/// fault: cell codes that build nothing, walls in row 1 of `wall_d` or column 11 of `wall_r`,
/// wall types outside 0..4, negative weights or weights summing to 0, a theme other than 1 or 2,
/// steps below 1, a target outside the ten counters or more than three targets, negative counts,
/// an enemy figure outside 1..5, life of 0 or less, skill ids outside 10001..10011, `cd` below 1,
/// negative `start` or `num`, and any of these above its bound (kMaxEnemyLife ... above).
void validate(const GameData& data, std::string_view name);

/// The compact text form for tests (the same validation, naming `name`):
///
///     step 20            theme 1         candy 1 1 1 1 0
///     mission candy1 12  mission gem 1   wave 1 500 10001 1 2 0
///     board
///     1 2 3 ... (ten rows of eleven cells)
///
/// A cell is a cell code, "." for 0 or "r" for 6, followed by optional walls: "^t" a wall of
/// type t on its upper side (`wall_d`), ">t" one on its right side (`wall_r`); "3>1^2" is a
/// colour-3 candy with a type-1 wall right of it and a type-2 wall above it. Keys may share a
/// line; "#" starts a comment. Defaults: step 20, theme 1, weights 1 1 1 1 1, no targets, no waves.
GameData readLevelText(std::string_view text, std::string_view name = "level");

}  // namespace game::core
