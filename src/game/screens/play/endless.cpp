// The endless mode's in-level scene and the level of a run.
#include "game/screens/play/endless.h"

#include <algorithm>

#include "game/core/game_endless.h"
#include "game/core/rules/cellcode.h"
#include "game/core/rules/geometry.h"

namespace game {

namespace {

// The board window of the levels: columns 3 to 9, rows 2 to 8; row 1 is the spawn row.
constexpr int kFirstColumn = 3, kLastColumn = 9, kFirstRow = 2, kLastRow = 8;
constexpr int kBlocked = -1;        // a blocked cell without a look
constexpr int kBarrier1 = -5;       // a barrier of life 1
constexpr int kFirstSkill = 10001;  // the barrier skills 10001 to 10006
constexpr int kBarrierSkills = 6;
constexpr int kFirstImmunity = 10007;  // 10007 to 10011: immune to colour id - 10006
constexpr double kFirstLife = 1500, kLifeGrowth = 250;

std::shared_ptr<PlayedGame> newEndlessGame(core::GameArgs args) {
    return std::make_shared<CoreGame<core::GameEndless>>(core::GameEndless::create(std::move(args)));
}

}  // namespace

core::GameData endlessLevelData(host::Random& random) {
    core::GameData d;
    for (int i = 1; i <= core::kCells; ++i) {
        const int column = core::columnOf(i), row = core::rowOf(i);
        const bool window =
            column >= kFirstColumn && column <= kLastColumn && row >= kFirstRow && row <= kLastRow;
        d.box[static_cast<std::size_t>(i - 1)] = row == 1 ? 0 : window ? core::kRandomCandyCode : kBlocked;
    }
    // Two to four barriers in the lower half of the board, where the first chains reach them.
    const auto barriers = random.range(2, 4);
    for (std::int64_t placed = 0; placed < barriers;) {
        const int cell =
            core::cellIndex(int(random.range(kFirstColumn, kLastColumn)), int(random.range(5, kLastRow)));
        int& code = d.box[static_cast<std::size_t>(cell - 1)];
        if (code != core::kRandomCandyCode) continue;
        code = kBarrier1;
        ++placed;
    }
    d.step = kEndlessSteps;
    d.mission = {{"enemy", kEndlessWaves}};
    for (int i = 1; i <= kEndlessWaves; ++i) {
        core::EnemyWave w;
        w.id = (i - 1) % 5 + 1;
        w.life = kFirstLife + kLifeGrowth * (i - 1);
        if (i % 5 == 0) {
            w.skill = {kFirstImmunity + int(random.random(5)) - 1, 1, 1, 0};
        } else {
            // The first enemies throw only slime; later ones any barrier skill, more often.
            const int skill = i <= 3 ? kFirstSkill : kFirstSkill + int(random.random(kBarrierSkills)) - 1;
            w.skill = {skill, 2, std::max(2, 4 - i / 10), 0};
        }
        d.enemys.push_back(w);
    }
    core::validate(d, "the endless level");
    return d;
}

Ingame::Setup endlessSetup() {
    Ingame::Setup s;
    s.args.level = kEndlessLevel;
    s.gameData = std::make_shared<const core::GameData>(endlessLevelData(host::rng()));
    s.thresholds = kEndlessThresholds;
    s.newGame = newEndlessGame;
    s.endless = true;
    return s;
}

velm::Value endlessIngameScene(const std::shared_ptr<host::Agent>& agent, const velm::Values&) {
    Ingame::create(agent, endlessSetup())->start();
    return {};
}

}  // namespace game
