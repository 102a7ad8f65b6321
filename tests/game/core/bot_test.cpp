// The bot on the real core: whole levels to their ends, a seeded game replayed, and a sweep over
// seeds and boards that checks the round sequence's invariants every frame.
#include "support/bot.h"

#include <gtest/gtest.h>

#include "game/core/support/levels.h"
#include "support/harness.h"

namespace {

using namespace testsupport;

/// The board after every turn of a bot game, and how it ended.
struct Played {
    // One text snapshot for each turn the bot took, made once the board has settled or the game
    // has ended, so two games can be compared turn by turn.
    std::vector<std::string> boards;
    Phase end = Phase::constructed;
    std::vector<std::string> violations;
    // The highest "Key" count read after a turn. The maximum is kept because a later, lower count
    // would otherwise hide an earlier breach of the limit.
    int keysSeen = 0;
};

// Each call builds its own harness and bot, so nothing carries over between games and two calls
// with the same data and seed can be compared. The loop stops when the bot has no turn to play or
// the game has ended. The last wait gives a game whose final turn is still playing out time to
// reach its end phase before that phase is read.
Played play(const GameData& data, std::uint64_t seed, int levelNumber = 10) {
    HarnessOptions o;
    o.seed = seed;
    o.level = levelNumber;
    PlayHarness h(data, o);
    Bot bot(h);
    Played p;
    while (bot.playTurn()) {
        h.runUntil([&] { return h.boardOpen() || h.ended(); }, 60);
        p.boards.push_back(h.boardText());
        p.keysSeen = std::max(p.keysSeen, h.board().barrierRecord["Key"]);
        if (h.ended()) break;
    }
    h.runUntil([&] { return h.ended(); }, 30);
    p.end = h.game().phase();
    p.violations = h.violations();
    return p;
}

// Nine rows of eleven cells. A ">" after a cell puts a wall on its right side and a "^" one above
// it, with the wall's type behind the sign; negative codes are obstacles. In "-6^1", for example,
// an obstacle has a type 1 wall above it.
const std::vector<std::string> kWallsAndBlocks = {
    "r r r r r r r r r r r",      "r r r r r r r r r r r", "r r r>1 r r r r>2 r r r r",
    "r -5 r r -6^1 r r -7 r r r", "r r r r r r r r r r r", "r r r^2 r r r r r^1 r r r",
    "r r r r r>4 r r r r r r",    "r r r r r r r r r r r", "r r r r r r r r r r r",
};

TEST(Bot, PlaysALevelToItsEnd) {
    auto p = play(randomLevel("step 8 mission candy1 30"), 1);
    EXPECT_GT(p.boards.size(), 0u);
    EXPECT_TRUE(p.end == Phase::won || p.end == Phase::outOfSteps || p.end == Phase::lost)
        << phaseName(p.end);
    EXPECT_EQ(p.violations, std::vector<std::string>{});
}

TEST(Bot, ASeededGameReplaysTheSameBoardAfterEveryTurn) {
    auto data = level("step 10 mission candy2 25", kWallsAndBlocks);
    auto first = play(data, 7);
    auto second = play(data, 7);
    // Guards the comparison below: two runs that stopped at once would have equal, nearly empty
    // lists and prove nothing.
    ASSERT_GT(first.boards.size(), 3u);
    EXPECT_EQ(first.boards, second.boards);
    // Another seed has to give another game, or the equality above would also hold if the seed
    // were ignored.
    EXPECT_NE(first.boards, play(data, 8).boards);
}

// Breaks the board by hand in two ways, each in a fresh harness, to show that the checker behind
// the empty violation lists of the other tests does report something.
TEST(Bot, TheInvariantsReportAnOccupantInTwoCellsOrARemovedOne) {
    const int a = cellIndex(6, 5), b = cellIndex(7, 5);
    for (bool twice : {true, false}) {
        PlayHarness h(randomLevel("step 8 mission candy1 30"), HarnessOptions{});
        ASSERT_TRUE(h.runUntil([&] { return h.boardOpen(); }, 30));
        auto box = h.board().getBox(a), other = h.board().getBox(b);
        if (twice) {
            // Cell b is emptied first and then given the occupant of a, which still stands in a as
            // well. The pointer in other keeps the displaced piece alive so that it can be put
            // back.
            h.board().popBox(b);
            h.board().pushBox(b, box);
        } else {
            box->removed = true;
        }
        // One frame is enough for the check to run, and it must yield exactly one report; a second
        // frame could add the same fault again.
        h.step();
        ASSERT_EQ(h.violations().size(), 1u) << twice;
        std::string want =
            twice ? "an occupant in two cells: " + std::to_string(a) + " and " + std::to_string(b)
                  : "cell " + std::to_string(a) + " holds a removed occupant";
        EXPECT_NE(h.violations()[0].find(want), std::string::npos) << h.violations()[0];
        // Put back, so that the game can be taken down.
        if (twice) {
            h.board().popBox(b);
            h.board().pushBox(b, other);
            // Pushing the box into b also changed the index the box itself holds, while cell a
            // never let go of it. The index is therefore set back by hand.
            box->boxIndex = a;
        } else {
            box->removed = false;
        }
    }
}

struct SweepLevel {
    const char* name;
    std::string keys;
    bool walls;
    int level;
};

class Sweep : public ::testing::TestWithParam<SweepLevel> {};

// Plays three seeds per board: 36, 67 and 98. Any of the three end phases will do, since the seed
// decides whether the bot wins; what fails is a game that stalls in some other phase.
TEST_P(Sweep, EveryGameKeepsTheInvariantsAndEnds) {
    const auto& l = GetParam();
    GameData data = l.walls ? level(l.keys, kWallsAndBlocks) : randomLevel(l.keys);
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
        auto p = play(data, seed * 31 + 5, l.level);
        EXPECT_TRUE(p.end == Phase::won || p.end == Phase::outOfSteps || p.end == Phase::lost)
            << "seed " << seed << " stopped in " << phaseName(p.end);
        EXPECT_EQ(p.violations, std::vector<std::string>{}) << "seed " << seed;
        // From level 8 on, at most one key may be on the board at a time, and below that none.
        // Among the cases, only the one at level 5 expects zero.
        EXPECT_LE(p.keysSeen, l.level >= 8 ? 1 : 0) << "seed " << seed;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Boards, Sweep,
    ::testing::Values(SweepLevel{"plain", "step 12 mission candy2 15", false, 10},
                      SweepLevel{"walls and blocks", "step 12 mission candy3 12 mission gem 1", true, 9},
                      SweepLevel{"an immune enemy",
                                 "step 15 mission enemy 2 wave 1 300 10007 1 1 0 wave 2 200 10001 1 2 0",
                                 false, 12},
                      SweepLevel{"no target on a level without keys", "step 6", false, 5},
                      SweepLevel{"three colours", "step 10 candy 1 1 1 0 0 mission candy1 40", false, 20}),
    [](const auto& info) { return testName(info.param.name); });

}  // namespace
