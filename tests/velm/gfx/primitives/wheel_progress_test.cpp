// The pie reveal by value range, texture points of unit corners, and the textured bar.
#include "velm/gfx/primitives/wheel_progress.h"

#include <gtest/gtest.h>

#include <cmath>

#include "velm/gfx/draw_support.h"
#include "velm/gfx/primitives/bar_progress.h"
#include "velm/runtime/value.h"

namespace velm::gfx {
namespace {

using host::Vec2;

// Compares points in order, so a changed triangle order or winding fails too. The size assertion
// leaves this helper before the loop could index past the shorter list.
void expectTriangles(const std::vector<Vec2>& got, const std::vector<Vec2>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-9) << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-9) << i;
    }
}

// The sector is a fan around O inside the square from -1 to 1, with y pointing down. It starts at
// the top middle and runs clockwise. P1 and P5 are the eighths beside the start, P2 to P4 the
// quarters between corners, so the corners lie at 0.125, 0.375, 0.625 and 0.875.
TEST(WheelProgress, SectorByValue) {
    const Vec2 O{0, 0};
    const std::vector<Vec2> P1 = {O, {0, -1}, {1, -1}}, P2 = {O, {1, -1}, {1, 1}}, P3 = {O, {1, 1}, {-1, 1}},
                            P4 = {O, {-1, 1}, {-1, -1}}, P5 = {O, {-1, -1}, {0, -1}};
    auto cat = [](std::initializer_list<std::vector<Vec2>> parts) {
        std::vector<Vec2> out;
        for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    // A sixteenth of a turn is 22.5 degrees, and a ray at that angle meets the top edge at x =
    // tan(22.5°), about 0.414. By symmetry 0.9375 ends at -t.
    double t = std::tan(2 * M_PI * 0.0625);
    struct Case {
        double v;
        std::vector<Vec2> tris;
    };
    // A negative value or NaN gives no triangles, and values above 1 give the full square. Zero
    // still gives one flat triangle. A value exactly on a corner, such as 0.375, counts as the
    // start of the next part and adds a flat triangle there.
    const Case cases[] = {
        {-0.01, {}},
        {0, {O, {0, -1}, {0, -1}}},
        {0.0625, {O, {0, -1}, {t, -1}}},
        {0.25, cat({P1, {O, {1, -1}, {1, 0}}})},
        {0.375, cat({P1, P2, {O, {1, 1}, {1, 1}}})},
        {0.5, cat({P1, P2, {O, {1, 1}, {0, 1}}})},
        {0.75, cat({P1, P2, P3, {O, {-1, 1}, {-1, 0}}})},
        {0.9375, cat({P1, P2, P3, P4, {O, {-1, -1}, {-t, -1}}})},
        {1, cat({P1, P2, P3, P4, P5})},
        {7, cat({P1, P2, P3, P4, P5})},
        {std::nan(""), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        expectTriangles(WheelProgress::sector(c.v), c.tris);
    }
}

TEST(WheelProgress, CornersShowTheMatchingTexturePoints) {
    auto tex = host::Texture::create(66, 66);
    auto wheel = WheelProgress::create(tex, 66, 0.25);
    auto cs = test::corners(test::drawn(*wheel), 66, 66);
    ASSERT_EQ(cs.size(), 6u);
    for (auto& c : cs) {
        // Positions run from -1 to 1, so the 66 pixel texture maps by (x + 1) * 66 / 2: -1 shows
        // pixel 0 and 1 shows pixel 66.
        EXPECT_NEAR(c.u, (c.x + 1) * 33, 1e-3);
        EXPECT_NEAR(c.v, (c.y + 1) * 33, 1e-3);
    }
    wheel->setValue(-1);
    EXPECT_TRUE(test::drawn(*wheel).empty());
    // An absent value means the full turn, hence all five triangles.
    wheel->setValue();
    EXPECT_EQ(test::drawn(*wheel).size(), 5u);
}

TEST(BarProgress, RectangleByDirectionAndValue) {
    struct Case {
        const char* direction;
        double v;
        std::optional<host::Rect> rect;
    };
    // The direction names where the bar grows to, so "up" starts at the bottom edge. The side is 2
    // long: a quarter is 0.5, from -1 to -0.5 for "right". Values above 1 are held at the full
    // square; a negative value or an unknown direction gives no rectangle.
    const Case cases[] = {
        {"right", 0.25, host::Rect{-1, -1, -0.5, 1}},
        {"left", 0.25, host::Rect{0.5, -1, 1, 1}},
        {"up", 0.25, host::Rect{-1, 0.5, 1, 1}},
        {"down", 0.25, host::Rect{-1, -1, 1, -0.5}},
        {"up", 1.5, host::Rect{-1, -1, 1, 1}},
        {"up", -0.1, std::nullopt},
        {"sideways", 0.5, std::nullopt},
        {"sideways", 2, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.direction) + " " + std::to_string(c.v));
        EXPECT_EQ(BarProgress::unitRect(c.direction, c.v), c.rect);
    }
}

TEST(BarProgress, UpAtAQuarterCoversTheBottomQuarterInPixels) {
    auto tex = host::Texture::create(40, 20);
    auto bar = BarProgress::create(tex, 40, 20, "up", 0.25);
    EXPECT_EQ(bar->getValue(), 0.25);
    auto cs = test::corners(test::drawn(*bar), 40, 20);
    ASSERT_EQ(cs.size(), 6u);
    // The unit rectangle (-1, 0.5)-(1, 1) is scaled by the half size 20 by 10. The texture is cut
    // to its lowest quarter, rows 15 to 20, not squeezed.
    EXPECT_EQ(test::bounds(cs), (host::Rect{-20, 5, 20, 10}));
    EXPECT_EQ(test::bounds(cs, true), (host::Rect{0, 15, 40, 20}));
    // The direction defaults to "right": half of the width 40 runs from -20 to 0.
    auto right = BarProgress::create(tex, 40, 20);
    right->setValue(0.5);
    EXPECT_EQ(test::bounds(test::corners(test::drawn(*right))), (host::Rect{-20, -10, 0, 10}));
}

}  // namespace
}  // namespace velm::gfx
