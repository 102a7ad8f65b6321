// The battle's arithmetic: pet attack with and without the power-up, the damage preview and its
// overflow across waves, the enemy skill schedule, and the hit number's look.
#include "game/core/rules/battle.h"

#include <gtest/gtest.h>

namespace {

using namespace game::core;

TEST(Battle, PetAttackRoundsUpAfterThePowerUpOfTheLevelPart) {
    struct Case {
        int level;
        std::optional<double> powerUp;
        int attack;
    };
    // The first pet: baseAct 90, addAct 15.
    for (auto c :
         {Case{1, {}, 105}, Case{1, 1.2, 108}, Case{5, {}, 165}, Case{5, 1.2, 180}, Case{20, 1.2, 450}})
        EXPECT_EQ(petAttack(90, 15, c.level, c.powerUp), c.attack) << c.level;
    EXPECT_EQ(petAttack(91, 13, 3, 1.2), 138);  // 91 + 46.8 = 137.8, rounded up
    EXPECT_EQ(skillPowerOf(3), 3);
    EXPECT_EQ(skillPowerOf(9), 7);
}

TEST(Battle, APreviewBeyondTheLifeLeavesTheExcessAsOverflow) {
    EXPECT_EQ(previewLife(500, 900), (LifePreview{0, 400}));
    EXPECT_EQ(previewLife(500, 300), (LifePreview{200, 0}));
    EXPECT_EQ(previewLife(500, 500), (LifePreview{0, 0}));
}

TEST(Battle, OverflowKillsTheWavesItCoversAndWoundsTheNext) {
    struct Case {
        std::vector<double> lives;
        double blood;
        Overflow expected;
    };
    const Case cases[] = {
        {{300, 1000}, 400, {1, 1, 100}},  // 500/300/1000 with a 900 preview against the first
        {{300, 1000}, 0, {0, 0, 0}},      // no overflow: the next wave simply comes on
        {{300, 1000}, 200, {0, 0, 200}},  // wounds the next wave
        {{300, 1000}, 300, {1, 1, 0}},    // exactly its life: dead, the third comes on whole
        {{300, 1000}, 5000, {2, {}, 0}},  // every following wave falls
        {{}, 100, {0, {}, 0}},            // no wave left
    };
    for (const auto& c : cases) EXPECT_EQ(overflowInto(c.lives, c.blood), c.expected) << c.blood;
}

TEST(Battle, TheSkillScheduleUsesTheSkillFromItsStartEveryIntervalUpToItsCount) {
    auto uses = [](WaveSkill s, int rounds) {
        std::vector<int> out;
        for (int r = 1; r <= rounds; ++r)
            if (skillTurn(s, r) == SkillTurn::use) out.push_back(r);
        return out;
    };
    EXPECT_EQ(uses({10001, 2, 3, 2}, 20), (std::vector<int>{2, 5}));
    EXPECT_EQ(skillTurn({10001, 2, 3, 2}, 8), SkillTurn::usedUp);
    EXPECT_EQ(uses({10004, 1, 2, 0}, 9), (std::vector<int>{1, 3, 5, 7, 9}));  // 0: no limit
    EXPECT_EQ(uses({10005, 4, 1, 1}, 9), (std::vector<int>{4}));
    EXPECT_EQ(uses({10006, 5, 3, 0}, 4), std::vector<int>{});  // never before its start
}

TEST(Battle, ImmunitySkillsNameTheirColour) {
    for (int id = 10001; id <= 10011; ++id)
        EXPECT_EQ(immuneColour(id), id >= 10007 ? std::optional<int>(id - 10006) : std::nullopt) << id;
}

TEST(Battle, TheHitNumberIsTintedAndScaledByTheCombo) {
    EXPECT_EQ(hitLook(2), (HitLook{std::array<double, 3>{240 / 255.0, 0, 0}, 1}));
    EXPECT_EQ(hitLook(1.5), (HitLook{std::array<double, 3>{1, 102 / 255.0, 0}, 0.8}));
    EXPECT_EQ(hitLook(1.2), (HitLook{std::array<double, 3>{240 / 255.0, 163 / 255.0, 0}, 0.7}));
    EXPECT_EQ(hitLook(1), (HitLook{std::nullopt, 0.6}));
    EXPECT_EQ(hitText(105 * 1.5), "-158");  // 157.5 taken, 158 shown
    EXPECT_EQ(hitText(75), "-75");
}

TEST(Battle, AimOffsetsStayWithinFiftyPixels) {
    host::Random r(3);
    for (int i = 0; i < 200; ++i) {
        auto o = aimOffset(r);
        EXPECT_GE(o.dx, -49);
        EXPECT_LE(o.dx, 50);
        EXPECT_GE(o.dy, -49);
        EXPECT_LE(o.dy, 50);
    }
}

}  // namespace
