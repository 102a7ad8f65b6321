// The rules a level file document must follow before the game may load it.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace pack {

/// The first fault of a level file document, as "field: what is wrong" ("wall_d[3]: a wall
/// above the spawn row"), or the empty text when the document is sound: the three cell arrays
/// hold 110 known codes, walls of types 1-4 with none above row 1 or right of column 11, five
/// weights that are not all 0, theme 1 or 2, steps above 0, one to three targets of the ten
/// mission codes, and waves [figure 1-5, life > 0, skill 10001-10011, start >= 1, cd >= 1,
/// num >= 0] keyed by a word, "_" and distinct numbers.
std::string levelFault(const nlohmann::json& level);

}  // namespace pack
