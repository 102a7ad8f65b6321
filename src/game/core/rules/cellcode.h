// Cell codes of the level data and piece codes: what each number puts in a cell.
#pragma once

#include <optional>
#include <string_view>

namespace game::core {

/// A piece code is 10 x skill kind + colour: colour 1 purple, 2 red, 3 green, 4 blue, 5 yellow;
/// kind 0 plain, 1 morph, 2 bomb rings, 3 horizontal line, 4 vertical line.
constexpr int colourOf(int pieceCode) { return pieceCode % 10; }
constexpr int skillOf(int pieceCode) { return pieceCode / 10; }
constexpr int pieceCode(int skill, int colour) { return skill * 10 + colour; }
/// Kinds 2, 3 and 4 blast an area when they clear.
constexpr bool isBombSkill(int skill) { return skill >= 2 && skill <= 4; }
constexpr bool isValidPieceCode(int code) {
    return code >= 1 && code <= 45 && colourOf(code) >= 1 && colourOf(code) <= 5;
}
/// Code 6 of a level: a plain candy whose colour is drawn from the level's weights.
inline constexpr int kRandomCandyCode = 6;

enum class CellKind { empty, candy, obstacle };

/// What one cell code of the level data builds, in the order the board builds it.
struct CellContent {
    CellKind kind = CellKind::empty;
    /// Candy: a piece code, or nothing for a random colour (code 6).
    std::optional<int> pieceCode;
    /// Obstacle: its number in the obstacle list (1 Factory ... 13 Pitch).
    int obstacle = 0;
    /// The cover laid over the candy or obstacle: 1000 Saliva, 2000 Cage, 0 none.
    int cover = 0;
    bool operator==(const CellContent&) const = default;
};

/// Decodes a cell code: c > 0 a candy of c mod 1000 (6: random colour), c < 0 an obstacle of
/// |c| mod 1000, and the thousands part of |c| a cover. Nothing for a code that builds nothing
/// valid: a piece code that is none, an obstacle number outside 1..13, a cover other than 1000
/// or 2000, or a cover over an empty cell.
std::optional<CellContent> decodeCell(int code);

/// The obstacle list's kind of a number ("Factory", "Grass1" ... "Pitch"), or nothing.
std::optional<std::string_view> obstacleKind(int number);
/// The cover's kind of a thousands part ("Saliva", "Cage"), or nothing.
std::optional<std::string_view> coverKind(int cover);

}  // namespace game::core
