// `Enemy` and `Map`: the enemy waves of a level. `Map` holds the scenery and the queue of waves,
// brings on the next enemy when one dies and passes on the damage that overflowed the dead one;
// `WaveEnemy` is one enemy with its life bars and preview number, its hits and death, an
// optional immunity, and the skill it uses on a schedule of rounds to throw barriers.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "game/core/parts.h"
#include "game/core/rules/level_data.h"
#include "host/agent.h"
#include "host/scene.h"
#include "velm/runtime/transition.h"

namespace velm {
class Action;
}

namespace game::core {

class Board;
class Map;

/// One enemy: round state (life, rounds, the skill's schedule) and its view.
class WaveEnemy final : public Enemy, public std::enable_shared_from_this<WaveEnemy> {
public:
    WaveEnemy(Map& map, int enemyIndex, const EnemyWave& wave, std::shared_ptr<host::Agent> agent);
    void createDisplay();
    void remove();

    // Enemy
    bool isIgnore(int candyType) const override;
    void calcAttack(double atk) override;
    void hideLife() override;
    void checkSkill(Callback done) override;
    void attacked(const std::shared_ptr<Attack>& attack, Callback callback) override;
    void lifeDec(double atk, Callback callback) override;
    void setItemIgnoreClear(bool ignore) override;
    std::optional<int> hasIgnoreSkill() const override { return ignore; }
    Point getPosition() override;
    bool isLive() const override { return !deaded; }

    /// The damage of a hit of that colour: its pet's attack times the combo, applied now.
    void blood(int candyType);
    void dead(Callback callback);
    /// Dies at once without being shown (killed by overflow before it came on).
    void deadUnseen();
    void showEnemy(Callback callback);
    void showLife(double atk);
    void updateLife();
    void attackedAction(double x, double y, double point);
    /// The hit number "-" + ceil(point) on the enemy layer, tinted and scaled by the combo.
    static void hitNumber(Board& board, double x, double y, double point);
    void round() { ++roundIndex; }
    void useSkill(int sid, Callback callback);
    void changeAction(const std::string& act);
    void playAction(const std::string& act, Callback onOver = {});
    Map& map() const { return map_; }
    /// The life bar's and the preview bar's values, in percent of `maxLife`.
    std::pair<double, double> bars() const;
    /// The preview number as shown ("240/500"), and whether it shows.
    std::pair<std::string, bool> previewText() const;

    int enemyIndex = 0;
    double life = 0;
    double maxLife = 0;
    double recordLife = 0;
    std::optional<WaveSkill> skill;  // dropped for an immunity
    std::optional<int> ignore;       // the colour it is immune to
    int armatureId = 1;
    int roundIndex = 0;
    bool deaded = false;
    std::optional<int> lastRoundIndex;
    double caclBloodNum = 0;
    double lastBloodNum = 0;
    bool itemIgnoreClear = false;

    std::shared_ptr<host::Node> node, displayNode, lifeNode, lifeNum, ignoreDisplay;
    std::shared_ptr<host::Agent> rtAgent;

private:
    Board& board() const;
    /// The life bar and the preview bar, as fractions of `maxLife` (in percent).
    void setBars(double lifePercent, double previewPercent);

    Map& map_;
    std::shared_ptr<host::Node> figure_;  // the armature
    std::shared_ptr<host::Node> lifeBar2_, lifeBar3_;
    std::shared_ptr<velm::Action> appear_;  // the entry's keyframe player while it runs
    velm::transition::Handle grow_;         // the preview number's growth
    bool attackPlaying_ = false;
    bool removed_ = false;
};

/// The waves of a level and the scenery behind them.
class Map final : public EnemyWaves {
public:
    Map(Board& board, const std::vector<EnemyWave>& enemyData, std::shared_ptr<host::Agent> agent);
    void createDisplay();

    // EnemyWaves
    void nextMap(Callback done) override;
    void round() override;
    std::shared_ptr<Enemy> getEnemy() override;
    int getEnemyNumber() const override;
    void remove() override;

    /// The wave's enemy, built on first access (nothing past the last wave).
    std::shared_ptr<WaveEnemy> createEnemy(int wave);
    /// The current wave's enemy, alive or not.
    std::shared_ptr<WaveEnemy> current() const;

    Board& board;
    std::vector<EnemyWave> enemyData;
    std::shared_ptr<host::Agent> rtAgent;
    std::shared_ptr<host::Node> stage;  // the board's map layer
    std::shared_ptr<host::Node> display;
    int index = 0;
    double blood = 0;

private:
    std::vector<std::shared_ptr<WaveEnemy>> enemyQueue_;
};

}  // namespace game::core
