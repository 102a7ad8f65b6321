// The head-up display's rules: the score wheel, the stars, the step pulse, the combo badge and the
// targets' remaining counts.
#include "game/screens/play/hud.h"

#include <gtest/gtest.h>

namespace {

using namespace game::hud;

// The value is 0.2 + 0.6 * points / full, with full the sum of the three thresholds, here 10000.
// So 5000 points give 0.5 and 10000 give 0.8. It isn't capped: 20000 points give 1.4.
TEST(Hud, TheWheelShowsAFifthAtZeroFourFifthsAtTheFullMarkAndIsFullFromFourThirdsOfIt) {
    const double full = 1000 + 3000 + 6000;
    struct Case {
        double points, value;
    } cases[] = {{0, 0.2}, {full / 2, 0.5}, {full, 0.8}, {full * 4 / 3, 1.0}, {full * 2, 1.4}};
    for (const auto& c : cases) EXPECT_NEAR(wheelValue(c.points, full), c.value, 1e-9) << c.points;
}

// The comparison includes the threshold itself: 999 points earn no star and 1000 earn the first.
// Scores far past the last threshold stay at three.
TEST(Hud, AScoreEqualToAThresholdEarnsItsStar) {
    const std::array<int, 3> t{1000, 3000, 6000};
    struct Case {
        double points;
        int stars;
    } cases[] = {{0, 0}, {999, 0}, {1000, 1}, {2999, 1}, {3000, 2}, {6000, 3}, {90000, 3}};
    for (const auto& c : cases) EXPECT_EQ(starsReached(c.points, t), c.stars) << c.points;
}

TEST(Hud, TheStepCounterPulsesFromFiveStepsLeftDownToOne) {
    for (int steps : {1, 2, 3, 4, 5}) EXPECT_TRUE(stepPulses(steps)) << steps;
    // Zero and negative counts don't pulse, so the counter comes to rest when the steps run out.
    for (int steps : {0, 6, 20, -1}) EXPECT_FALSE(stepPulses(steps)) << steps;
    // A sawtooth from 1 to 2 once a second.
    EXPECT_DOUBLE_EQ(pulseScale(0), 1);
    // The scale is 1 plus the fractional part of the time, so 3.5 seconds give 1.5, the same as
    // 0.5 would.
    EXPECT_DOUBLE_EQ(pulseScale(0.25), 1.25);
    EXPECT_DOUBLE_EQ(pulseScale(3.5), 1.5);
}

// There are three outcomes: no value leaves the badge as it is, a value with shown false hides it,
// and a value with shown true names the frame to draw. Factors outside the known tiers, such as
// 1.3 and 3, give no value.
TEST(Hud, TheComboBadgeHidesAtOneShowsTheFactorsFrameAndIgnoresOtherValues) {
    struct Case {
        double factor;
        bool changes, shown;
        std::string_view frame;
    } cases[] = {
        {1, true, false, ""},           {1.2, true, true, "font_12.png"}, {1.5, true, true, "font_15.png"},
        {2, true, true, "font_20.png"}, {1.3, false, false, ""},          {3, false, false, ""}};
    for (const auto& c : cases) {
        auto look = comboLook(c.factor);
        ASSERT_EQ(look.has_value(), c.changes) << c.factor;
        // Without a value there is nothing to dereference below.
        if (!look) continue;
        EXPECT_EQ(look->shown, c.shown) << c.factor;
        EXPECT_EQ(look->frame, c.frame) << c.factor;
    }
}

// Candy names count from 1 and the array from 0, so candy3 reads candy[2]: 30 - 7 = 23. Five
// defeated enemies against a target of 3 give 0, not -2, and a name with no count yet, such as
// boom, keeps its full target.
TEST(Hud, ATargetShowsItsCountLessTheRecordsCounterAndNeverBelowZero) {
    game::core::GameRecord r;
    r.candy[2] = 7;
    r.enemy = 5;
    r.add("key", 1);
    struct Case {
        game::core::MissionTarget target;
        int left;
    } cases[] = {
        {{"candy3", 30}, 23}, {{"enemy", 3}, 0}, {{"key", 2}, 1}, {{"boom", 2}, 2}, {{"candy1", 4}, 4}};
    for (const auto& c : cases) EXPECT_EQ(remaining(c.target, r), c.left) << c.target.name;
    EXPECT_EQ(targetFrame("candy3"), "ui_public_candy3.png");
}

}  // namespace
