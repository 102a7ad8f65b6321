// Level sources to level file documents, and the documents' pack text.
#include "levelsrc.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

namespace pack {

namespace {

using nlohmann::json;

// Turns the text form of a level into a JSON document, and writes such a document as text with a
// fixed layout. readLevelSource goes through the source line by line, splits each line with
// fields() and uses the helpers and tables above it to turn words into codes. A bad word throws a
// Fault that carries the line number, so reading ends there and no partial document is returned.
// Wall lines are collected first and placed by wall() after the last line. writeLevelJson does not
// depend on the reading and gets its layout from numberRows and waveOrder.
struct Fault : std::runtime_error {
    Fault(int line, const std::string& what)
        : std::runtime_error("line " + std::to_string(line) + ": " + what) {}
};

// from_chars stops at the first foreign character, so the test of end refuses "12x". An empty word
// or a number too large for long long gives nullopt as well.
std::optional<long long> wholeNumber(std::string_view word) {
    long long n = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), n);
    if (ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return n;
}

// A whole number of the line's fields, within [lo, hi].
long long number(int line, const std::string& word, const char* what, long long lo, long long hi) {
    auto n = wholeNumber(word);
    if (!n || *n < lo || *n > hi)
        throw Fault(line, std::string(what) + " must be a whole number from " + std::to_string(lo) + " to " +
                              std::to_string(hi) + ", not \"" + word + "\"");
    return *n;
}

// Columns and rows count from 1, and so does the result, while the JSON arrays count from 0, so
// callers subtract 1. Column 3 of row 2 gives 1 * 11 + 3 = 14, stored at 13.
int gridIndex(int column, int row) { return (row - 1) * kGridColumns + column; }

// The cell code of a board token, without its cover.
std::optional<int> bareCode(std::string_view t) {
    // Obstacles and the blocked cell are negative; "." and "_" are looked up here too, as the
    // fixed codes 6 and 0.
    static const std::map<std::string_view, int> kObstacles{
        {"-", -1}, {"G1", -2}, {"G2", -3}, {"G3", -4}, {"B1", -5}, {"B2", -6}, {"B3", -7}, {"K", -8},
        {"D", -9}, {"C", -10}, {"X", -11}, {"N", -12}, {"P", -13}, {".", 6},   {"_", 0}};
    if (auto it = kObstacles.find(t); it != kObstacles.end()) return it->second;
    auto colour = [](char c) { return c >= '1' && c <= '5' ? std::optional<int>(c - '0') : std::nullopt; };
    if (t.size() == 1) return colour(t[0]);
    static const std::string_view kSkills = "mohv";  // skill kinds 1 to 4
    // The position in kSkills gives the tens: in "h4" the h is at 2, so the code is (2 + 1) * 10 +
    // 4 = 34.
    if (t.size() == 2 && kSkills.find(t[0]) != std::string_view::npos && colour(t[1]))
        return int(kSkills.find(t[0]) + 1) * 10 + *colour(t[1]);
    return std::nullopt;
}

// A board token: a bare cell, or one inside "(...)" (saliva) or "[...]" (a cage).
int cellCode(int line, const std::string& token) {
    int cover = 0;
    std::string_view bare = token;
    // A covered token has at least three characters and matching ends, so "()" and "(3]" stay
    // whole and fail as unknown cells.
    if (bare.size() >= 3 &&
        ((bare.front() == '(' && bare.back() == ')') || (bare.front() == '[' && bare.back() == ']'))) {
        cover = bare.front() == '(' ? 1000 : 2000;
        bare = bare.substr(1, bare.size() - 2);
    }
    auto code = bareCode(bare);
    if (!code) throw Fault(line, "unknown cell \"" + token + "\"");
    if (cover && (*code == 0 || *code == -1))
        throw Fault(line, "a cover needs a candy or an obstacle under it: \"" + token + "\"");
    // The cover moves the code further from 0 on its own side: "(h4)" is 34 + 1000 = 1034 and
    // "[B2]" is -6 - 2000 = -2006.
    return *code < 0 ? *code - cover : *code + cover;
}

// "c4" -> (column 3, row 2 of the window, both from 1).
std::optional<std::pair<int, int>> cellName(std::string_view name) {
    if (name.size() != 2 || name[0] < 'a' || name[0] >= 'a' + kWindowSize || name[1] < '1' ||
        name[1] >= '1' + kWindowSize)
        return std::nullopt;
    // For "c4", 'c' - 'a' + 1 is 3 and '4' - '0' is 4, so the pair is (3, 4).
    return std::pair{name[0] - 'a' + 1, name[1] - '0'};
}

// Cells named by "c4" or a run "c4-g4" / "c2-c6", as window columns and rows.
std::vector<std::pair<int, int>> cellRun(int line, const std::string& word) {
    auto dash = word.find('-');
    // Without a dash, substr takes the whole word and the run is that single cell. In "c4-" the
    // second name is empty and is refused below.
    auto first = cellName(std::string_view(word).substr(0, dash));
    auto last = dash == std::string::npos ? first : cellName(std::string_view(word).substr(dash + 1));
    if (!first || !last)
        throw Fault(line, "a cell is a column a-g and a row 1-7, or a run \"c4-g4\": \"" + word + "\"");
    // The loop below ends only when it meets the last cell, which a straight step can reach only
    // if one coordinate is shared.
    if (first->first != last->first && first->second != last->second)
        throw Fault(line, "a run of cells stays in one row or one column: \"" + word + "\"");
    std::vector<std::pair<int, int>> cells;
    // A run may also go backwards: "g4-c4" gives dc = -1 and five cells.
    int dc = last->first > first->first ? 1 : last->first < first->first ? -1 : 0;
    int dr = last->second > first->second ? 1 : last->second < first->second ? -1 : 0;
    // The test follows the push, so the last cell is included, and a single cell with both steps 0
    // is added once.
    for (auto c = *first;; c = {c.first + dc, c.second + dr}) {
        cells.push_back(c);
        if (c == *last) break;
    }
    return cells;
}

struct Skill {
    int id;
    bool timed;  // takes START CD NUM
};

const std::map<std::string, Skill, std::less<>>& skills() {
    static const std::map<std::string, Skill, std::less<>> kSkills{
        {"saliva1", {10001, true}},  {"saliva2", {10002, true}},  {"saliva3", {10003, true}},
        {"tooth", {10004, true}},    {"stone", {10005, true}},    {"slug", {10006, true}},
        {"immune1", {10007, false}}, {"immune2", {10008, false}}, {"immune3", {10009, false}},
        {"immune4", {10010, false}}, {"immune5", {10011, false}}};
    return kSkills;
}

const std::map<std::string, int, std::less<>>& missions() {
    static const std::map<std::string, int, std::less<>> kMissions{
        {"candy1", 10001}, {"candy2", 10002}, {"candy3", 10003}, {"candy4", 10004}, {"candy5", 10005},
        {"key", 10006},    {"gem", 10007},    {"box", 10008},    {"enemy", 10009},  {"boom", 10010}};
    return kMissions;
}

// f[0] is the key "wave", so 3, 4 or 7 words mean a bare enemy, one with an immunity, or one with
// a timed skill. The result is the six numbers that the level check expects.
json wave(int line, const std::vector<std::string>& f) {
    if (f.size() != 3 && f.size() != 4 && f.size() != 7)
        throw Fault(line, "expected wave FIGURE LIFE [SKILL [START CD NUM]]");
    long long figure = number(line, f[1], "an enemy figure", 1, 5);
    long long life = number(line, f[2], "an enemy's life", 1, 100000000);
    // The document has no code for "no skill", so this enemy gets skill 10001 with kNeverRound as
    // its first round.
    if (f.size() == 3) return json::array({figure, life, 10001, kNeverRound, 1, 1});
    auto skill = skills().find(f[3]);
    if (skill == skills().end()) throw Fault(line, "unknown enemy skill \"" + f[3] + "\"");
    if (!skill->second.timed) {
        if (f.size() != 4) throw Fault(line, "an immunity takes no START CD NUM");
        // An immunity has no timing, but all six places must be filled: 1, 1 and 0 are the lowest
        // start, cd and num that the level check accepts.
        return json::array({figure, life, skill->second.id, 1, 1, 0});
    }
    if (f.size() != 7) throw Fault(line, "the skill " + f[3] + " needs START CD NUM");
    return json::array({figure, life, skill->second.id, number(line, f[4], "the first round", 1, 1000),
                        number(line, f[5], "the rounds between uses", 1, 1000),
                        number(line, f[6], "the number of uses", 0, 1000)});
}

void wall(int line, const std::vector<std::string>& f, json& wallD, json& wallR) {
    if (f.size() < 4) throw Fault(line, "expected wall TYPE SIDE CELL...");
    long long type = number(line, f[1], "a wall type", 1, 4);
    const std::string& side = f[2];
    if (side != "above" && side != "under" && side != "left" && side != "right")
        throw Fault(line, "a wall stands above, under, left of or right of a cell, not \"" + side + "\"");
    for (std::size_t i = 3; i < f.size(); ++i) {
        for (auto [c, r] : cellRun(line, f[i])) {
            // Each wall is stored on the cell below it (wall_d) or on the cell left of it (wall_r);
            // the window's outer edges border blocked cells, except the top edge (the spawn row).
            if ((side == "under" && r == kWindowSize) || (side == "left" && c == 1) ||
                (side == "right" && c == kWindowSize))
                throw Fault(line, "no wall on the board's outer edge: " + side + " " + f[i]);
            // Window coordinates become grid coordinates: "c4" is (3, 4) and lands on column 5,
            // row 5. After the edge test above, row + 1 and column - 1 stay inside the window.
            int column = kWindowColumn + c - 1, row = kWindowRow + r - 1;
            // An edge has one slot whichever side names it: under "c4" and above "c5" both reach
            // gridIndex(5, 6) - 1 = 59 in wallD.
            json& slot = side == "above"   ? wallD[gridIndex(column, row) - 1]
                         : side == "under" ? wallD[gridIndex(column, row + 1) - 1]
                         : side == "left"  ? wallR[gridIndex(column - 1, row) - 1]
                                           : wallR[gridIndex(column, row) - 1];
            // Slots start at 0, so any other value is a wall set earlier, perhaps by another line
            // of the source.
            if (slot != 0) throw Fault(line, "two walls on one edge: " + side + " " + f[i]);
            slot = type;
        }
    }
}

std::vector<std::string> fields(const std::string& raw) {
    // With no '#', find gives npos and the line is kept whole. Splitting at white space also drops
    // a carriage return at the line's end.
    std::istringstream words(raw.substr(0, raw.find('#')));
    std::vector<std::string> f;
    for (std::string w; words >> w;) f.push_back(w);
    return f;
}

}  // namespace

