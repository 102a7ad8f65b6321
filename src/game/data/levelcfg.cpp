// `data.levels.levelcfg` and `data.levels.lockcfg`.
#include "game/data/levelcfg.h"

#include <string>

#include "host/console.h"

namespace game::data {

// Keeps the codes used by level files and the level locks as small constant tables, searched from
// the front for an exact code or level. A miss is an ordinary result, given as an empty optional
// or a null pointer, so callers must test before use.
std::optional<std::string_view> LevelCfg::missionCounter(int code) const {
    for (const auto& m : mission)
        if (m.code == code) return m.counter;
    return std::nullopt;
}

const EnemySkill* LevelCfg::enemySkill(int code) const {
    for (const auto& s : skill)
        if (s.code == code) return &s;
    return nullptr;
}

const LevelCfg& levelcfg() {
    // Mission and skill codes overlap: 10001 is "candy1" as a mission but a one-life "Saliva" as a
    // skill.
    static const LevelCfg table{
        {{10001, "candy1"},
         {10002, "candy2"},
         {10003, "candy3"},
         {10004, "candy4"},
         {10005, "candy5"},
         {10006, "key"},
         {10007, "gem"},
         {10008, "box"},
         {10009, "enemy"},
         {10010, "boom"}},
        {{10001, "Saliva", 1, 1, true},
         {10002, "Saliva", 2, 1, true},
         {10003, "Saliva", 3, 1, true},
         {10004, "Tooch", 1, 1, false},
         {10005, "Stone", 1, 1, false},
         {10006, "Slug", 1, 2, false}},
    };
    return table;
}

const LevelLock* LockCfg::getLockLevel(int level) const {
    host::print("level:\t" + std::to_string(level));
    for (const auto& l : locks)
        if (l.level == level) return &l;
    return nullptr;
}

const LockCfg& lockcfg() {
    // Level 10 asks for 2 pets and 10 stars; other levels give null.
    static const LockCfg table{{{10, {2, 10}}}};
    return table;
}

}  // namespace game::data
