// The 32 armature tween curves against values worked out from the equations.
#include "velm/gfx/armature/tween_curves.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using velm::csa_tf::curve;
using velm::csa_tf::curves;

// One row per curve: its place in curves() and the value it gives at four times when it runs from
// 0 by a change of 1. The test scales a row to other starts and changes as b + c times the value,
// so a row holds nothing that depends on b or c.
struct Expected {
    int index;
    double at050, at025, at075, at100;  // for b = 0, c = 1
};

// clang-format off
constexpr Expected expected[] = {
    {0, 0.5, 0.25, 0.75, 1},
    {1, 0.29289321881345243, 0.076120467488713262, 0.61731656763491016, 1},
    {2, 0.70710678118654746, 0.38268343236508978, 0.92387953251128674, 1},
    {3, 0.5, 0.14644660940672621, 0.85355339059327373, 1},
    {4, 0.25, 0.0625, 0.5625, 1},
    {5, 0.75, 0.4375, 0.9375, 1},
    {6, 0.5, 0.125, 0.875, 1},
    {7, 0.125, 0.015625, 0.421875, 1},
    {8, 0.875, 0.578125, 0.984375, 1},
    {9, 0.5, 0.0625, 0.9375, 1},
    {10, 0.0625, 0.00390625, 0.31640625, 1},
    {11, 0.9375, 0.68359375, 0.99609375, 1},
    {12, 0.5, 0.03125, 0.96875, 1},
    {13, 0.03125, 0.0009765625, 0.2373046875, 1},
    {14, 0.96875, 0.7626953125, 0.9990234375, 1},
    {15, 0.5, 0.015625, 0.984375, 1},
    {16, 0.03125, 0.0055242717280199029, 0.17677669529663689, 1},
    {17, 0.96875, 0.82322330470336313, 0.99447572827198005, 1},
    {18, 0.5, 0.015625, 0.984375, 1},
    {19, 0.1339745962155614, 0.031754163448145745, 0.33856217223385232, 1},
    {20, 0.8660254037844386, 0.66143782776614768, 0.96824583655185426, 1},
    {21, 0.5, 0.066987298107780702, 0.9330127018922193, 1},
    {22, -0.015625, -0.0055242717280199029, 0.088388347648318447, 1},
    {23, 1.015625, 0.91161165235168151, 1.0055242717280199, 1},
    {24, 0.5, 0.011969444423734025, 0.98803055557626596, 1},
    {25, -0.0876975, -0.0641365625, 0.1825903125, 1},
    {26, 1.0876975, 0.8174096875, 1.0641365625, 1},
    {27, 0.5, -0.09968184375, 1.09968184375, 1},
    {28, 0.234375, 0.02734375, 0.52734375, 1},
    {29, 0.765625, 0.47265625, 0.97265625, 1},
    {30, 0.5, 0.1171875, 0.8828125, 1},
    {31, 0.5, 0.14644660940672621, 0.85355339059327373, 1},
};
// clang-format on

TEST(TweenCurves, EveryCurveAtZeroHalfAndOneAndInBetween) {
    // The sizes must agree before the loop, since e.index goes straight into curves(), and a curve
    // without a row would go untested.
    ASSERT_EQ(std::size(expected), curves().size());
    // A start of 2 and a change of 3 expose a formula that drops b or fails to scale by c, which 0
    // and 1 would hide. Row 4 at 0.25, for example, must give 2 + 3 * 0.0625 = 2.1875.
    const double b = 2, c = 3;
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.index);
        auto f = curves()[e.index];
        EXPECT_NEAR(f(b, c, 0), b, 1e-12);
        EXPECT_NEAR(f(b, c, 0.5), b + c * e.at050, 1e-12);
        EXPECT_NEAR(f(b, c, 0.25), b + c * e.at025, 1e-12);
        EXPECT_NEAR(f(b, c, 0.75), b + c * e.at075, 1e-12);
        EXPECT_NEAR(f(b, c, 1), b + c * e.at100, 1e-12);
    }
}

TEST(TweenCurves, NamedEdgeCases) {
    EXPECT_DOUBLE_EQ(curves()[6](10, 8, 0.25), 11);  // quadratic in-out: b + c/8
    // Entries 3 and 31 must agree to the last bit, also for times before 0 and after 1.
    for (double t = -0.5; t <= 1.5; t += 0.01) EXPECT_EQ(curves()[3](1, 2, t), curves()[31](1, 2, t));

    // Curve 25 dips below its start before it rises and curve 26 overshoots its end, so a scan in
    // steps of 0.001 looks for the extremes. The tolerance on lowestAt is ten steps wide.
    double lowest = 1, lowestAt = 0, highest = 0;
    for (int i = 0; i <= 1000; ++i) {
        double t = i / 1000.0;
        double v = curves()[25](0, 1, t);
        if (v < lowest) lowest = v, lowestAt = t;
        highest = std::max(highest, curves()[26](0, 1, t));
    }
    EXPECT_NEAR(lowest, -0.1, 2e-3);
    EXPECT_NEAR(lowestAt, 0.42, 0.01);
    EXPECT_NEAR(highest, 1.1, 2e-3);

    // At half time the overshoot is 4 * 0.015625 = 0.0625, inside the bound of 4 / 32 = 0.125.
    EXPECT_LE(std::abs(curves()[23](5, 4, 0.5) - 9), 4 * std::pow(2.0, -5));
    // The first contact with the end value comes at t = 1 / 2.75, where 7.5625 * t * t is exactly
    // 1.
    EXPECT_NEAR(curves()[29](0, 2, 1 / 2.75), 2, 1e-12);
    EXPECT_DOUBLE_EQ(curves()[29](1, 2, 0.5), 1 + 0.765625 * 2);
}

// Times outside 0 to 1 are not clamped: the straight line gives 1 + 2 * -0.5 = 0 and the square
// gives (-2) * (-2) = 4.
TEST(TweenCurves, ExtrapolatesAsTheFormulasStand) {
    EXPECT_DOUBLE_EQ(curves()[0](1, 2, -0.5), 0);
    EXPECT_DOUBLE_EQ(curves()[4](0, 1, -2), 4);
}

// Whole numbers from 0 to 31 select a curve. One past either end, a fraction and NaN each give a
// null pointer, so a caller has to test the result before calling it.
TEST(TweenCurves, LookupByTweenType) {
    EXPECT_EQ(curve(0), curves()[0]);
    EXPECT_EQ(curve(31), curves()[31]);
    EXPECT_EQ(curve(32), nullptr);
    EXPECT_EQ(curve(-1), nullptr);
    EXPECT_EQ(curve(2.5), nullptr);
    EXPECT_EQ(curve(std::nan("")), nullptr);
}

}  // namespace
