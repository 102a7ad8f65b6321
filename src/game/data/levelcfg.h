// `data.levels.levelcfg` (mission and enemy-skill codes of level files) and `data.levels.lockcfg`.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace game::data {

struct MissionCode {
    int code;
    std::string_view counter;  // the game-record counter the mission counts
};

/// The obstacles an enemy skill throws.
struct EnemySkill {
    int code;
    std::string_view cls;  // a kind of the barrier table
    int life;              // life of each thrown obstacle, in place of the kind's
    int num;               // obstacles thrown per use
    bool saliva;           // laid over a candy as its cover; otherwise it takes the candy's cell
};

struct LevelCfg {
    std::vector<MissionCode> mission;
    std::vector<EnemySkill> skill;

    /// Counter name of a mission code, or nothing.
    std::optional<std::string_view> missionCounter(int code) const;
    /// Record of an enemy-skill code, or nothing (codes 10007 to 10011 belong to the enemy itself).
    const EnemySkill* enemySkill(int code) const;
};

const LevelCfg& levelcfg();

struct LevelLock {
    int level;
    struct {
        int pet;      // pets the player must own
        int starnum;  // stars the player must hold
    } limit;
};

struct LockCfg {
    std::vector<LevelLock> locks;

    /// Prints "level:" and the level, then gives the lock of that level, or nothing.
    const LevelLock* getLockLevel(int level) const;
};

const LockCfg& lockcfg();

}  // namespace game::data
