// The seeded generator: its first values for fixed seeds are pinned, so a change of the
// generator or of the mapping to ranges fails here instead of silently changing every replay.
#include "host/random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(Random, FirstWordsOfSeed42ArePinned) {
    host::Random r(42);
    std::vector<std::uint64_t> words;
    for (int i = 0; i < 4; ++i) words.push_back(r.next());
    EXPECT_EQ(words, (std::vector<std::uint64_t>{0x15780b2e0c2ec716ULL, 0x6104d9866d113a7eULL,
                                                 0xae17533239e499a1ULL, 0xecb8ad4703b360a1ULL}));
}

TEST(Random, FirstDrawsOfRangesArePinned) {
    struct Case {
        std::uint64_t seed;
        std::int64_t lo, hi;  // random(hi) when lo is 1, else range(lo, hi)
        std::vector<std::int64_t> draws;
    };
    const Case cases[] = {
        {42, 1, 6, {1, 1, 6, 6, 5, 1, 5, 4, 5, 6, 2, 2}},
        {7, -3, 3, {-3, 3, -2, -2, 3, 2, -2, -1}},
        {1, 1, 100, {58, 23, 1, 84, 72, 63, 87, 30}},
    };
    for (const Case& c : cases) {
        host::Random r(c.seed);
        std::vector<std::int64_t> got;
        for (std::size_t i = 0; i < c.draws.size(); ++i)
            got.push_back(c.lo == 1 ? r.random(c.hi) : r.range(c.lo, c.hi));
        EXPECT_EQ(got, c.draws) << "seed " << c.seed;
    }
}

TEST(Random, FirstUniformsOfSeed7ArePinned) {
    host::Random r(7);
    EXPECT_DOUBLE_EQ(r.uniform(), 0.7005764821796896);
    EXPECT_DOUBLE_EQ(r.uniform(), 0.27875122947378428);
    EXPECT_DOUBLE_EQ(r.uniform(), 0.83962746187641979);
}

TEST(Random, SeedReplaysAndStaysInRange) {
    host::Random r1(42), r2(42);
    for (int i = 0; i < 1000; ++i) {
        auto v = r1.random(6);
        EXPECT_EQ(v, r2.random(6));
        EXPECT_GE(v, 1);
        EXPECT_LE(v, 6);
    }
    EXPECT_EQ(r1.random(1), 1);
    EXPECT_EQ(r1.random(0), 1);
}

}  // namespace
