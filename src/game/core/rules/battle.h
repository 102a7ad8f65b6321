// The battle's arithmetic: pet attack and skill power, damage and its preview, overflow damage
// across waves, the enemy skill schedule, the hit number's look and the aim point of a hit.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "game/core/rules/level_data.h"
#include "host/random.h"

namespace game::core {

/// `getAttackNumber` of an owned pet: ceil(baseAct + addAct x level x f), the power-up factor f
/// (1.2 while the prop acts, else 1) on the level part only, rounded after it.
int petAttack(int baseAct, int addAct, int level, std::optional<double> powerUp = std::nullopt);
/// `getSkillPower`: the level's power capped at 7 rings.
int skillPowerOf(int power);

/// The enemy's preview of a chain's damage: what its life would be, and the damage beyond it
/// that the next wave would take (`blood`).
struct LifePreview {
    double remaining = 0;  // never below 0
    double blood = 0;      // 0 when the damage does not exceed the life
    bool operator==(const LifePreview&) const = default;
};
LifePreview previewLife(double life, double atk);

/// What overflow damage does to the waves that follow a death: the waves it kills unseen (from
/// `next` on, in order), the wave it then wounds (with the damage it takes) or none when every
/// following wave fell.
struct Overflow {
    int killed = 0;              // waves that die at once without being shown
    std::optional<int> wounded;  // index in `lives` of the wave that comes on, if any
    double damage = 0;           // the overflow that wave previews and loses
    bool operator==(const Overflow&) const = default;
};
/// `lives` are the lives of the waves from the next one on; a wave dies when the overflow is at
/// least its life, and its life is taken from the overflow.
Overflow overflowInto(const std::vector<double>& lives, double blood);

/// Whether an enemy uses its skill in one of its rounds (`checkSkill`).
enum class SkillTurn { none, usedUp, use };
/// `roundIndex` counts the enemy's own rounds; a skill of `num` 0 has no limit.
SkillTurn skillTurn(const WaveSkill& skill, int roundIndex);
/// The colour an immunity skill (10007 to 10011) turns away, or nothing.
std::optional<int> immuneColour(int skillId);

/// The hit number's tint and scale by the chain's combo factor.
struct HitLook {
    std::optional<std::array<double, 3>> tint;  // nothing: drawn untinted
    double scale = 0.6;
    bool operator==(const HitLook&) const = default;
};
HitLook hitLook(double combo);
/// "-" followed by the damage rounded up.
std::string hitText(double damage);

/// A hit point's offset from the enemy point: random(100) - 50 in x and then in y.
struct AimOffset {
    int dx = 0, dy = 0;
};
AimOffset aimOffset(host::Random& random);
/// A point of the enemy to aim a hit at: the enemy point (495, -202) plus a fresh offset.
Point enemyAim(host::Random& random);

}  // namespace game::core
