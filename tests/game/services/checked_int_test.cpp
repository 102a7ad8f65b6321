// The one conversion of numbers from saves and level files to ints.
#include "game/services/checked_int.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Casting a double outside the int range is undefined in C++, so the limits must be tested before
// the cast. Truncation goes toward zero: -41.9 gives -41, not -42. NaN compares false with both
// limits and needs its own answer, 0.
TEST(CheckedInt, TruncatesInRangeAndHoldsEverythingElseToTheIntRange) {
    constexpr int lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    const struct {
        double in;
        int out;
    } cases[] = {
        {0, 0},
        {41.9, 41},
        {-41.9, -41},
        {2147483647.0, hi},
        {2147483646.5, 2147483646},
        {-2147483648.0, lo},
        {2147483648.0, hi},            // 2^31
        {9223372036854775808.0, hi},   // 2^63
        {-9223372036854775808.0, lo},  // -2^63
        {1e308, hi},
        {-1e308, lo},
        {std::numeric_limits<double>::infinity(), hi},
        {-std::numeric_limits<double>::infinity(), lo},
        {std::nan(""), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(game::checkedInt(c.in), c.out) << c.in;
}

}  // namespace
