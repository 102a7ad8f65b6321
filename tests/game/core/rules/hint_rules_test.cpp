// The loss boost of the colour percentages, the hint's triples and the reshuffle plan.
#include "game/core/rules/hint_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "game/core/rules/spawn.h"

namespace {

using namespace game::core;

Mission mission(std::vector<std::pair<std::string, int>> targets) {
    Mission m;
    for (auto& [n, c] : targets) m.push_back({n, c});
    return m;
}

TEST(LossBoost, TheMostNeededColourGainsByTheLossesUpToThirtyPercent) {
    host::Random r(1);
    GameRecord rec;
    std::array<std::optional<int>, 5> noPets{};
    auto m = mission({{"candy2", 20}, {"candy4", 10}});
    struct Case {
        std::optional<double> loseNum;
        double factor;
    };
    for (auto c :
         {Case{1, 1.10}, Case{2, 1.15}, Case{3, 1.20}, Case{4, 1.25}, Case{5, 1.30}, Case{7, 1.30}}) {
        auto f = lossBoostFactors(m, rec, c.loseNum, noPets, r);
        EXPECT_DOUBLE_EQ(f[1], c.factor) << *c.loseNum;
        EXPECT_EQ(f[0], 1);
        EXPECT_EQ(f[3], 1);
    }
    EXPECT_EQ(lossBoostFactors(m, rec, std::nullopt, noPets, r), (std::array<double, 5>{1, 1, 1, 1, 1}));
    // One loss, colour 2 most needed, equal weights: 1.1 / 5.1 of the draws.
    auto p = candyProbability({1, 1, 1, 1, 1}, lossBoostFactors(m, rec, 1, noPets, r));
    EXPECT_NEAR(p[1], 110 / 5.1, 1e-9);
    EXPECT_NEAR(p[0], 100 / 5.1, 1e-9);
}

TEST(LossBoost, AReachedMissionBoostsNothingAndTiesGoToTheLowerColour) {
    host::Random r(1);
    GameRecord rec;
    rec.candy = {0, 20, 0, 10, 0};
    std::array<std::optional<int>, 5> noPets{};
    auto done = lossBoostFactors(mission({{"candy2", 20}, {"candy4", 10}}), rec, 3, noPets, r);
    EXPECT_EQ(done, (std::array<double, 5>{1, 1, 1, 1, 1}));
    GameRecord fresh;
    auto tie = lossBoostFactors(mission({{"candy5", 8}, {"candy3", 8}}), fresh, 1, noPets, r);
    EXPECT_DOUBLE_EQ(tie[2], 1.1);
    EXPECT_EQ(tie[4], 1);
}

TEST(LossBoost, TheEnemyTargetCountsForTheColourOfTheStrongestPet) {
    host::Random r(1);
    GameRecord rec;
    rec.enemy = 1;
    std::array<std::optional<int>, 5> pets{3, std::nullopt, 7, 7, 2};
    auto f = lossBoostFactors(mission({{"enemy", 4}, {"candy1", 2}}), rec, 1, pets, r);
    EXPECT_DOUBLE_EQ(f[2], 1.1);  // slot 3, the first of the two level-7 pets: need 3 above candy1's 2
    EXPECT_EQ(f[0], 1);
    // Without pets the colour is drawn: exactly one colour is boosted.
    std::set<int> drawn;
    for (int i = 0; i < 50; ++i) {
        auto g = lossBoostFactors(mission({{"enemy", 4}}), rec, 1, {}, r);
        for (int c = 0; c < 5; ++c)
            if (g[c] > 1) drawn.insert(c + 1);
    }
    EXPECT_GT(drawn.size(), 1u);
}

/// Rows 1 to 10 of eleven cells: '.' nothing, a digit a plain candy of that colour, 'm' + digit
/// is written as an upper-case letter A-E for a morph candy (colour 1-5), '#' a locked candy of
/// colour 9 (has a colour, cannot move), 'c' a covered candy (no colour).
HintBoard board(const std::vector<std::string>& rows) {
    HintBoard b{};
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < kColumns; ++c) {
            char ch = rows[r][c];
            HintCell& cell = b[cellIndex(c + 1, r + 1)];
            if (ch >= '1' && ch <= '5') cell = {ch - '0', true, true, true};
            if (ch >= 'A' && ch <= 'E') cell = {ch - 'A' + 1, true, true, false};
        }
    return b;
}

TEST(Hint, ACentreWithKMatesIsListedKMinusOneTimesWithItsFirstAndLastMate) {
    // Cell 24 (column 2, row 3) has three colour-1 mates: 23 (left), 25 (right), 13 (above).
    auto b = board({"...........", ".1.........", "111........"});
    auto triples = hintTriples(b, WallGrid{});
    std::map<int, int> perCentre;
    for (const auto& t : triples) ++perCentre[t[1]];
    EXPECT_EQ(perCentre[24], 2);
    for (const auto& t : triples)
        if (t[1] == 24) EXPECT_EQ(t, (Triple{25, 24, 13}));  // directions +1 first, -11 last
}

TEST(Hint, AWallBetweenTheMatesCutsTheTriple) {
    auto b = board({"...........", "111........"});
    EXPECT_EQ(hintTriples(b, WallGrid{}).size(), 1u);
    WallGrid walls;
    walls.setRight(13, true);  // between 13 and 14
    EXPECT_TRUE(hintTriples(b, walls).empty());
}

