// Level sources (res-src/levels/level_N.txt): a readable text form of one level, turned into the
// level file document ("res://data/levels/level_N.json") that the game reads.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace pack {

/// The board of a source is the 7 x 7 window that the player sees: columns 3 to 9 and rows 2 to
/// 8 of the 11 x 10 grid. Outside it, row 1 (the spawn row) is left empty and every other cell
/// is a blocked cell with no look (code -1).
inline constexpr int kGridColumns = 11, kGridRows = 10, kGridCells = 110;
inline constexpr int kWindowColumn = 3, kWindowRow = 2, kWindowSize = 7;

/// An enemy without a skill is written with the first saliva skill first used in this round,
/// after the last round of any level (a level's rounds never exceed its steps plus one).
inline constexpr int kNeverRound = 100;

/// The level file document of a source; throws std::runtime_error "line N: what is wrong".
/// The source's lines (a '#' starts a comment):
///   theme 1|2                      scenery: 1 spring, 2 winter
///   steps N                        moves the player starts with
///   colours W1 W2 W3 W4 W5         weights of new pieces of purple, red, green, blue, yellow
///   mission NAME COUNT             one target a line, one to three: candy1..candy5, key, gem,
///                                  box (chests), enemy, boom (bomb obstacles)
///   wave FIGURE LIFE [SKILL [START CD NUM]]   the next enemy wave: figure 1-5, life, and a
///                                  skill saliva1..saliva3, tooth, stone, slug (with the round of
///                                  first use, the rounds between uses and the uses, 0 for no
///                                  limit) or immune1..immune5 (immune to that colour)
///   board                          followed by 7 rows of 7 cells (tokens below)
///   wall TYPE SIDE CELL...         walls of type 1-4 above, under, left of or right of cells;
///                                  a cell is a column a-g and a row 1-7 ("c4"), or a run of
///                                  cells in one row or column ("c4-g4")
/// Cells: "." a candy of a colour drawn by the weights, "_" empty (filled by the first refill),
/// "1"-"5" a candy of that colour, "m", "o", "h" or "v" and a colour a morph, ring-bomb,
/// horizontal-line or vertical-line skill candy, "-" a blocked cell with no look, "G1"-"G3"
/// grass, "B1"-"B3" a block of life 1-3, "K" key, "D" gem, "C" chest, "X" bomb obstacle,
/// "N" cannon, "P" pitch; "(...)" lays saliva over a cell's candy or obstacle, "[...]" a cage.
nlohmann::json readLevelSource(std::string_view text);

/// The document as the pack's text: keys in the order box, wall_d, wall_r, candy, theme, step,
/// mission, wave, map; the three cell arrays one grid row (11 numbers) a line. The same document
/// always gives the same bytes.
std::string writeLevelJson(const nlohmann::json& level);

}  // namespace pack