json readLevelSource(std::string_view text) {
    json box = json::array(), wallD = json::array(), wallR = json::array();
    for (int i = 1; i <= kGridCells; ++i) {
        int column = (i - 1) % kGridColumns + 1, row = (i - 1) / kGridColumns + 1;
        bool window = column >= kWindowColumn && column < kWindowColumn + kWindowSize && row >= kWindowRow &&
                      row < kWindowRow + kWindowSize;
        box.push_back(row == 1 || window ? 0 : -1);
        wallD.push_back(0);
        wallR.push_back(0);
    }
    std::optional<long long> theme, steps;
    // candy stays null until its line is read, which is how once() and the final test tell whether
    // it was given.
    json candy, mission = json::array(), waves = json::object();
    int boardRows = -1;  // rows of the board still to read; -1 before "board"
    std::vector<std::pair<int, std::vector<std::string>>> walls;
    std::istringstream in{std::string(text)};
    int n = 0;
    for (std::string raw; std::getline(in, raw);) {
        ++n;
        auto f = fields(raw);
        if (f.empty()) continue;
        // Rows are taken before any key is looked at, so the next seven lines with words after
        // "board" must be cells. Blank and comment lines between them were skipped above.
        if (boardRows > 0) {
            if (f.size() != std::size_t(kWindowSize)) throw Fault(n, "a board row has 7 cells");
            // boardRows counts down from 7 to 1, so row runs from 2 + 7 - 7 = 2 to 2 + 7 - 1 = 8.
            int row = kWindowRow + kWindowSize - boardRows;
            for (int c = 0; c < kWindowSize; ++c)
                box[gridIndex(kWindowColumn + c, row) - 1] = cellCode(n, f[c]);
            --boardRows;
            continue;
        }
        const std::string& key = f[0];
        auto once = [&](bool seen) {
            if (seen) throw Fault(n, "\"" + key + "\" given twice");
        };
        // The word count is part of the match, so a "theme" line with a word too many falls
        // through to the unknown line fault.
        if (key == "theme" && f.size() == 2) {
            once(theme.has_value());
            theme = number(n, f[1], "the theme", 1, 2);
        } else if (key == "steps" && f.size() == 2) {
            once(steps.has_value());
            steps = number(n, f[1], "the steps", 1, 1000);
        } else if (key == "colours" && f.size() == 6) {
            once(!candy.is_null());
            candy = json::array();
            for (int i = 1; i <= 5; ++i) candy.push_back(number(n, f[i], "a colour weight", 0, 1000));
            if (candy == json::array({0, 0, 0, 0, 0})) throw Fault(n, "the colour weights are all 0");
        } else if (key == "mission" && f.size() == 3) {
            auto code = missions().find(f[1]);
            if (code == missions().end()) throw Fault(n, "unknown mission \"" + f[1] + "\"");
            for (const auto& m : mission)
                if (m[0] == code->second) throw Fault(n, "the mission " + f[1] + " given twice");
            if (mission.size() == 3) throw Fault(n, "a level has at most three targets");
            mission.push_back(json::array({code->second, number(n, f[2], "a target count", 1, 100000)}));
        } else if (key == "wave") {
            // Waves are numbered by their order in the source, from enemy_1 on, so the numbers are
            // distinct and have no gaps.
            waves["enemy_" + std::to_string(waves.size() + 1)] = wave(n, f);
        } else if (key == "board" && f.size() == 1) {
            // Only 0 means that a board was read: -1 is the state before it, and while rows are
            // due a line does not get this far.
            once(boardRows == 0);
            boardRows = kWindowSize;
        } else if (key == "wall") {
            // The line number is kept so that a fault found after the loop still names the wall's
            // own line.
            walls.emplace_back(n, f);
        } else {
            throw Fault(n, "unknown line \"" + raw + "\"");
        }
    }
    // n is now the number of the last line, so faults about something missing point at the end of
    // the source.
    if (boardRows > 0) throw Fault(n, "the board has 7 rows");
    if (boardRows < 0) throw Fault(n, "no board");
    if (!theme || !steps || candy.is_null() || mission.empty() || waves.empty())
        throw Fault(n, "a level needs theme, steps, colours, a mission and a wave");
    for (const auto& [line, f] : walls) wall(line, f, wallD, wallR);
    json level = json::object();
    level["box"] = box;
    level["wall_d"] = wallD;
    level["wall_r"] = wallR;
    level["candy"] = candy;
    level["theme"] = *theme;
    level["step"] = *steps;
    level["mission"] = mission;
    level["wave"] = waves;
    return level;
}

