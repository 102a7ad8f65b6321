// `Map`: the waves of a level and the scenery behind them.
#include "game/core/board.h"
#include "game/core/enemy.h"
#include "game/core/looks.h"
#include "game/core/rules/battle.h"
#include "game/data/define.h"
#include "velm/gfx/armature/csa_player.h"

namespace game::core {

Map::Map(Board& board, const std::vector<EnemyWave>& enemyData, std::shared_ptr<host::Agent> agent)
    : board(board), enemyData(enemyData), rtAgent(std::move(agent)), stage(board.mapStage) {
    const auto& at = data::define().box.mapPos;
    stage->setPosition(at.x, at.y);
    enemyQueue_.resize(enemyData.size());
}

void Map::createDisplay() {
    // The scenery of the board's theme, standing at the start of its one action.
    display =
        newArmature(*stage, rtAgent, rescache().getCsaSheet("map", board.getTheme()), std::string("ceshi"));
    // A step of no time puts it on its first frame, so that it is drawn from the moment it is
    // shown; paused before any step, it would draw nothing until the first wave comes on.
    if (auto* player = playerOf(display)) {
        player->tick(0, 0);
        player->pause();
    }
}

std::shared_ptr<WaveEnemy> Map::createEnemy(int wave) {
    if (wave < 1 || wave > static_cast<int>(enemyQueue_.size())) return nullptr;
    auto& slot = enemyQueue_[wave - 1];
    if (!slot) {
        slot = std::make_shared<WaveEnemy>(*this, wave, enemyData[wave - 1], rtAgent->createChild());
        slot->createDisplay();
    }
    return slot;
}

std::shared_ptr<WaveEnemy> Map::current() const {
    if (index < 1 || index > static_cast<int>(enemyQueue_.size())) return nullptr;
    return enemyQueue_[index - 1];
}

void Map::nextMap(Callback done) {
    ++index;
    if (auto enemy = createEnemy(index)) {
        if (blood > 0) {
            if (blood >= enemy->life) {
                // The overflow kills this wave before it comes on; the rest goes to the next.
                blood -= enemy->life;
                enemy->deadUnseen();
                nextMap(std::move(done));
                return;
            }
            double damage = blood;
            enemy->calcAttack(damage);
            enemy->lifeDec(damage, {});
            blood = 0;
        }
        enemy->showEnemy({});
    }
    auto* player = playerOf(display);
    if (!player) {
        if (done) done();
        return;
    }
    player->resume();
    std::weak_ptr<host::Node> weak = display;
    playOnce(
        display, "ceshi",
        [weak, done] {
            if (auto* p = playerOf(weak.lock())) p->pause();
            if (done) done();
        },
        done);
}

void Map::round() {
    if (auto enemy = current(); enemy && enemy->isLive()) enemy->round();
}

std::shared_ptr<Enemy> Map::getEnemy() {
    auto enemy = createEnemy(index);
    if (!enemy || !enemy->isLive()) return nullptr;
    return enemy;
}

int Map::getEnemyNumber() const {
    int waves = static_cast<int>(enemyQueue_.size());
    return std::clamp(waves - index + 1, 0, waves);
}

void Map::remove() { rtAgent->remove(); }

}  // namespace game::core
