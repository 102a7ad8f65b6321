// `Attack`: a projectile over the board — a cleared candy flying to its pet or straight to the
// enemy, a pet's collected candy fired at the enemy, a pet's skill candy flying to its cell, and
// an enemy's barrier flying to its target. Each flight is one or two linear legs of position and
// scale from the board data's flight table.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "game/core/parts.h"
#include "game/core/rules/geometry.h"
#include "host/agent.h"
#include "host/scene.h"

namespace velm::csa {
class CSA;
}

namespace game::core {

class Board;

struct AttackArgs {
    double x = 0, y = 0;
    int candyType = 0;   // the colour it carries (the enemy's immunity test)
    int candyIndex = 0;  // the piece code it shows
    std::optional<std::string> attackDis;
    std::string dis;  // a barrier's display name
    int life = 1;     // a barrier's life
};

/// View state of one projectile. Its owner keeps it; flights hold it until they end.
class Attack : public std::enable_shared_from_this<Attack> {
public:
    /// `new`: a cleared candy's projectile, behind the other projectiles, standing in "unit" +
    /// code + "_active"; it holds one count of the board's attack counter until its flight ends.
    static std::shared_ptr<Attack> create(Board& board, std::shared_ptr<host::Agent> agent,
                                          const AttackArgs& args);
    /// A pet's skill candy at scale 0.4, standing in "unit" + code + "_wait"; not counted.
    static std::shared_ptr<Attack> newPetSkill(Board& board, std::shared_ptr<host::Agent> agent,
                                               const AttackArgs& args);
    /// An enemy's barrier at scale 1 in the barrier sheet's `attackDis` or dis + "_life" + life.
    static std::shared_ptr<Attack> newEnemySkill(Board& board, std::shared_ptr<host::Agent> agent,
                                                 const AttackArgs& args);

    void remove();
    /// Up 100 px, then to (x, y) at the enemy current now; the enemy's hit reports back before
    /// the attack counter is lowered.
    void boxFlyToEnemy(double x, double y);
    /// Up 50 px, then to (x, y); lowers the attack counter, stands again, calls back.
    void boxFlyToPet(double x, double y, Callback callback);
    /// To (x1, y1); the hit of the enemy current now, or, with none, the hit look alone there.
    void petFlyToEnemy(double x1, double y1, Callback callback);
    void petFlyToBoxUp(Callback callback);
    void petFlyToBox(double x1, double y1, Callback callback);
    void enemyFlyToBoxUp(Callback callback);
    void enemyFlyToBox(double x1, double y1, Callback callback);
    /// The deflection off an immune enemy: 150 px to either side and 100 px down, shrinking to 0.8.
    void ignore(Callback callback);
    /// The hit at the enemy: a hit sound, scale 1, "unit_jizhongdibing"; calls back with where it
    /// stands.
    void kill(std::function<void(Point)> callback);

    int candyType = 0;
    int candyIndex = 0;
    std::string defultAction;
    std::shared_ptr<host::Node> node;
    std::shared_ptr<host::Agent> rtAgent;
    bool removed = false;

private:
    Attack(Board& board, std::shared_ptr<host::Agent> agent) : rtAgent(std::move(agent)), board_(&board) {}
    static std::shared_ptr<Attack> make(Board& board, std::shared_ptr<host::Agent> agent,
                                        const AttackArgs& args, bool barrierSheet, std::string action,
                                        double scale);
    velm::csa::CSA* display() const;
    /// One leg: a linear move to (x, y) and a linear scale from s0 to s1 over `time`.
    void leg(double x, double y, double time, double s0, double s1, Callback done);

    Board* board_;
};

}  // namespace game::core
