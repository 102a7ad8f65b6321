// What the level-start screens and the level-lock dialog read of a level file: its theme, its
// steps and its targets in the order every screen lists them.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace game {

/// One target shown: the game-record counter ("candy3") and the count to reach.
using Target = std::pair<std::string, double>;

/// The summary of a level file (level data: immutable once read).
struct LevelSummary {
    int theme = 1;
    double step = 0;
    /// The targets in the mission table's order, a later pair of one code replacing an earlier.
    std::vector<Target> sortedTarget;
};

/// "res://data/levels/level_" + level + ".json".
std::string levelUri(int level);
/// Decodes the summary from a level file's text. Raises velm::Error naming `uri`: for text that
/// is not JSON, a missing or malformed `theme`, `step` or `mission`, and a mission code outside
/// the mission table.
LevelSummary readLevelSummary(std::string_view text, std::string_view uri);
/// Reads the level's file; one that cannot be read raises "Cannot open uri " + the URI.
LevelSummary loadLevelSummary(int level);

}  // namespace game
