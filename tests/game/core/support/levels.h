// Boards for the core's tests and benchmarks, in the compact text form of the level data.
#pragma once

#include <string>
#include <vector>

#include "game/core/rules/level_data.h"

namespace testsupport {

/// Rows 2 to 10 given as nine lines of eleven cells (row 1, the spawn row, is empty), after the
/// keys ("step 10 mission candy1 5 ...").
game::core::GameData level(const std::string& keys, const std::vector<std::string>& rows);
/// Every cell of rows 2 to 10 a candy of a random colour.
game::core::GameData randomLevel(const std::string& keys);
/// Nine rows where no candy has a neighbour of its colour: no chain can be drawn.
std::vector<std::string> noMoveRows();
/// A parameterised test's name from a description: every character but letters and digits
/// becomes "_".
std::string testName(std::string what);

}  // namespace testsupport
