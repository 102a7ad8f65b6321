// Board data, barrier kinds, level codes and themed display names.
#include "game/data/define.h"

#include <gtest/gtest.h>

#include <set>

#include "game/data/barrier.h"
#include "game/data/levelcfg.h"
#include "game/data/theme.h"

namespace {

using namespace game::data;

// Pins the static game tables (board geometry, walls, timings, barrier kinds, mission and enemy
// skill codes, themed names) to exact values, so that a changed or misread entry fails here. Each
// test takes a table from its accessor and looks entries up by code, number or name. Most also try
// keys that must miss, which answer with null or an empty optional rather than a default entry.
// The first test changes the shared design width and must put it back, since other tests run in
// the same process.
TEST(DefineTest, GridGeometryAndStartPosition) {
    const Define& d = define();
    EXPECT_EQ(d.box.width, 90);
    EXPECT_EQ(d.box.radius, 50);
    EXPECT_EQ(d.box.size.w, 11);
    EXPECT_EQ(d.box.size.h, 10);
    EXPECT_EQ(d.box.size.ws, 3);
    EXPECT_EQ(d.box.size.wt, 9);
    EXPECT_EQ(d.box.size.hs, 2);
    EXPECT_EQ(d.box.size.ht, 8);
    // The cell count is the full grid, 11 columns by 10 rows.
    EXPECT_EQ(d.box.number, 110);
    EXPECT_EQ(d.box.startPos.x, -135);
    EXPECT_EQ(d.box.startPos.y, 430);
    EXPECT_EQ(d.box.mask.a, 0.5);
    EXPECT_EQ(d.box.mapPos.y, -199);
    EXPECT_EQ(d.box.enemyPos.y, -202);
    // Matches eleven cells of 90 centred on a width of 720: (720 - 990) / 2 = -135.
    EXPECT_EQ(startPosX(720), -135);

    // The design width is read once, at the first load.
    setDesignWidth(900);
    // A grid centred on 900 would start at (900 - 990) / 2 = -45, so -135 shows that the loaded
    // value stayed.
    EXPECT_EQ(define().box.startPos.x, -135);
    EXPECT_EQ(&define(), &d);
    setDesignWidth(720);
}

TEST(DefineTest, WallsTimingsAndTints) {
    const Define& d = define();
    ASSERT_NE(d.wall(4), nullptr);
    EXPECT_EQ(d.wall(4)->armor, 5);
    EXPECT_EQ(d.wall(3)->life, 3);
    // Numbers on both sides of the valid range give null, so callers must check the pointer before
    // reading a wall.
    EXPECT_EQ(d.wall(0), nullptr);
    EXPECT_EQ(d.wall(5), nullptr);
    const ActionTimes& a = d.action;
    EXPECT_EQ(a.tremble.y, -20);
    EXPECT_EQ(a.downTime.min, 0.1);
    EXPECT_EQ(a.petFlyToBoxUp.scale0, 0.4);
    EXPECT_EQ(a.petFlyToBoxUpCdTime, 0.3);
    // A start scale that is not set stays distinct from a scale of 0; `petFlyToBoxUp` above does
    // set one.
    EXPECT_FALSE(a.petFlyToEnemy.scale0.has_value());
    EXPECT_EQ(a.enemyFlyOut.x, 150);
    EXPECT_EQ(a.enemyFlyToBoxUp.y, -200);
    EXPECT_EQ(a.tipCD, 3);
    EXPECT_EQ(a.bombBlastCD, 0.3);
    EXPECT_EQ(a.particleTime, 0.5);
    EXPECT_EQ(a.raffle.open.s1, 1.2);
    EXPECT_EQ(a.raffle.enter.s0, 0.5);
    EXPECT_EQ(a.raffle.fly.time, 1);
    EXPECT_EQ(a.raffle.tippos.y, 100);
    EXPECT_EQ(d.candy.color, 5);
    EXPECT_EQ(d.enemy.ranPos[0], -50);
    EXPECT_EQ(d.enemy.particlePos.y, -200);
    EXPECT_EQ(d.appraise.y, 855);
    ASSERT_NE(d.color(1), nullptr);
    // Channels are fractions of 255, so the comparison allows for the rounding of the division.
    EXPECT_DOUBLE_EQ(d.color(1)->r, 158 / 255.0);
    EXPECT_DOUBLE_EQ(d.color(5)->g, 195 / 255.0);
    EXPECT_EQ(d.color(6), nullptr);
}

TEST(BarrierTest, KindsAndCodes) {
    const BarrierTable& t = barrierTable();
    EXPECT_EQ(t.kinds.size(), 18u);
    const BarrierKind* factory = t.fromCode(1);
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory->kind, "Factory");
    // The table keeps "no life given" apart from a life of 1; only `lifeOrDefault` turns the first
    // into the second.
    EXPECT_FALSE(factory->life.has_value());
    EXPECT_EQ(factory->lifeOrDefault(), 1);
    EXPECT_FALSE(factory->theme || factory->dis);