namespace {

// A whole-number array, `perLine` numbers a line, indented under its key.
std::string numberRows(const json& list, std::size_t perLine) {
    // With perLine 11, a line break goes before items 0, 11, 22 and so on, and the last number
    // gets no comma.
    std::string out = "[";
    for (std::size_t i = 0; i < list.size(); ++i) {
        out += i % perLine == 0 ? "\n    " : " ";
        out += list[i].dump();
        if (i + 1 < list.size()) out += ",";
    }
    return out + "\n  ]";
}

// Waves in the order of their numbers (a key ending in _10 follows one ending in _9).
std::vector<std::pair<long long, std::string>> waveOrder(const json& waves) {
    std::vector<std::pair<long long, std::string>> keys;
    for (const auto& [key, value] : waves.items()) {
        // The JSON library keeps object keys in text order, with enemy_10 before enemy_2, so the
        // number is cut out to sort by.
        auto n = wholeNumber(std::string_view(key).substr(key.rfind('_') + 1));
        // A key with no readable number counts as 0, and equal numbers are ordered by name.
        keys.emplace_back(n.value_or(0), key);
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

}  // namespace

std::string writeLevelJson(const json& level) {
    static const std::array<const char*, 9> kOrder{"box",  "wall_d",  "wall_r", "candy", "theme",
                                                   "step", "mission", "wave",   "map"};
    std::string out = "{";
    // The separator is a bare line break before the first entry and gains a comma after it, so
    // absent keys leave no stray comma.
    const char* sep = "\n";
    // Following kOrder instead of the document fixes the order of the keys; a key outside the list
    // is not written.
    for (const char* key : kOrder) {
        if (!level.contains(key)) continue;
        const json& value = level[key];
        out += sep;
        out += "  \"" + std::string(key) + "\": ";
        if (value.is_array() && value.size() == std::size_t(kGridCells))
            out += numberRows(value, kGridColumns);
        else if (std::string_view(key) == "wave" && value.is_object()) {
            out += "{";
            const char* wsep = "\n";
            for (const auto& [n, name] : waveOrder(value)) {
                out += wsep + std::string("    ") + json(name).dump() + ": " + value[name].dump();
                wsep = ",\n";
            }
            out += "\n  }";
        } else
            out += value.dump();
        sep = ",\n";
    }
    return out + "\n}\n";
}

}  // namespace pack
