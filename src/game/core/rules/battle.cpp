// The battle's arithmetic.
#include "game/core/rules/battle.h"

#include <algorithm>
#include <cmath>

#include "game/data/define.h"
#include "game/services/checked_int.h"

namespace game::core {

// Computes battle numbers from the arguments alone, except that the aim functions draw from the
// random source passed in and enemyAim also reads the define table. Damage stays fractional
// through previewLife and overflowInto; petAttack and hitText round up to a whole number.
int petAttack(int baseAct, int addAct, int level, std::optional<double> powerUp) {
    return game::checkedInt(std::ceil(baseAct + addAct * double(level) * powerUp.value_or(1.0)));
}

int skillPowerOf(int power) { return std::min(power, 7); }

LifePreview previewLife(double life, double atk) {
    double remaining = life - atk;
    if (remaining < 0) return {0, -remaining};
    return {remaining, 0};
}

Overflow overflowInto(const std::vector<double>& lives, double blood) {
    Overflow out;
    for (std::size_t i = 0; i < lives.size(); ++i) {
        // Damage equal to a life kills. Lives 30, 50, 40 with blood 90 lose the first two waves,
        // and the third is wounded for 10. The test for blood above 0 keeps a wave of life 0
        // standing once nothing is left over.
        if (blood > 0 && blood >= lives[i]) {
            ++out.killed;
            blood -= lives[i];
            continue;
        }
        out.wounded = static_cast<int>(i);
        out.damage = blood > 0 ? blood : 0;
        return out;
    }
    return out;
}

SkillTurn skillTurn(const WaveSkill& skill, int roundIndex) {
    int since = roundIndex - skill.start;
    // Tested before the modulo, which would otherwise report another use. With start 2, cd 3 and
    // num 2 the uses fall on rounds 2 and 5, and from round 8 on the skill is used up. The
    // division needs a cd other than 0.
    if (skill.num > 0 && since >= 0 && since / skill.cd >= skill.num) return SkillTurn::usedUp;
    if (since >= 0 && since % skill.cd == 0) return SkillTurn::use;
    return SkillTurn::none;
}

std::optional<int> immuneColour(int skillId) {
    if (skillId >= 10007 && skillId <= 10011) return skillId - 10006;
    return std::nullopt;
}

HitLook hitLook(double combo) {
    if (combo >= 2) return {std::array<double, 3>{240 / 255.0, 0, 0}, 1};
    if (combo >= 1.5) return {std::array<double, 3>{1, 102 / 255.0, 0}, 0.8};
    if (combo >= 1.2) return {std::array<double, 3>{240 / 255.0, 163 / 255.0, 0}, 0.7};
    return {std::nullopt, 0.6};
}

std::string hitText(double damage) { return "-" + std::to_string(game::checkedInt(std::ceil(damage))); }

AimOffset aimOffset(host::Random& random) {
    // Separate statements fix the order of the draws, x before y.
    int dx = static_cast<int>(random.random(100)) - 50;
    int dy = static_cast<int>(random.random(100)) - 50;
    return {dx, dy};
}

Point enemyAim(host::Random& random) {
    const auto& p = data::define().box.enemyPos;
    AimOffset o = aimOffset(random);
    return {p.x + o.dx, p.y + o.dy};
}

}  // namespace game::core
