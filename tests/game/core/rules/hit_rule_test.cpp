// The hit rules: what a hit of each power does to obstacles, walls, covers and candies.
#include "game/core/rules/hit_rule.h"

#include <gtest/gtest.h>

namespace {

using namespace game::core;

struct ObstacleCase {
    const char* what;
    bool covered;
    // The round of the last hit that counted against this obstacle; empty means none so far.
    std::optional<int> lastRound;
    int round, armor, power;
    HitOutcome outcome;
};

class ObstacleHits : public ::testing::TestWithParam<ObstacleCase> {};

// The comparison with the armour is strict, so power 3 passes armour 2 but power 1 does not. The
// round guard compares for equality: a last hit in round 3 blocks round 3 and no longer blocks
// round 4.
TEST_P(ObstacleHits, PassOnlyAboveTheArmourAndOncePerRound) {
    const auto& c = GetParam();
    EXPECT_EQ(obstacleHit(c.covered, c.lastRound, c.round, c.armor, c.power), c.outcome) << c.what;
}

// The covered case has armour 0 and power 3, which would otherwise take life, so it shows that the
// cover takes the hit before the obstacle does.
INSTANTIATE_TEST_SUITE_P(
    Occupants, ObstacleHits,
    ::testing::Values(
        ObstacleCase{"a chain's ignite breaks armour 0", false, {}, 1, 0, 1, HitOutcome::takesLife},
        ObstacleCase{"a second hit in the same round", false, 3, 3, 0, 1, HitOutcome::ignored},
        ObstacleCase{"a hit in the next round", false, 3, 4, 0, 1, HitOutcome::takesLife},
        ObstacleCase{"the bomb obstacle keeps off an ignite", false, {}, 1, 2, 1, HitOutcome::stopped},
        ObstacleCase{"the bomb obstacle in a blast", false, {}, 1, 2, 3, HitOutcome::takesLife},
        ObstacleCase{"an armoured wall in a blast", false, {}, 1, 5, 3, HitOutcome::stopped},
        ObstacleCase{"grass under a blast", false, {}, 1, 10, 3, HitOutcome::stopped},
        ObstacleCase{"a covered obstacle", true, {}, 1, 0, 3, HitOutcome::toCover}));

TEST(CandyHits, ClearAtPowerTwoAndThreeButNotByAnIgnite) {
    // Power equal to the candy's 1 is not enough, which is why an ignite is stopped and power 2 is
    // the first to clear.
    EXPECT_EQ(candyHit(false, 1, 1, 1), HitOutcome::stopped);
    EXPECT_EQ(candyHit(false, 1, 1, 2), HitOutcome::takesLife);
    EXPECT_EQ(candyHit(false, 1, 1, 3), HitOutcome::takesLife);
    EXPECT_EQ(candyHit(false, 0, 1, 3), HitOutcome::ignored);  // already cleared
    EXPECT_EQ(candyHit(true, 1, 1, 3), HitOutcome::toCover);
    // Life drops by the power but not below zero: 1 hit by 3 gives 0 rather than -2, and 3 hit by
    // 1 leaves 2.
    EXPECT_EQ(lifeAfter(1, 3), 0);
    EXPECT_EQ(lifeAfter(3, 1), 2);
}

TEST(ItemHits, TakeLifeAboveTheArmourWithoutARoundGuard) {
    EXPECT_EQ(itemHit(false, 1, 1, 2), HitOutcome::takesLife);  // the shovel on a candy
    EXPECT_EQ(itemHit(false, 1, 10, 3), HitOutcome::stopped);   // the win bonus on grass
    // Power 2 is above armour 0 here, so it is the life of 0 alone that makes the hit ignored.
    EXPECT_EQ(itemHit(false, 0, 0, 2), HitOutcome::ignored);
    EXPECT_EQ(itemHit(true, 1, 1, 2), HitOutcome::toCover);
}

}  // namespace
