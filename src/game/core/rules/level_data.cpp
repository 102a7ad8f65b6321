// The level data: the level file's JSON form, the compact text form, and their validation.
#include "game/core/rules/level_data.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <numeric>
#include <optional>

#include "game/core/rules/cellcode.h"
#include "game/data/levelcfg.h"
#include "game/services/checked_int.h"
#include "host/files.h"
#include "velm/runtime/json.h"

namespace game::core {

namespace {

// Being noreturn, it lets callers go on to use a value right after the check that guards it, with
// no fallback branch.
[[noreturn]] void fail(std::string_view name, std::string_view field, std::string_view what) {
    throw velm::Error(std::string(name) + ": " + std::string(field) + ": " + std::string(what));
}

// The index is printed as given; callers pass it counted from 1, so box[1] in a message is
// d.box[0].
std::string fieldAt(std::string_view field, std::size_t i) {
    return std::string(field) + "[" + std::to_string(i) + "]";
}

// The finite test and the 1e9 limit keep accepted values inside the int range before they are
// converted: 3.0 passes, 3.5 and 1e9 do not.
bool isWhole(double v) { return std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e9; }

double number(const velm::Value& v, std::string_view name, std::string_view field) {
    if (!v.isNumber() || !std::isfinite(v.asNumber())) fail(name, field, "not a number");
    return v.asNumber();
}

int whole(const velm::Value& v, std::string_view name, std::string_view field) {
    double d = number(v, name, field);
    if (!isWhole(d)) fail(name, field, "not a whole number");
    return checkedInt(d);
}

velm::TablePtr tableOf(const velm::Value& v, std::string_view name, std::string_view field) {
    if (!v.isTable()) fail(name, field, v.isNil() ? "missing" : "not an array or object");
    return v.asTable();
}

/// A JSON array of exactly n numbers, as whole numbers or as numbers.
template <class T, std::size_t N>
void readArray(const velm::Value& v, std::array<T, N>& out, std::string_view name, std::string_view field) {
    const auto& t = tableOf(v, name, field);
    // Both counts must equal N. The mission check in readLevelJson treats a table whose two counts
    // differ as no array, so extra keys beside N listed values are refused here too.
    if (t->size() != N || t->length() != N)
        fail(name, field, "holds " + std::to_string(t->size()) + " entries, not " + std::to_string(N));
    for (std::size_t i = 0; i < N; ++i) {
        const velm::Value& e = t->listPart()[i];
        if constexpr (std::is_same_v<T, int>)
            out[i] = whole(e, name, fieldAt(field, i + 1));
        else
            out[i] = number(e, name, fieldAt(field, i + 1));
    }
}

/// The mission code table's counter of a code, or nothing.
std::optional<std::string_view> missionCounter(int code) { return data::levelcfg().missionCounter(code); }

/// Targets keyed by code (a later pair replaces an earlier one), listed in code order.
Mission missionFromCodes(const std::map<int, int>& byCode) {
    Mission m;
    // The counter is dereferenced unchecked, so byCode may hold only codes that missionCounter
    // knows. Both readers make sure of that before they insert.
    for (const auto& [code, count] : byCode) m.push_back({std::string(*missionCounter(code)), count});
    return m;
}

void validateCells(const GameData& d, std::string_view name) {
    for (int i = 1; i <= kCells; ++i) {
        if (!decodeCell(d.box[i - 1]))
            fail(name, fieldAt("box", i), "unknown cell code " + std::to_string(d.box[i - 1]));
        // Despite its name, down is the wall on the cell's upper side, which is why the edge check
        // below looks at row 1 and not at the last row.
        int down = d.wall_d[i - 1], right = d.wall_r[i - 1];
        if (down < 0 || down > 4) fail(name, fieldAt("wall_d", i), "wall type outside 0..4");
        if (right < 0 || right > 4) fail(name, fieldAt("wall_r", i), "wall type outside 0..4");
        if (down && rowOf(i) == 1)
            fail(name, fieldAt("wall_d", i), "a wall above row 1 has no cell on its other side");
        if (right && columnOf(i) == kColumns)
            fail(name, fieldAt("wall_r", i), "a wall right of column 11 has no cell on its other side");
    }
}

void validateWave(const EnemyWave& w, std::string_view name, const std::string& field) {
    if (w.id < 1 || w.id > 5) fail(name, field + ".id", "enemy figure outside 1..5");
    // Written as a negated comparison so that NaN, which compares false with everything, fails
    // here as well.
    if (!(w.life > 0) || !std::isfinite(w.life)) fail(name, field + ".life", "life must be above 0");
    if (w.life > kMaxEnemyLife)
        fail(name, field + ".life", "life above " + std::to_string(int(kMaxEnemyLife)));
    if (w.skill.id < 10001 || w.skill.id > 10011)
        fail(name, field + ".skill.id", "skill id outside 10001..10011");
    if (w.skill.start < 0) fail(name, field + ".skill.start", "below 0");
    if (w.skill.cd < 1) fail(name, field + ".skill.cd", "below 1");
    if (w.skill.num < 0) fail(name, field + ".skill.num", "below 0");
    // The three upper bounds share one text. They are tested after the lower ones, so start and
    // num may run from 0 and cd from 1, each up to kMaxRounds itself.
    const std::string above = "above " + std::to_string(kMaxRounds);
    if (w.skill.start > kMaxRounds) fail(name, field + ".skill.start", above);
    if (w.skill.cd > kMaxRounds) fail(name, field + ".skill.cd", above);
    if (w.skill.num > kMaxRounds) fail(name, field + ".skill.num", above);
}

}  // namespace

std::string levelUri(int level) { return "res://data/levels/level_" + std::to_string(level) + ".json"; }

void validate(const GameData& d, std::string_view name) {
    validateCells(d, name);
    for (int c = 0; c < kColours; ++c)
        if (!(d.candy[c] >= 0) || !std::isfinite(d.candy[c]))
            fail(name, fieldAt("candy", c + 1), "weight must be 0 or more");
        else if (d.candy[c] > kMaxWeight)
            fail(name, fieldAt("candy", c + 1), "weight above " + std::to_string(int(kMaxWeight)));
    // Single zero weights are allowed; all five at zero are not. The loop above has already
    // bounded each weight, so the sum is finite.
    if (!(std::accumulate(d.candy.begin(), d.candy.end(), 0.0) > 0)) fail(name, "candy", "weights sum to 0");
    if (d.theme != 1 && d.theme != 2) fail(name, "theme", "not 1 or 2");
    if (d.step < 1) fail(name, "step", "steps must be 1 or more");
    if (d.step > kMaxSteps) fail(name, "step", "steps above " + std::to_string(kMaxSteps));
    if (d.mission.size() > 3) fail(name, "mission", "more than three targets");
    for (std::size_t i = 0; i < d.mission.size(); ++i) {
        const auto& t = d.mission[i];
        if (std::find(kMissionNames.begin(), kMissionNames.end(), t.name) == kMissionNames.end())
            fail(name, fieldAt("mission", i + 1), "unknown target " + t.name);
        if (t.count < 0) fail(name, fieldAt("mission", i + 1), "count below 0");
        if (t.count > kMaxTargetCount)
            fail(name, fieldAt("mission", i + 1), "count above " + std::to_string(kMaxTargetCount));
    }
    for (std::size_t i = 0; i < d.enemys.size(); ++i) validateWave(d.enemys[i], name, fieldAt("wave", i + 1));
}

GameData readLevelJson(std::string_view text, std::string_view uri) {
    velm::Value doc = velm::parseJson(text, uri);
    if (!doc.isTable()) fail(uri, "level", "not a JSON object");
    GameData d;
    readArray(doc["box"], d.box, uri, "box");
    readArray(doc["wall_d"], d.wall_d, uri, "wall_d");
    readArray(doc["wall_r"], d.wall_r, uri, "wall_r");
    readArray(doc["candy"], d.candy, uri, "candy");
    d.theme = whole(doc["theme"], uri, "theme");
    d.step = whole(doc["step"], uri, "step");

    const auto& mission = tableOf(doc["mission"], uri, "mission");
    if (mission->size() != mission->length()) fail(uri, "mission", "not an array");
    // A repeated code keeps its last count: [10001, 5] then [10001, 8] leaves one target of 8,
    // which counts once towards the limit of three. The file's own order is lost.
    std::map<int, int> byCode;
    for (std::size_t i = 0; i < mission->length(); ++i) {
        std::string field = fieldAt("mission", i + 1);
        const auto& pair = tableOf(mission->listPart()[i], uri, field);
        if (pair->length() != 2 || pair->size() != 2) fail(uri, field, "not a [code, count] pair");
        int code = whole(pair->listPart()[0], uri, field);
        // This has to come before the insert, since missionFromCodes relies on every code having a
        // counter.
        if (!missionCounter(code)) fail(uri, field, "mission code outside 10001..10010");
        byCode[code] = whole(pair->listPart()[1], uri, field);
    }
    d.mission = missionFromCodes(byCode);

    const auto& waves = tableOf(doc["wave"], uri, "wave");
    // Sorting by the parsed number puts wave_10 after wave_2, whatever order the entries come in.
    // Gaps are allowed: wave_1 and wave_3 become the first and second wave, and validate then
    // names the latter wave[2].
    std::map<int, EnemyWave> byNumber;
    for (const auto& [key, value] : waves->entries()) {
        std::string field = "wave." + key.toString();
        if (!key.isString()) fail(uri, field, "wave keys are word_number");
        const std::string& k = key.asString();
        // Only the part after the last underscore counts, so a_b_12 is wave 12. Without an
        // underscore the parsed range is empty. wave_2x fails because parsing stops before the x,
        // and wave_0 because numbers start at 1.
        auto us = k.rfind('_');
        int n = 0;
        auto [end, ec] =
            std::from_chars(k.data() + (us == std::string::npos ? k.size() : us + 1), k.data() + k.size(), n);
        if (us == std::string::npos || ec != std::errc() || end != k.data() + k.size() || n < 1)
            fail(uri, field, "the key does not end in _ and a wave number");
        // Different keys can carry the same number, as wave_2 and wave_02 do; without this check
        // one would silently replace the other.
        if (byNumber.count(n)) fail(uri, field, "a second wave numbered " + std::to_string(n));
        // The six values are figure id, life, skill id, start, cd and num. They are read as
        // doubles because life may be fractional; the loop below holds the other five to whole
        // numbers before they are converted.
        std::array<double, 6> v{};
        readArray(value, v, uri, field);
        for (int i : {0, 2, 3, 4, 5})
            if (!isWhole(v[i])) fail(uri, fieldAt(field, i + 1), "not a whole number");
        byNumber[n] =
            EnemyWave{checkedInt(v[0]), v[1],
                      WaveSkill{checkedInt(v[2]), checkedInt(v[3]), checkedInt(v[4]), checkedInt(v[5])}};
    }
    for (auto& [n, w] : byNumber) d.enemys.push_back(w);
    d.map = doc["map"];
    // Ranges are checked only now, after all shapes and types, so a malformed field is reported
    // ahead of an out-of-range one, wherever they stand.
    validate(d, uri);
    return d;
}

GameData loadLevel(int level) {
    std::string uri = levelUri(level);
    auto text = host::readBytes(uri);
    if (!text) throw velm::Error("Cannot open uri " + uri);
    return readLevelJson(*text, uri);
}

namespace {

std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < text.size()) {
        // A # also ends a word, so "20#note" yields 20. The words are views into text and are
        // valid only as long as it is.
        if (text[i] == '#') {
            while (i < text.size() && text[i] != '\n') ++i;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < text.size() && !std::isspace(static_cast<unsigned char>(text[j])) && text[j] != '#') ++j;
        out.push_back(text.substr(i, j - i));
        i = j;
    }
    return out;
}

