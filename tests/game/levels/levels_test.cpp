// The game's 60 level files as the pack holds them: each loads through the core's reader, its
// targets can be reached, together they use every kind of the code tables, and the bot of the
// play harness wins each one within its steps.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "bot.h"
#include "game/core/barrier.h"
#include "game/core/core_parts.h"
#include "game/core/link.h"
#include "game/core/parts.h"
#include "game/core/rules/cellcode.h"
#include "game/core/rules/level_data.h"
#include "game/data/barrier.h"
#include "game/data/point.h"
#include "game/services/guide/guidemanager.h"
#include "game/services/record/record.h"
#include "harness.h"

namespace {

using namespace testsupport;

std::string levelText(int level) {
    std::ifstream in(std::string(VELM_PACK_DIR) + "/data/levels/level_" + std::to_string(level) + ".json");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

GameData level(int n) { return readLevelJson(levelText(n), levelUri(n)); }

/// Cells whose obstacle (not cover) is of that level-file code.
int obstacles(const GameData& d, int code) {
    int n = 0;
    for (int c : d.box) n += c < 0 && (-c) % 1000 == code;
    return n;
}

int target(const GameData& d, std::string_view name) {
    for (const auto& t : d.mission)
        if (t.name == name) return t.count;
    return 0;
}

/// The obstacle classes a level needs that the core has no part for, as "Chest Saliva".
std::string missingClasses(const GameData& d) {
    std::set<std::string> missing;
    for (int c : d.box) {
        auto cell = decodeCell(c);
        if (!cell) continue;
        for (auto kind : {cell->kind == CellKind::obstacle ? obstacleKind(cell->obstacle) : std::nullopt,
                          cell->cover ? coverKind(cell->cover) : std::nullopt}) {
            const auto* row = kind ? game::data::barrierTable().find(*kind) : nullptr;
            if (row && !coreParts().obstacles.count(row->cls)) missing.insert(std::string(row->cls));
        }
    }
    std::string text;
    for (const auto& m : missing) text += (text.empty() ? "" : " ") + m;
    return text;
}

TEST(Levels, EachLoadsAndItsTargetsCanBeReached) {
    installDoubles();
    registerCoreParts();
    for (int n = 1; n <= 60; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        GameData d;
        ASSERT_NO_THROW(d = level(n));
        EXPECT_FALSE(d.mission.empty());
        EXPECT_FALSE(d.enemys.empty());
        for (int colour = 1; colour <= 5; ++colour)
            if (target(d, "candy" + std::to_string(colour)) > 0)
                EXPECT_GT(d.candy[colour - 1], 0) << "a colour to collect never falls";
        EXPECT_LE(target(d, "key"), obstacles(d, 8));
        EXPECT_LE(target(d, "box"), obstacles(d, 10));
        EXPECT_LE(target(d, "boom"), obstacles(d, 11));
        EXPECT_LE(target(d, "enemy"), int(d.enemys.size()));
        // The first four levels start from a fixed board, so that their tutorials' forced chains
        // find the pieces the guides name (res-src/levels/README.md).
        if (n <= 4)
            for (int c : d.box) EXPECT_NE(c % 1000, kRandomCandyCode) << "a random piece on a tutorial board";
        EXPECT_EQ(missingClasses(d), "") << "obstacles the core cannot build";
    }
}

TEST(Levels, TogetherTheyUseEveryKindOfTheCodeTables) {
    std::set<int> obstacleCodes, covers, skillKinds, walls, enemies, skills;
    std::set<std::string> targets;
    for (int n = 1; n <= 60; ++n) {
        GameData d = level(n);
        for (int c : d.box) {
            int a = c < 0 ? -c : c;
            if (a >= 1000) covers.insert(a - a % 1000);
            if (c < 0) obstacleCodes.insert(a % 1000);
            if (c > 0 && a % 1000 > 10) skillKinds.insert(a % 1000 / 10);
        }
        for (int i = 0; i < kCells; ++i) {
            if (d.wall_d[i]) walls.insert(d.wall_d[i]);
            if (d.wall_r[i]) walls.insert(d.wall_r[i]);
        }
        for (const auto& t : d.mission) targets.insert(t.name);
        for (const auto& w : d.enemys) {
            enemies.insert(w.id);
            // An enemy without a skill is written with a slime skill first used in round 100.
            if (w.skill.start < 100) skills.insert(w.skill.id);
        }
    }
    auto range = [](int from, int to) {
        std::set<int> s;
        for (int i = from; i <= to; ++i) s.insert(i);
        return s;
    };
    EXPECT_EQ(obstacleCodes, range(1, 13));
    EXPECT_EQ(covers, (std::set<int>{1000, 2000}));
    EXPECT_EQ(skillKinds, range(1, 4));
    EXPECT_EQ(walls, range(1, 4));
    EXPECT_EQ(targets, (std::set<std::string>(kMissionNames.begin(), kMissionNames.end())));
    EXPECT_EQ(enemies, range(1, 5));
    EXPECT_EQ(skills, range(10001, 10011));
}

class LevelPlay : public ::testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite() {
        installDoubles();
        registerCoreParts();
    }
};

constexpr int kSeeds = 3;     // seeds that count
constexpr int kMaxSeeds = 8;  // seeds tried at most

// The bot of the play harness wins the level within its steps on most seeds and reaches the
// first star on at least one, on the core's real parts (pets, enemies and their skills, blasts,
// obstacles, the hint and reshuffle, the win sequence with its bonus time) with the invariants
// of the board checked every frame. A seed on which the bot finds no chain while the game goes
// on (a board the bot reads apart from the game) does not count, and the next seed is tried.
TEST_P(LevelPlay, TheBotWinsOnMostSeedsAndReachesAStar) {
    const int n = GetParam();
    GameData d = level(n);
    const auto& star = *game::data::starTable().at(n);
    int wins = 0, starred = 0;
    std::string results;
    for (int seed = 1, counted = 0; seed <= kMaxSeeds && counted < kSeeds; ++seed) {
        HarnessOptions options;
        options.level = n;
        options.seed = std::uint64_t(seed);
        options.thresholds = star;
        options.real = true;
        PlayHarness h(d, options);
        // The tutorials are the guides' to test: the bot plays these levels freely.
        for (int guide : {3, 4, 5, 6, 8, 12}) game::record().setGuideCompleted(guide);
        int chains = Bot(h).playToEnd();
        const auto& log = coreLog();
        std::string result = "no move after " + std::to_string(chains) + " chains";
        if (log.win) {
            ++wins;
            // The win screen's score, the bonus time for the steps left included.
            starred += log.win->point >= star[0];
            result = "won with " + std::to_string(log.win->point) + " points";
        } else if (log.step) {
            result = "out of steps";
        } else if (log.lose) {
            result = "lost";
        }
        EXPECT_EQ(h.violations(), std::vector<std::string>{}) << "level " << n << ", seed " << seed;
        results += "\n  seed " + std::to_string(seed) + ": " + result;
        if (!h.ended()) continue;
        ++counted;
        if (wins > kSeeds / 2 && starred >= 1) break;  // the rest cannot change the verdict
    }
    EXPECT_GT(wins, kSeeds / 2) << "level " << n << ":" << results;
    EXPECT_GE(starred, 1) << "level " << n << " (first star at " << star[0] << "):" << results;
}

// The tutorials of the first levels, as the pack holds them, on the level boards they were drawn
// for: every forced chain they lay is a chain of one colour that the board takes (a step spent),
// and each guide runs to its end and is marked completed while the level goes on.
TEST_F(LevelPlay, TheFirstLevelsTutorialsForceChainsTheBoardTakesAndEnd) {
    const std::pair<int, int> tutorials[] = {{1, 3}, {2, 4}, {3, 5}, {4, 6}, {6, 8}, {7, 12}};
    for (auto [n, id] : tutorials) {
        const int guide = id;
        SCOPED_TRACE("level " + std::to_string(n) + ", guide " + std::to_string(guide));
        HarnessOptions options;
        options.level = n;
        options.checkInvariants = false;
        options.real = true;
        PlayHarness h(level(n), options);
        Bot bot(h);
        int forced = 0;
        for (int turn = 0; turn < 8 && !game::record().isGuideCompleted(guide); ++turn) {
            ASSERT_TRUE(h.runUntil([&] { return h.boardOpen() || h.ended(); }, 30));
            ASSERT_FALSE(h.ended());
            h.run(2);  // the tutorial checks come one frame after the first round starts
            auto& link = *h.board().link;
            if (!link.guideActive()) {
                ASSERT_TRUE(bot.playTurn());
                continue;
            }
            std::vector<int> path = *link.guideLinkList;
            ASSERT_GE(path.size(), 3u);
            auto colour = h.board().getBox(path.front())->getCandyType();
            ASSERT_TRUE(colour);
            for (int cell : path)
                EXPECT_EQ(h.board().getBox(cell)->getCandyType(), colour) << "cell " << cell;
            int steps = h.game().record().step;
            h.drawChain(path);
            ASSERT_TRUE(h.runUntil([&] { return !h.boardOpen(); }, 1)) << "the forced chain was not taken";
            EXPECT_EQ(h.game().record().step, steps - 1);
            EXPECT_FALSE(link.guideActive());
            ++forced;
        }
        ASSERT_TRUE(h.runUntil([&] { return game::record().isGuideCompleted(guide); }, 10));
        EXPECT_EQ(forced, (std::map<int, int>{{1, 1}, {2, 1}, {3, 2}, {4, 1}, {6, 1}, {7, 0}}.at(n)));
        EXPECT_FALSE(game::guideManager().playing());
        EXPECT_TRUE(bot.playTurn()) << "the level goes on after its tutorial";
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelPlay, ::testing::Range(1, 61),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
