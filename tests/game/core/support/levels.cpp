// Boards for the core's tests and benchmarks.
#include "levels.h"

#include <cctype>

namespace testsupport {

game::core::GameData level(const std::string& keys, const std::vector<std::string>& rows) {
    std::string text = keys + "\nboard\n. . . . . . . . . . .\n";
    for (const auto& r : rows) text += r + "\n";
    return game::core::readLevelText(text, "test level");
}

game::core::GameData randomLevel(const std::string& keys) {
    return level(keys, std::vector<std::string>(9, "r r r r r r r r r r r"));
}

std::vector<std::string> noMoveRows() {
    // Colour (column + 2 row) mod 5: the eight neighbours differ by 1, 2 or 3 (mod 5), never 0.
    std::vector<std::string> rows;
    for (int row = 2; row <= 10; ++row) {
        std::string line;
        for (int col = 1; col <= 11; ++col)
            line += std::to_string((col + 2 * row) % 5 + 1) + (col < 11 ? " " : "");
        rows.push_back(line);
    }
    return rows;
}

std::string testName(std::string what) {
    for (auto& ch : what)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return what;
}

}  // namespace testsupport