TEST(Hint, ATripleWhoseEndsCannotBeginAChainIsRefused) {
    // Morph candies at both ends of a plain centre: no chain can be drawn.
    EXPECT_TRUE(hintTriples(board({"...........", "A1A........"}), WallGrid{}).empty());
    // One end can begin: the triple stays.
    EXPECT_EQ(hintTriples(board({"...........", "A11........"}), WallGrid{}).size(), 1u);
    // Centre 13's mates in the search's order: 14 (a morph), 24, 2 (a morph). The mate that can
    // begin takes the first place.
    std::vector<Triple> atThirteen;
    for (const auto& t : hintTriples(board({".A.........", ".1A........", ".1........."}), WallGrid{}))
        if (t[1] == 13) atThirteen.push_back(t);
    EXPECT_EQ(atThirteen, (std::vector<Triple>{{24, 13, 2}, {24, 13, 2}}));
}

/// Columns 1 to 5 of rows 2 to 5 coloured (column + 2 row) mod 5 + 1: no two neighbours, even
/// diagonal ones, share a colour, and each colour stands four times. `morphRed` makes every red
/// piece (colour 2) but the last a morph piece.
HintBoard noTripleBoard(bool morphRed = false) {
    HintBoard b{};
    int reds = 0;
    for (int row = 2; row <= 5; ++row)
        for (int column = 1; column <= 5; ++column) {
            int colour = (column + 2 * row) % 5 + 1;
            bool morph = morphRed && colour == 2 && ++reds < 4;
            b[cellIndex(column, row)] = {colour, true, true, !morph};
        }
    return b;
}

TEST(Shuffle, NoTripleAndNoColourWithThreeMovablePiecesIsNoMove) {
    auto b = board({"...........", "12345......", "51234......"});
    EXPECT_TRUE(hintTriples(b, WallGrid{}).empty());
    EXPECT_TRUE(shuffleColours(b).empty());
    host::Random r(1);
    EXPECT_FALSE(planShuffle(b, WallGrid{}, std::nullopt, r));
}

TEST(Shuffle, ThePlanBringsThreeOfTheColourOntoACentreAndTwoNeighboursAndPermutesTheRest) {
    auto b = noTripleBoard();
    ASSERT_TRUE(hintTriples(b, WallGrid{}).empty());
    ASSERT_EQ(shuffleColours(b), (std::vector<int>{1, 2, 3, 4, 5}));
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        host::Random r(seed);
        auto plan = planShuffle(b, WallGrid{}, 2, r);
        ASSERT_TRUE(plan);
        // Every movable piece once as a source and once as a destination.
        std::set<int> from, to, movable;
        for (auto [f, t] : plan->moves) {
            from.insert(f);
            to.insert(t);
        }
        for (int i = 1; i <= kCells; ++i)
            if (b[i].movable) movable.insert(i);
        EXPECT_EQ(from, movable);
        EXPECT_EQ(to, movable);
        // After the moves the triple's cells hold red pieces, both neighbours joined to the centre.
        HintBoard after{};
        for (auto [f, t] : plan->moves) after[t] = b[f];
        for (int c : plan->triple) EXPECT_EQ(after[c].colour, 2) << "seed " << seed;
        WallGrid none;
        EXPECT_TRUE(none.checkConnectivity(plan->triple[0], plan->triple[2]));
        EXPECT_TRUE(none.checkConnectivity(plan->triple[1], plan->triple[2]));
        EXPECT_FALSE(hintTriples(after, none).empty());
    }
}

TEST(Shuffle, APieceOfTheFirstThreeAlreadyOnATargetStaysThere) {
    auto b = noTripleBoard();
    std::vector<int> reds;
    for (int i = 1; i <= kCells; ++i)
        if (b[i].colour == 2) reds.push_back(i);
    reds.resize(3);
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
        host::Random r(seed);
        auto plan = planShuffle(b, WallGrid{}, 2, r);
        ASSERT_TRUE(plan);
        for (auto [f, t] : plan->moves)
            if (f == plan->triple[0] || f == plan->triple[1] || f == plan->triple[2])
                if (std::find(reds.begin(), reds.end(), f) != reds.end()) EXPECT_EQ(t, f) << "seed " << seed;
    }
}

TEST(Shuffle, ThePlanPutsAPieceThatCanBeginOnANeighbour) {
    auto b = noTripleBoard(true);
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
        host::Random r(seed);
        auto plan = planShuffle(b, WallGrid{}, 2, r);
        ASSERT_TRUE(plan);
        HintBoard after{};
        for (auto [f, t] : plan->moves) after[t] = b[f];
        EXPECT_TRUE(after[plan->triple[0]].startable || after[plan->triple[1]].startable) << seed;
        EXPECT_FALSE(hintTriples(after, WallGrid{}).empty()) << seed;
    }
    // A colour whose movable pieces are all morph pieces is never brought together.
    auto morphs = board({"...........", "BB.B.......", "1.3.5......"});
    EXPECT_EQ(shuffleColours(morphs), std::vector<int>{});
}

}  // namespace
