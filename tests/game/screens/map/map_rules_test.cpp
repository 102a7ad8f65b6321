// The level map's rules by table: the tilt, the parallax, the windows, the first scroll, the lock
// clouds, the path dots and the level button states.
#include "game/screens/map/map_rules.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using game::LevelEntry;
namespace map = game::map;

TEST(MapRules, TheTiltKeepsTheBottomEdgeAndDrawsTheTopAtThreeFifths) {
    struct Case {
        const char* where;
        double x, y, offset;
        double wantX, wantY, wantScale;
    } cases[] = {
        {"bottom edge", 500, 0, 0, 500, 0, 1},
        {"middle: a quarter towards the centre line", 560, -640, 0, 510, -640, 0.75},
        {"middle of a scrolled layer", 160, -540, -100, 210, -540, 0.75},
        {"top edge", 720, -1280, 0, 576, -1024, 0.6},
        {"the centre line never moves", 360, 0, -640, 360, 0, 0.75},
        {"below the bottom edge (no exception is made)", 0, 640, 0, -180, 1280, 1.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        const map::Projected p = map::project(c.x, c.y, c.offset);
        EXPECT_NEAR(p.x, c.wantX, 1e-9);
        EXPECT_NEAR(p.y, c.wantY, 1e-9);
        EXPECT_NEAR(p.scale, c.wantScale, 1e-9);
    }
}

TEST(MapRules, ParallaxMovesLowCloudsSlowerAndHighCloudsFaster) {
    const map::Parallax p = map::parallax(1000);
    EXPECT_DOUBLE_EQ(p.lowcloud, 800);
    EXPECT_DOUBLE_EQ(p.island, 1000);
    EXPECT_DOUBLE_EQ(p.midcloud, 1200);
    EXPECT_DOUBLE_EQ(p.highcloud, 1500);
}

TEST(MapRules, WindowsAreExclusiveAtTheirEdges) {
    struct Case {
        double h;
        bool level, cloud;
    } cases[] = {{0, false, true},      {0.5, true, true},    {1999, true, true},  {2000, false, true},
                 {-1280, false, false}, {-1279, false, true}, {2999, false, true}, {3000, false, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(map::inLevelWindow(c.h), c.level) << c.h;
        EXPECT_EQ(map::inCloudWindow(c.h), c.cloud) << c.h;
    }
    EXPECT_FALSE(map::inIslandWindow(-1000));
    EXPECT_TRUE(map::inIslandWindow(-999));
    EXPECT_TRUE(map::inIslandWindow(2999));
    EXPECT_FALSE(map::inIslandWindow(3000));
    EXPECT_DOUBLE_EQ(map::heightAbove(-2500, 500), 2000);
}

TEST(MapRules, TheFirstScrollLiftsTheNewestLevelTo600OnlyFrom200On) {
    EXPECT_EQ(map::initialOffset(-260), std::nullopt);  // level 1 of a fresh save
    EXPECT_EQ(map::initialOffset(-799), std::nullopt);
    EXPECT_EQ(map::initialOffset(-800), std::optional<double>(200));
    EXPECT_EQ(map::initialOffset(-9405), std::optional<double>(8805));
}

TEST(MapRules, ALockPieceShowsWhenItsLowerEdgeIsMoreThan500AboveTheNewestLevel) {
    struct Case {
        double placeholderY, newestY, pieceY, height, scaleY;
        bool shown;
    } cases[] = {
        // The lower edge is pieceY + height * scaleY below the lock cloud's origin (y downward).
        {-3000, -2000, -600, 100, 1, true},    // lower edge 3500 high: 1500 above
        {-3000, -2000, -600, 100, 2, true},    // lower edge 3400 high
        {-3000, -2000, -600, 100, 14, false},  // lower edge 2200 high: only 200 above
        {-2500, -2000, -100, 100, 1, false},   // lower edge exactly 2500: 500 above, not more
        {-2500, -2000, -101, 100, 1, true},    // one above
        {0, -260, -900, 100, 1, true},         // the lowest lock cloud over a fresh save
        {0, -260, -700, 100, 1, false},
    };
    for (const auto& c : cases) {
        const double lower = -c.placeholderY - (c.pieceY + c.height * c.scaleY);
        EXPECT_EQ(map::lockPieceShown(c.placeholderY, c.newestY, c.pieceY, c.height, c.scaleY), c.shown)
            << "lower edge at " << lower << ", newest at " << -c.newestY;
    }
}

TEST(MapRules, PathDotsFollowTheCurveIntoALevel) {
    std::map<int, host::Vec2> places = {
        {1, {360, -260}}, {2, {482, -415}}, {3, {547, -570}}, {59, {405, -9250}}, {60, {276, -9405}}};
    auto at = [&](int level) -> std::optional<host::Vec2> {
        auto it = places.find(level);
        if (it == places.end()) return std::nullopt;
        return it->second;
    };
    EXPECT_EQ(map::pathDots(1, at), std::nullopt);  // the path into level 1 has no dots
    EXPECT_EQ(map::pathDots(5, at), std::nullopt);  // nor one whose levels are not on the map
    auto dots = map::pathDots(2, at);
    ASSERT_TRUE(dots);
    // The tenth dot is on level 2, none on level 1; all lie between the two.
    EXPECT_NEAR((*dots)[9].x, 482, 1e-9);
    EXPECT_NEAR((*dots)[9].y, -415, 1e-9);
    for (const auto& d : *dots) {
        EXPECT_FALSE(d.x == 360 && d.y == -260);
        EXPECT_GT(d.x, 360 - 1e-9);
        EXPECT_LT(d.y, -260 + 1e-9);
    }
    // Level 2 has no level 0: the curve leaves level 1 towards level 2 itself. With P1 = P3 and
    // P4 = level 3: C1 = P2 + (P2 - P3) / 2, C2 = P3 + (P3 - P4) / 2.
    const host::Vec2 c1{360 + (360 - 482) / 2.0, -260 + (-260 + 415) / 2.0};
    const host::Vec2 c2{482 + (482 - 547) / 2.0, -415 + (-415 + 570) / 2.0};
    const double t = 0.5;
    const host::Vec2 a{360 + (c1.x - 360) * t, -260 + (c1.y + 260) * t};
    const host::Vec2 b{c2.x + (482 - c2.x) * t, c2.y + (-415 - c2.y) * t};
    EXPECT_NEAR((*dots)[4].x, a.x + (b.x - a.x) * t, 1e-9);
    EXPECT_NEAR((*dots)[4].y, a.y + (b.y - a.y) * t, 1e-9);
    // Level 60 has no level 61: level 59 stands in for it, so the curve arrives straight.
    auto last = map::pathDots(60, at);
    ASSERT_TRUE(last);
    EXPECT_NEAR((*last)[9].x, 276, 1e-9);
}

TEST(MapRules, LevelButtonStatesFollowTheEntriesOfTheLevelAndTheNext) {
    auto entry = [](double star, bool unlock = false) {
        LevelEntry e;
        e.star = star;
        if (unlock) e.unlock = 1;
        return e;
    };
    const LevelEntry two = entry(2), zeroNew = entry(0, true), three = entry(3), fresh = entry(0);
    const LevelEntry corrupt = entry(7);
    struct Case {
        const char* what;
        const LevelEntry *level, *next;
        map::LevelButtonState want;
    } cases[] = {
        {"no entry: closed, frozen, no taps, the document's number",
         nullptr,
         nullptr,
         {"level_close", true, false, false, std::nullopt}},
        {"two stars, next closed", &two, nullptr, {"level_2star", false, true, true, 2}},
        {"newly opened, not yet walked to", &zeroNew, nullptr, {"level_close", false, true, true, 0}},
        {"won, the next newly opened: waiting", &three, &zeroNew, {"level_wait", false, true, true, 3}},
        {"opened without stars", &fresh, nullptr, {"level_0star", false, true, true, 0}},
        {"stars out of range count as none", &corrupt, nullptr, {"level_0star", false, true, true, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(map::levelButtonState(c.level, c.next), c.want);
    }
}

}  // namespace
