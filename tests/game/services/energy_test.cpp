// The energy clock over a table of times, anchors, maxima and costs.
#include "game/services/energy.h"

#include <gtest/gtest.h>

namespace {

namespace energy = game::energy;

TEST(EnergyTest, ShownAndTimeToNextPoint) {
    struct Case {
        double now, lifetime, life;
        double current, shown;
        std::optional<double> toNext;
    };
    const double t = 1'000'000;
    const Case cases[] = {
        {t, t - 12000, 20, 20, 20, std::nullopt},  // the default record: full
        {t, t, 20, 0, 0, 600},                     // just emptied
        {t + 599, t, 20, 0, 0, 1},
        {t + 600, t, 20, 1, 1, 600},
        {t + 601, t, 20, 1, 1, 599},
        {t, t - 15000, 20, 25, 20, std::nullopt},  // above the maximum: shown capped
        {t, t + 30, 20, -1, 0, 30},                // clock behind the anchor: never below 0
        {t + 5 * 600 + 10, t, 5, 5, 5, std::nullopt},
        {t + 4 * 600 + 10, t, 5, 4, 4, 590},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "now-lifetime=" << c.now - c.lifetime << " life=" << c.life);
        EXPECT_EQ(energy::current(c.now, c.lifetime), c.current);
        EXPECT_EQ(energy::shown(c.now, c.life, c.lifetime), c.shown);
        EXPECT_EQ(energy::secondsToNext(c.now, c.life, c.lifetime), c.toNext);
    }
}

TEST(EnergyTest, Spending) {
    struct Case {
        double now, lifetime, life, cost;
        std::optional<double> after;  // the new anchor, or refused
        double energyAfter;
    };
    const double t = 1'000'000;
    const Case cases[] = {
        {t, t - 12000, 20, 3, t - 17 * 600, 17},  // from full: the clock restarts now
        {t + 100, t - 12000, 20, 3, t + 100 - 17 * 600, 17},
        {t, t - 15000, 20, 2, t - 18 * 600, 18},   // energy above the maximum is lost
        {t, t - 6000, 20, 3, t - 6000 + 1800, 7},  // below full: the anchor moves on
        {t, t - 6000, 20, 10, t, 0},               // exactly all of it
        {t, t - 6000, 20, 11, std::nullopt, 10},   // one too many
        {t, t - 6000 + 1, 20, 10, std::nullopt, 9},
        {t, t, 20, 0, t, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "energy=" << energy::current(c.now, c.lifetime) << " cost=" << c.cost);
        auto after = energy::spend(c.now, c.life, c.lifetime, c.cost);
        EXPECT_EQ(after, c.after);
        EXPECT_EQ(energy::shown(c.now, c.life, after.value_or(c.lifetime)), c.energyAfter);
    }
}

TEST(EnergyTest, FillAndAddPoints) {
    EXPECT_EQ(energy::fullAnchor(10000, 20), 10000 - 12000);
    EXPECT_EQ(energy::current(10000, energy::addPoints(energy::fullAnchor(10000, 20), 3)), 23);
    EXPECT_EQ(energy::shown(10000, 20, energy::addPoints(energy::fullAnchor(10000, 20), 3)), 20);
}

}  // namespace