std::optional<double> toNumber(std::string_view w) {
    double v = 0;
    auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    // The whole word must be consumed, so "12a" and an empty word give nothing. from_chars does
    // accept inf and nan; isWhole or validate refuses those later.
    if (ec != std::errc() || end != w.data() + w.size()) return std::nullopt;
    return v;
}

/// Reads a cell word: code, "." or "r", then any "^t" and ">t" marks.
void readCell(std::string_view w, int i, GameData& d, std::string_view name) {
    std::string field = fieldAt("board", i);
    // For "3>1^2" mark is 1 and the code is "3". The loop then reads "1" up to the ^ at 3 into
    // wall_r, and "2" to the end into wall_d. With no mark, substr takes the whole word.
    std::size_t mark = w.find_first_of("^>");
    std::string_view code = w.substr(0, mark);
    if (code == ".")
        d.box[i - 1] = 0;
    else if (code == "r")
        d.box[i - 1] = kRandomCandyCode;
    else if (auto v = toNumber(code); v && isWhole(*v))
        d.box[i - 1] = checkedInt(*v);
    else
        fail(name, field, "bad cell \"" + std::string(w) + "\"");
    while (mark != std::string_view::npos) {
        char kind = w[mark];
        std::size_t next = w.find_first_of("^>", mark + 1);
        auto v = toNumber(
            w.substr(mark + 1, next == std::string_view::npos ? std::string_view::npos : next - mark - 1));
        // A mark with nothing after it fails here. Wall types are only checked for being whole;
        // their range is left to validate. A second mark of the same kind overwrites the first.
        if (!v || !isWhole(*v)) fail(name, field, "bad wall in \"" + std::string(w) + "\"");
        (kind == '^' ? d.wall_d : d.wall_r)[i - 1] = checkedInt(*v);
        mark = next;
    }
}

}  // namespace

