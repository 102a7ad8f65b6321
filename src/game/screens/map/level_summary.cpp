// Reading a level file's theme, steps and targets.
#include "game/screens/map/level_summary.h"

#include <cmath>
#include <map>

#include "game/data/levelcfg.h"
#include "game/services/checked_int.h"
#include "velm/runtime/json.h"
#include "velm/runtime/stdlib_ex.h"

namespace game {

namespace {

// Puts the file's URI in front of each message, so a bad level file can be found from the error
// alone.
[[noreturn]] void fail(std::string_view uri, const std::string& what) {
    throw velm::Error(std::string(uri) + ": " + what);
}

// 3 and 3.0 pass, 3.5 does not. The type is tested first, so a missing field or a string fails
// here without being read as a number.
bool isWhole(const velm::Value& v) { return v.isNumber() && v.asNumber() == std::floor(v.asNumber()); }

}  // namespace

std::string levelUri(int level) { return "res://data/levels/level_" + std::to_string(level) + ".json"; }

// Each field is checked before it is converted, and the first bad one raises, so a returned
// summary is complete.
LevelSummary readLevelSummary(std::string_view text, std::string_view uri) {
    velm::Value doc = velm::parseJson(text, uri);
    if (!doc.isTable()) fail(uri, "a level file is an object");
    LevelSummary s;
    velm::Value theme = doc["theme"];
    if (!isWhole(theme)) fail(uri, "theme must be a whole number");
    s.theme = checkedInt(theme.asNumber());
    velm::Value step = doc["step"];
    if (!isWhole(step) || step.asNumber() <= 0) fail(uri, "step must be a whole number above 0");
    s.step = step.asNumber();
    velm::Value mission = doc["mission"];
    if (!mission.isTable()) fail(uri, "mission must be a list of [code, count] pairs");
    std::map<int, double> counts;
    int n = 0;
    for (const velm::Value& pair : mission.asTable()->listPart()) {
        ++n;
        // Table indices start at 1: pair[1] is the code, pair[2] the count. The count may be any
        // number; only the code must be whole.
        if (!pair.isTable() || pair.asTable()->length() != 2 || !isWhole(pair[1]) || !pair[2].isNumber())
            fail(uri, "mission pair " + std::to_string(n) + " is not [code, count]");
        const int code = checkedInt(pair[1].asNumber());
        // Without this check an unknown code would vanish silently, since the loop below visits
        // only codes of the mission table.
        if (!data::levelcfg().missionCounter(code))
            fail(uri, "mission pair " + std::to_string(n) + ": no mission code " + std::to_string(code));
        counts[code] = pair[2].asNumber();
    }
    // Walks the mission table instead of the file. If the table lists code 1 before 3, the pairs
    // [3,10], [1,5], [3,8] give 5 for code 1, then 8 for code 3. An empty mission list gives no
    // targets.
    for (const auto& m : data::levelcfg().mission)
        if (auto it = counts.find(m.code); it != counts.end())
            s.sortedTarget.emplace_back(m.counter, it->second);
    return s;
}

LevelSummary loadLevelSummary(int level) {
    const std::string uri = levelUri(level);
    std::string error;
    auto text = velm::readFile(uri, &error);
    if (!text) throw velm::Error(error);
    return readLevelSummary(*text, uri);
}

}  // namespace game
