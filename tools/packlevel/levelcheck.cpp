// The level file rules: cell, wall and mission codes, weights, steps and waves.
#include "levelcheck.h"

#include <cctype>
#include <set>
#include <string_view>

namespace pack {

namespace {

using nlohmann::json;

// Checks a parsed level document against the rules for level files and returns the first fault as
// text, with the empty text meaning no fault. levelFault first refuses a document that is not an
// object or has a foreign key, then runs the checkers one after another and stops at the first
// that gives a message. The checkers share no state, and they test presence and type before
// converting, because the JSON library throws when, say, a string is read as a number. whole()
// looks at the stored type, so 5 passes where 5.0 does not.
bool whole(const json& v) { return v.is_number_integer() || v.is_number_unsigned(); }

// A cell code: 0; a candy (plain 1-6 or a skill kind 1-4 with a colour) or an obstacle 1-13,
// either with a cover of 1000 (saliva) or 2000 (cage) over it.
bool knownCell(long long n) {
    if (n == 0) return true;
    // Splits the code into a cover and what lies under it: 1023 gives cover 1000 and part 23, that
    // is kind 2 with colour 3, while -2005 gives cover 2000 over obstacle 5.
    long long a = n < 0 ? -n : n, part = a % 1000, cover = a - part;
    if (cover != 0 && cover != 1000 && cover != 2000) return false;
    if (n < 0) return part >= 1 && part <= 13;
    // A cover needs something under it, so 1000 is refused although a bare 0 passes.
    if (part == 0) return false;
    long long kind = part / 10, colour = part % 10;
    // Plain candies go up to 6, but a skill kind needs a colour from 1 to 5, so 16 and 20 are both
    // unknown codes.
    return kind == 0 ? colour <= 6 : kind <= 4 && colour >= 1 && colour <= 5;
}

std::string at(const char* key, std::size_t i) { return std::string(key) + "[" + std::to_string(i) + "]"; }

// Serves all three cell arrays: "box" is checked for cell codes, the other two for wall types,
// where 0 is no wall.
std::string cells(const json& level, const char* key) {
    if (!level.contains(key)) return std::string(key) + ": missing";
    const json& list = level[key];
    if (!list.is_array() || list.size() != 110) return std::string(key) + ": not a list of 110 numbers";
    bool walls = std::string_view(key) != "box";
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!whole(list[i])) return at(key, i) + ": not a whole number";
        long long n = list[i].get<long long>();
        if (!walls && !knownCell(n)) return at(key, i) + ": unknown cell code " + std::to_string(n);
        if (walls && (n < 0 || n > 4)) return at(key, i) + ": unknown wall type " + std::to_string(n);
        // The arrays run row by row with 11 columns, so indexes 0 to 10 are the top row.
        if (walls && n != 0 && std::string_view(key) == "wall_d" && i < 11)
            return at(key, i) + ": a wall above the spawn row";
        // A remainder of 10 is the last column: index 21 is row 2, column 11.
        if (walls && n != 0 && std::string_view(key) == "wall_r" && i % 11 == 10)
            return at(key, i) + ": a wall right of the last column";
    }
    return "";
}

std::string weights(const json& level) {
    if (!level.contains("candy")) return "candy: missing";
    const json& w = level["candy"];
    if (!w.is_array() || w.size() != 5) return "candy: not a list of 5 weights";
    double sum = 0;
    for (std::size_t i = 0; i < 5; ++i) {
        if (!w[i].is_number() || w[i].get<double>() < 0)
            return at("candy", i) + ": not a weight of 0 or more";
        sum += w[i].get<double>();
    }
    // No weight is negative here, so the sum is 0 only when each weight is 0.
    return sum > 0 ? "" : "candy: the weights are all 0";
}