GameData readLevelText(std::string_view text, std::string_view name) {
    GameData d;
    d.step = 20;
    std::map<int, int> byCode;
    auto w = words(text);
    std::size_t i = 0;
    auto need = [&](std::string_view key, std::size_t n) {
        // The test means i + n > w.size(). With 5 words and i at 3, two values fit and three do
        // not. num reads w[i++] without a check, so each key must call need first.
        if (i + n >= w.size() + 1) fail(name, key, "expects " + std::to_string(n) + " values");
    };
    auto num = [&](std::string_view key) {
        auto v = toNumber(w[i++]);
        if (!v) fail(name, key, "not a number");
        return *v;
    };
    auto integer = [&](std::string_view key) {
        double v = num(key);
        if (!isWhole(v)) fail(name, key, "not a whole number");
        return checkedInt(v);
    };
    bool board = false;
    while (i < w.size()) {
        std::string_view key = w[i++];
        if (key == "step") {
            need(key, 1);
            d.step = integer(key);
        } else if (key == "theme") {
            need(key, 1);
            d.theme = integer(key);
        } else if (key == "candy") {
            need(key, kColours);
            for (auto& c : d.candy) c = num(key);
        } else if (key == "mission") {
            need(key, 2);
            std::string_view counter = w[i++];
            int code = 0;
            // This searches the code table backwards by name; code stays 0 when no counter
            // matches, and 0 is never a valid code here.
            for (int c = 10001; c <= 10010; ++c)
                if (missionCounter(c) == counter) code = c;
            if (!code) fail(name, "mission", "unknown target " + std::string(counter));
            byCode[code] = integer(key);
        } else if (key == "wave") {
            need(key, 6);
            EnemyWave e;
            e.id = integer(key);
            e.life = num(key);
            // Braced initialisers are evaluated left to right, so the words fill id, start, cd and
            // num in that order. Plain function arguments would not guarantee it.
            e.skill = {integer(key), integer(key), integer(key), integer(key)};
            d.enemys.push_back(e);
        } else if (key == "board") {
            need(key, kCells);
            for (int c = 1; c <= kCells; ++c) readCell(w[i++], c, d, name);
            board = true;
        } else {
            fail(name, key, "unknown key");
        }
    }
    // An absent board would otherwise pass unnoticed, because box starts out as all zeros, the
    // same code that "." gives.
    if (!board) fail(name, "board", "missing");
    if (byCode.size() > 3) fail(name, "mission", "more than three targets");
    d.mission = missionFromCodes(byCode);
    validate(d, name);
    return d;
}

}  // namespace game::core
