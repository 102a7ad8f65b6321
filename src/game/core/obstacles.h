// The obstacle kinds: cells that block (factory, grass), falling awards (gem, key), the chest, the
// bomb obstacle, the cannon and the pitch, the covers (saliva, cage), and the barriers enemies
// throw (saliva, tooth, stone, slug). Each is a `Barrier` with the rules of its kind.
#pragma once

#include "game/core/barrier.h"

namespace game::core {

/// `Factroy`: a cell with no look that nothing breaks.
class Factroy final : public Barrier {
public:
    explicit Factroy(const ObstacleArgs& args);
};

/// `Grass`: static, so the shovel refuses it; nothing breaks it.
class Grass final : public Barrier {
public:
    using Barrier::Barrier;
    bool isStatic() const override { return true; }
};

/// `Gem` and `Key`: fall while uncovered, light up beside a linked candy, award on removal.
class GemKey final : public Barrier {
public:
    GemKey(const ObstacleArgs& args, const char* removeSound) : Barrier(args), removeSound_(removeSound) {}
    void remove() override;
    bool canMove() const override { return !barrier; }
    void readyIgnite() override;
    void cancelIgnite() override;

private:
    const char* removeSound_;
};

/// `Chest`: opens when its life runs out (one game `box` and its row's awards) and then stays,
/// unbreakable.
class Chest final : public Barrier {
public:
    using Barrier::Barrier;
    void bombed(Callback callback) override;
    bool opened = false;
};

/// The bomb obstacle: only blasts break it; then it explodes the bomb shape of power 7.
class BombObstacle final : public Barrier {
public:
    using Barrier::Barrier;
    bool canMove() const override { return !barrier; }
    void bombed(Callback callback) override;
    void readySkillBomb() override;
    void cancelSkillBomb() override;
    void readySkill() override;
    void cancelSkill() override;
    void useSkill();

    static constexpr int kSkill = 2;
    static constexpr int kPower = 7;
    SkillArea readySkillQueue;
};

/// `Cannon`: never removed; broken it rests until 3 rounds after the break, then comes back with
/// life 1; from its second round on it takes a candy's cell each round.
class Cannon final : public Barrier {
public:
    using Barrier::Barrier;
    void bombed(Callback callback) override;
    void round() override;
    void checkSkill(Callback callback) override;
    void useSkill(Callback callback);
    int lifeCD = 0;
};

/// `Pitch`: a block whose skill, from its second round on, does nothing.
class Pitch final : public Barrier {
public:
    using Barrier::Barrier;
    void checkSkill(Callback callback) override;
};

/// The barriers that enemies throw and that stand in a cell.
class EnemySkill : public Barrier {
public:
    using Barrier::Barrier;
    bool isEnemySkill() const override { return true; }
};

/// A cover (`Saliva`, `Caga`): lies in an occupant's `barrier` field and answers for it; its
/// removal hands the occupant back, without award.
class Cover : public Barrier {
public:
    using Barrier::Barrier;
    void remove() override;
    /// Forgets its own cover; a cover standing alone in a cell leaves the cell.
    void removeBarrier() override;
};

/// `Saliva`: the enemies' cover (also laid by a level's cell code).
class Saliva final : public Cover {
public:
    using Cover::Cover;
    bool isEnemySkill() const override { return true; }
};

/// `Caga`, the cage: counts blast areas on itself before its own cover; a caged candy cannot be
/// linked.
class Caga final : public Cover {
public:
    using Cover::Cover;
    bool canBeConnect() const override { return barrier && barrier->canBeStartCandy(); }
    bool canBeStartCandy() const override { return barrier && barrier->canBeStartCandy(); }
    void readySkillBomb() override;
    void cancelSkillBomb() override;
};

/// `Tooch` and `Stone`: fall while uncovered and break by the ordinary hit.
class FallingBarrier final : public EnemySkill {
public:
    using EnemySkill::EnemySkill;
    bool canMove() const override { return !barrier; }
};

/// `Slug`: eats a candy each round from the round after it landed; at most 6 on a board.
class Slug final : public EnemySkill {
public:
    static constexpr int kMaxSlugs = 6;
    using EnemySkill::EnemySkill;
    void remove() override;
    void checkSkill(Callback callback) override;
    void useSkill(Callback callback);
    /// 0.1 s in place growing to 1.2, to the front, then 0.2 s to its cell shrinking to 1.
    void flyToBox(Callback callback);
    bool counted = false;  // counted in the board's slugs
};

/// Registers every obstacle kind by its class name in `coreParts().obstacles`.
void registerObstacles();

}  // namespace game::core
