// The spawn rules of the refill and the colour percentages and draw of new candies.
#include "game/core/rules/spawn.h"

#include <gtest/gtest.h>

namespace {

using namespace game::core;

TEST(Spawn, AGemComesAfterAChainOfTenOrThirtyPiecesSinceTheLastOne) {
    SpawnState s;
    // A gem needs either enough pieces since the last gem or a high enough combo. With a total of
    // 0 stored, 30 pieces miss the strict bound.
    EXPECT_FALSE(canCreateGem(s, 0, 1.2, 30));  // not yet more than 30
    EXPECT_TRUE(canCreateGem(s, 0, 1.5, 12));   // the last chain reached combo 1.5
    EXPECT_EQ(s.createGemCandyTotal, 12);
    // The refusal must also leave the stored total at 12. Had 100 been stored here, the call with
    // 43 below could not pass.
    EXPECT_FALSE(canCreateGem(s, 1, 2, 100));  // one gem on the board already
    // Pieces are counted from the stored 12: 42 - 12 = 30 is refused and 43 - 12 = 31 passes.
    EXPECT_FALSE(canCreateGem(s, 0, 1, 42));
    EXPECT_TRUE(canCreateGem(s, 0, 1, 43));
    EXPECT_EQ(s.createGemCandyTotal, 43);
    EXPECT_FALSE(canCreateGem(s, 0, 0, 50));  // never set: 0
}

TEST(Spawn, KeysOnlyFromLevelEightOncePerRoundAndAtMostOnePerGame) {
    host::Random random(5);
    SpawnState s;
    for (int round = 1; round < 200; ++round) EXPECT_FALSE(canCreateKey(s, 7, round, random));
    EXPECT_FALSE(s.createKeyRound);
    int keys = 0, draws = 0;
    for (int round = 1; round <= 5000; ++round) {
        // The state notes the round of a draw, so a changed value after the call means that a draw
        // was made, whether or not it gave a key.
        std::optional<int> before = s.createKeyRound;
        keys += canCreateKey(s, 8, round, random);
        if (s.createKeyRound != before) ++draws;
        EXPECT_FALSE(canCreateKey(s, 8, round, random)) << "a second draw in round " << round;
    }
    // Exactly one: a key must turn up within these rounds, and none may follow it.
    EXPECT_EQ(keys, 1);
    EXPECT_LT(draws, 5000);  // no draws once the key exists
}

TEST(Colours, PercentagesFollowTheWeightsAndTheFactors) {
    auto even = candyProbability({1, 1, 1, 1, 1});
    for (double p : even) EXPECT_DOUBLE_EQ(p, 20);
    auto boosted = candyProbability({1, 1, 1, 1, 1}, {1, 1.1, 1, 1, 1});
    // The factor scales the weight before the shares are taken: the sum is 5.1, so colour 2 gets
    // 110 / 5.1 = 21.57 and the others 19.61 each.
    EXPECT_NEAR(boosted[1], 110 / 5.1, 1e-9);
    EXPECT_NEAR(boosted[0], 100 / 5.1, 1e-9);
}

TEST(Colours, AColourWithNoWeightIsNeverDrawn) {
    for (const auto& weights : {std::array<double, 5>{0, 1, 1, 1, 1}, std::array<double, 5>{1, 1, 1, 0, 0},
                                std::array<double, 5>{3, 0, 0, 0, 0}}) {
        auto percent = candyProbability(weights);
        host::Random random(11);
        // Colours run from 1 to 5, so slot 0 stays unused.
        std::array<int, 6> seen{};
        for (int i = 0; i < 5000; ++i) ++seen[drawColour(percent, random)];
        // This checks both directions: a colour without weight must not appear, and one with
        // weight must appear at least once.
        for (int c = 1; c <= 5; ++c) EXPECT_EQ(seen[c] > 0, weights[c - 1] > 0) << "colour " << c;
    }
}

TEST(Colours, TheDrawWalksColoursOneToFourThenFive) {
    // r from 1 to 100 against 10, 20, 30, 40, 0: 1..10 -> 1, 11..30 -> 2, 31..60 -> 3, 61..100 -> 4.
    ColourPercent p{10, 20, 30, 40, 0};
    host::Random random(3);
    std::array<int, 6> seen{};
    for (int i = 0; i < 20000; ++i) ++seen[drawColour(p, random)];
    // Colour 5 is what remains after the first four, whose shares already add up to 100, so no r
    // may get past them.
    EXPECT_EQ(seen[5], 0);
    // The seed is fixed, so the result repeats. The margins allow 200 draws either side of 2000
    // here and 300 either side of 8000 for colour 4.
    EXPECT_NEAR(seen[1] / 20000.0, 0.1, 0.01);
    EXPECT_NEAR(seen[4] / 20000.0, 0.4, 0.015);
}

}  // namespace
