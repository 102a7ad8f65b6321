// URIs of the game's sounds and music, and the list of resources that the game's code names.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace game {

/// "res://audio/sound/" + name + ".ogg": the file that playSound plays.
std::string soundUri(std::string_view name);
/// "res://audio/music/" + name + ".ogg": the file that playMusic loops.
std::string musicUri(std::string_view name);

/// Expands one URI pattern: "{a,b}" gives each alternative, "{1..3}" each number (with the
/// width of the first bound when it starts with 0: "{01..03}"), several groups multiply, in order.
/// Raises velm::Error for an unclosed or empty group or a bad range.
std::vector<std::string> expandUriPattern(std::string_view pattern);

/// Expands a URI list: one pattern a line, '#' comments and blank lines skipped.
std::vector<std::string> expandUriList(std::string_view text);

/// Every resource URI that the game's code names (res-src/required.txt, compiled in, expanded).
const std::vector<std::string>& requiredResourceUris();

}  // namespace game