std::string targets(const json& level) {
    if (!level.contains("mission")) return "mission: missing";
    const json& m = level["mission"];
    if (!m.is_array()) return "mission: not a list of [code, count] pairs";
    // The set holds distinct codes, so two pairs with the same code count as one target towards
    // the limit of three.
    std::set<long long> codes;
    for (std::size_t i = 0; i < m.size(); ++i) {
        const json& pair = m[i];
        if (!pair.is_array() || pair.size() != 2 || !whole(pair[0]) || !whole(pair[1]))
            return at("mission", i) + ": not a [code, count] pair";
        long long code = pair[0].get<long long>();
        if (code < 10001 || code > 10010)
            return at("mission", i) + ": unknown mission code " + std::to_string(code);
        if (pair[1].get<long long>() < 1) return at("mission", i) + ": a count below 1";
        codes.insert(code);
    }
    if (codes.empty()) return "mission: no target";
    return codes.size() > 3 ? "mission: more than three targets" : "";
}

std::string waves(const json& level) {
    if (!level.contains("wave")) return "wave: missing";
    const json& w = level["wave"];
    if (!w.is_object()) return "wave: not an object of waves";
    std::set<long long> numbers;
    for (const auto& [key, value] : w.items()) {
        std::string field = "wave." + key;
        // The last underscore parts the word from the number. The part before it must be all
        // letters, which refuses "_1" and "a_b_1".
        auto bar = key.rfind('_');
        bool word = bar != std::string::npos && bar > 0;
        for (std::size_t i = 0; word && i < bar; ++i)
            word = std::isalpha(static_cast<unsigned char>(key[i])) != 0;
        std::string digits = word ? key.substr(bar + 1) : "";
        // At most nine digits keep std::stoll below in range, and refusing a leading 0 leaves one
        // spelling for each number.
        bool number = !digits.empty() && digits.size() < 10 && digits[0] != '0';
        for (char c : digits) number = number && std::isdigit(static_cast<unsigned char>(c));
        if (!number) return field + ": a wave is named by a word, \"_\" and its number";
        // The number alone must be distinct, so "enemy_1" and "boss_1" clash.
        if (!numbers.insert(std::stoll(digits)).second) return field + ": a second wave of number " + digits;
        if (!value.is_array() || value.size() != 6) return field + ": not [id, life, skill, start, cd, num]";
        for (const auto& v : value)
            if (!whole(v)) return field + ": not six whole numbers";
        long long id = value[0], life = value[1], skill = value[2], start = value[3], cd = value[4],
                  num = value[5];
        if (id < 1 || id > 5) return field + ": enemy id " + std::to_string(id) + " outside 1-5";
        if (life < 1) return field + ": life below 1";
        if (skill < 10001 || skill > 10011)
            return field + ": skill " + std::to_string(skill) + " outside 10001-10011";
        if (start < 1) return field + ": start below 1";
        if (cd < 1) return field + ": cd below 1";
        if (num < 0) return field + ": num below 0";
    }
    return "";
}

}  // namespace

std::string levelFault(const json& level) {
    if (!level.is_object()) return "the level is not a JSON object";
    // "map" is an accepted key, but no rule here looks at its value.
    static const std::set<std::string_view> kKeys{"box",  "wall_d",  "wall_r", "candy", "theme",
                                                  "step", "mission", "wave",   "map"};
    for (const auto& [key, value] : level.items())
        if (!kKeys.count(key)) return key + ": not a key of level files";
    for (const char* key : {"box", "wall_d", "wall_r"})
        if (auto fault = cells(level, key); !fault.empty()) return fault;
    if (auto fault = weights(level); !fault.empty()) return fault;
    // contains() has to come first, since [] on a const JSON object requires the key to exist.
    if (!level.contains("theme") || !whole(level["theme"]) || (level["theme"] != 1 && level["theme"] != 2))
        return "theme: not 1 or 2";
    if (!level.contains("step") || !whole(level["step"]) || level["step"].get<long long>() < 1)
        return "step: not a whole number above 0";
    if (auto fault = targets(level); !fault.empty()) return fault;
    return waves(level);
}

}  // namespace pack