    struct Case {
        int code;
        std::string_view kind, cls;
        int armor, life;
    };
    // Codes 1000 and 2000 are covers added to a piece's code: 1032 in the win bonus tests is piece
    // 32 under saliva.
    for (const Case& c : {Case{2, "Grass1", "Grass", 10, 1}, Case{7, "Barrier3", "Barrier", 0, 3},
                          Case{10, "Chest", "Chest", 0, 3}, Case{11, "Bomb", "Bomb", 2, 1},
                          Case{1000, "Saliva", "Saliva", 0, 3}, Case{2000, "Cage", "Cage", 0, 1}}) {
        const BarrierKind* k = t.fromCode(c.code);
        // Stops the test before the null pointer is read and prints the code that failed.
        ASSERT_NE(k, nullptr) << c.code;
        EXPECT_EQ(k->kind, c.kind);
        EXPECT_EQ(k->cls, c.cls);
        EXPECT_EQ(k->armor, c.armor);
        EXPECT_EQ(k->lifeOrDefault(), c.life);
    }
    // The codes have gaps, so the number of kinds says nothing about which codes exist.
    EXPECT_EQ(t.fromCode(14), nullptr);
    EXPECT_EQ(t.find("Barrier2")->theme, "barrier");
    EXPECT_EQ(t.find("Slug")->attackDis, "slug_att");
    // `at` throws on an empty award list, which fails the test instead of reading past the end.
    EXPECT_EQ(t.find("Chest")->award.at(0).name, "stuff1");
    EXPECT_EQ(t.find("Chest")->award.at(0).num, 50);
    EXPECT_EQ(t.find("Tooch")->award.at(0).num, 2);
    EXPECT_EQ(t.find("Key")->dis, "key");
}

TEST(LevelCfgTest, MissionAndEnemySkillCodes) {
    const LevelCfg& t = levelcfg();
    EXPECT_EQ(t.missionCounter(10001), "candy1");
    EXPECT_EQ(t.missionCounter(10005), "candy5");
    EXPECT_EQ(t.missionCounter(10008), "box");  // chests broken, not a cell count
    EXPECT_EQ(t.missionCounter(10010), "boom");
    EXPECT_FALSE(t.missionCounter(10011));
    const EnemySkill* slug = t.enemySkill(10006);
    ASSERT_NE(slug, nullptr);
    EXPECT_EQ(slug->cls, "Slug");
    EXPECT_EQ(slug->num, 2);
    EXPECT_FALSE(slug->saliva);
    EXPECT_TRUE(t.enemySkill(10002)->saliva);
    EXPECT_EQ(t.enemySkill(10002)->life, 2);
    EXPECT_EQ(t.enemySkill(10007), nullptr);  // immunities belong to the enemy
}

TEST(ThemeTest, DisplayNames) {
    const ThemeTable& t = themeTable();
    struct Case {
        std::string_view name;
        int theme, id;
        std::optional<std::string> want;
    };
    // "stone" misses with the same theme and id with which "barrier" finds "stake", so there the
    // name alone decides.
    for (const Case& c :
         {Case{"barrier", 1, 1, "stake"}, Case{"barrier", 1, 2, ""}, Case{"barrier", 1, 3, ""},
          Case{"barrier", 2, 2, "snow"}, Case{"barrier", 2, 4, std::nullopt}, Case{"wall", 2, 4, "icewall"},
          Case{"wall", 1, 2, ""}, Case{"wall", 1, 4, "lavawall"}, Case{"wall", 1, 0, std::nullopt},
          Case{"stone", 1, 1, std::nullopt}, Case{"wall", 3, 1, std::nullopt}})
        EXPECT_EQ(t.getDisplay(c.name, c.theme, c.id), c.want) << c.name << " " << c.theme << " " << c.id;

    // A fixed seed makes the draws the same on every run.
    host::Random random(7);
    std::set<std::string> seen;
    // With three equally likely names, 60 draws would miss a given one with a chance of (2/3)^60,
    // about 3 in 10^11.
    for (int i = 0; i < 60; ++i) seen.insert(*t.getDisplay("grass", 2, 99, random));
    // Comparing whole sets also rejects a fourth name, not just a missing one.
    EXPECT_EQ(seen, (std::set<std::string>{"grass_white_1", "grass_white_2", "grass_white_3"}));
}

}  // namespace
