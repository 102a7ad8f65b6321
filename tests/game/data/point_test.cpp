// Energy costs, star gold and thresholds, material prices and the level lock.
#include "game/data/point.h"

#include <gtest/gtest.h>

#include "game/data/levelcfg.h"
#include "host/console.h"

namespace {

using namespace game::data;

// The amounts sit on and beside the breakpoints, where a wrong comparison or rounding shows first.
// For the first material at position 1, 39 and 40 both cost 10 gems, 41 costs 11 and 100 costs 19,
// so the price climbs between breakpoints instead of waiting for the next one. One unit past the
// top is priced apart: 35000 cost 1200 and 35001 cost 1500.
TEST(PointTest, MaterialPrices) {
    const StuffTable& t = stuffTable();
    struct Case {
        int position;
        Material material;
        long long n;
        int gems;
    };
    const Case cases[] = {
        {1, Material::stuff1, 0, 0},        {1, Material::stuff1, 1, 1},
        {1, Material::stuff1, 2, 2},        {1, Material::stuff1, 20, 6},
        {1, Material::stuff1, 39, 10},      {1, Material::stuff1, 40, 10},
        {1, Material::stuff1, 41, 11},      {1, Material::stuff1, 100, 19},
        {1, Material::stuff1, 179, 30},     {1, Material::stuff1, 35000, 1200},
        {1, Material::stuff1, 35001, 1500}, {1, Material::stuff2, 5, 3},
        {1, Material::stuff2, 20, 12},      {1, Material::stuff2, 27, 15},
        {1, Material::stuff2, 5001, 1500},  {2, Material::stuff1, 200, 95},
        {2, Material::stuff2, 4000, 350},   {2, Material::stuff2, 4001, 1500},
        {3, Material::stuff1, 300, 110},    {3, Material::stuff2, 4200, 360},
    };
    for (const Case& c : cases)
        EXPECT_EQ(t.price(c.position, c.material, c.n), c.gems)
            << "position " << c.position << " material " << static_cast<int>(c.material) << " n " << c.n;
    EXPECT_EQ(t.rows[0].stuff1.size(), 20u);
    EXPECT_EQ(t.rows[0].stuff2.size(), 15u);
    // The rows are indexed from 0 while positions count from 1, so rows[1] is the price row of
    // position 2.
    EXPECT_EQ(t.rows[1].stuff1.back().count, 30000);
    EXPECT_EQ(t.rows[1].stuff1.back().gems, 1150);

    host::ConsoleCapture console;
    EXPECT_EQ(t.price(4, Material::stuff1, 40), 10);  // no row: priced with row 1
    EXPECT_TRUE(console.contains("no price row for position 4"));
}

TEST(PointTest, StarsGoldAndEnergy) {
    const StarTable& s = starTable();
    EXPECT_EQ(*s.at(1), (std::array<int, 3>{4500, 6000, 7500}));
    EXPECT_EQ(*s.at(11), (std::array<int, 3>{8800, 13200, 17600}));
    EXPECT_EQ(*s.at(60), (std::array<int, 3>{24800, 43400, 62000}));
    // Levels run from 1 to 60, and a level outside that range gives null, not the nearest row.
    EXPECT_EQ(s.at(0), nullptr);
    EXPECT_EQ(s.at(61), nullptr);
    for (int lv = 1; lv <= 60; ++lv) {
        const auto& t = *s.at(lv);
        // The thresholds must rise strictly. If two were equal, one of the star counts could never
        // be reached.
        EXPECT_LT(t[0], t[1]) << lv;
        EXPECT_LT(t[1], t[2]) << lv;
    }
    EXPECT_EQ(s.at(43)->at(2), 57800);
    // The first threshold of level 43 is 7/17 of the third: 57800 / 17 = 3400, and 3400 * 7 =
    // 23800. The next check shows that the integer division leaves no remainder, so nothing is
    // rounded away.
    EXPECT_EQ(s.at(43)->at(0), 57800 * 7 / 17);
    EXPECT_EQ(57800 * 7 % 17, 0);
    EXPECT_EQ(s.starsFor(10, 9200), 2);
    // A threshold counts as reached at its exact score. At level 10, 11499 still gives two stars
    // and 11500 gives three.
    EXPECT_EQ(s.starsFor(10, 11499), 2);
    EXPECT_EQ(s.starsFor(10, 11500), 3);
    EXPECT_EQ(s.starsFor(10, 6899), 0);

    const GoldTable& g = goldTable();
    EXPECT_EQ(g.forStars(30, 3), 5000);
    EXPECT_EQ(g.forStars(36, 1), 4800);
    EXPECT_EQ(g.forStars(20, 2), 2000);
    EXPECT_EQ(g.forStars(60, 3), 11500);
    EXPECT_EQ(g.forStars(5, 0), 0);

    const EnergyTable& e = energyTable();
    // The cost changes at levels 5 and 31, so each step is checked on both sides.
    EXPECT_EQ(*e.at(4), 1);
    EXPECT_EQ(*e.at(5), 2);
    EXPECT_EQ(*e.at(30), 2);
    EXPECT_EQ(*e.at(31), 3);
    EXPECT_EQ(*e.at(60), 3);
    EXPECT_EQ(e.at(61), nullptr);
}

TEST(PointTest, LevelLock) {
    const LockCfg& t = lockcfg();
    host::ConsoleCapture console;
    const LevelLock* lock = t.getLockLevel(10);
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->limit.pet, 2);
    EXPECT_EQ(lock->limit.starnum, 10);
    // A lock belongs to one exact level. Level 11 has none, so a caller must ask at level 10
    // itself and cannot find the lock by asking later. Each question is printed, including those
    // that find nothing.
    EXPECT_EQ(t.getLockLevel(9), nullptr);
    EXPECT_EQ(t.getLockLevel(11), nullptr);
    EXPECT_EQ(console.text(), "level:\t10\nlevel:\t9\nlevel:\t11\n");
}

}  // namespace
