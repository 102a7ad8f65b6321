// ProgressBar and ProgressBar1: fill widths, texture cuts, anchors, the zero-length error.
#include "velm/gfx/primitives/progress_bar.h"

#include <gtest/gtest.h>

#include "velm/gfx/draw_support.h"
#include "velm/runtime/value.h"

namespace velm::gfx {
namespace {

using test::bounds;
using test::corners;
using test::drawn;

// A fresh bar holds value 0 over length 1 at 64 by 16. Value 0.5 then fills 64 * 0.5 / 1 = 32 of
// the width, so the right edge lands at -32 + 32 = 0.
TEST(ProgressBar, DefaultsAndFillWithoutTexture) {
    auto bar = ProgressBar::create();
    EXPECT_EQ(bar->getValue(), 0);
    EXPECT_EQ(bar->getLength(), 1);
    EXPECT_EQ(bar->getSize().x, 64);
    EXPECT_EQ(bar->getSize().y, 16);
    bar->setValue(0.5);
    auto tris = drawn(*bar);
    ASSERT_EQ(tris.size(), 2u);
    EXPECT_EQ(tris[0].state.texture, nullptr);
    // Centred by anchor (0, 0): the bar spans (-32, -8)-(32, 8), half of it filled.
    EXPECT_EQ(bounds(corners(tris)), (host::Rect{-32, -8, 0, 8}));
}

// One bar setup with its expected rectangles, both written left, top, right, bottom. `dst` is the
// filled area in the bar's own coordinates, `src` the texture pixels shown on it.
struct FillCase {
    double value, length, w, anchorX, anchorY;
    host::Rect dst;
    host::Rect src;
};

// The filled width is w * value / length, and the source is cut by the same ratio: 50 of 100 gives
// 174 * 0.5 = 87 and 10 + 100 * 0.5 = 60. The ratio isn't clamped, so 150 runs on to 261 and 160,
// past the source rectangle. With -10 the right edge falls left of the left edge: -174 - 17.4 =
// -191.4, and the source ends at 10 - 10 = 0.
TEST(ProgressBar, FillsAndCutsTheSourceRectangle) {
    // Width 174, source (10, 20)-(110, 40): the texture is cut at the fill, never squeezed.
    const FillCase cases[] = {
        {50, 100, 174, -0.5, -0.5, {0, 0, 87, 20}, {10, 20, 60, 40}},
        {150, 100, 174, -0.5, -0.5, {0, 0, 261, 20}, {10, 20, 160, 40}},
        {0, 100, 174, -0.5, -0.5, {0, 0, 0, 20}, {10, 20, 10, 40}},
        {100, 100, 174, 0, 0, {-87, -10, 87, 10}, {10, 20, 110, 40}},
        {-10, 100, 174, 0.5, 0.5, {-174, -20, -191.4, 0}, {10, 20, 0, 40}},
    };
    auto tex = host::Texture::create(200, 100);
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.value);
        auto bar = ProgressBar::newWithTexture(tex, host::Rect{10, 20, 110, 40}, c.value, c.length, c.w, 20);
        // The left edge sits at -(anchorX + 0.5) * w: 0 for -0.5, -87 for 0 and -174 for 0.5. The
        // top follows from anchorY and the height 20 in the same way.
        bar->setAnchor(c.anchorX, c.anchorY);
        EXPECT_NEAR(bar->filled().l, c.dst.l, 1e-9);
        EXPECT_NEAR(bar->filled().r, c.dst.r, 1e-9);
        EXPECT_EQ(bar->filled().t, c.dst.t);
        EXPECT_EQ(bar->filled().b, c.dst.b);
        EXPECT_NEAR(bar->filledSource().r, c.src.r, 1e-9);
        auto cs = corners(drawn(*bar), 200, 100);
        // Value 0 must also give six corners, so an empty fill still draws two triangles of zero
        // width.
        ASSERT_EQ(cs.size(), 6u);
        // First corner (l, t) shows (tl, tt); the third (r, b) shows (tr, tb).
        EXPECT_NEAR(cs[0].x, c.dst.l, 1e-4);
        EXPECT_NEAR(cs[0].u, c.src.l, 1e-4);
        EXPECT_NEAR(cs[2].x, c.dst.r, 1e-4);
        EXPECT_NEAR(cs[2].u, c.src.r, 1e-4);
        EXPECT_NEAR(cs[2].v, c.src.b, 1e-4);
    }
}

TEST(ProgressBar, ZeroLengthFailsAndAbsentLengthRestoresOne) {
    auto bar = ProgressBar::create(0.5);
    // Lengths within a small tolerance of zero are refused like zero itself, on both sides. The
    // 0.00001 further down is already large enough to be accepted.
    for (double l : {0.0, 0.0000005, -0.0000009}) {
        try {
            bar->setLength(l);
            // Reached only when `setLength` didn't throw. It doesn't end the test, so the
            // remaining lengths are still tried.
            ADD_FAILURE() << l;
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), "length of ProgressBar CANNOT be zero!");
        }
    }
    bar->setLength();
    EXPECT_EQ(bar->getLength(), 1);
    bar->setLength(0.00001);
    // The length is also checked on creation, for the horizontal and the vertical bar alike.
    EXPECT_THROW(ProgressBar::create(1, 0), Error);
    EXPECT_THROW(ProgressBar1::create(1, 0), Error);
}

TEST(ProgressBar, SetSizeKeepsAnAbsentSideAndSetPercentTakesHundredths) {
    auto bar = ProgressBar::create(1, 2);
    bar->setSize(100, std::nullopt);
    EXPECT_EQ(bar->getSize().x, 100);
    EXPECT_EQ(bar->getSize().y, 16);
    bar->setSize(std::nullopt, 30);
    EXPECT_EQ(bar->getSize().x, 100);
    EXPECT_EQ(bar->getSize().y, 30);
    // The fill follows the new width at once: 100 * 1 / 2 = 50.
    EXPECT_DOUBLE_EQ(bar->filled().width(), 50);
    // The percentage is taken of the length, not of 1: 2 * 25 / 100 = 0.5.
    bar->setPercent(25);
    EXPECT_DOUBLE_EQ(bar->getValue(), 0.5);
}

TEST(ProgressBar, WithoutSourceRectangleUsesTheBarSizeOrTheWholeTexture) {
    auto tex = host::Texture::create(128, 32);
    // Sizes given: the source starts at the top-left corner at the bar's size.
    auto sized = ProgressBar::newWithTexture(tex, std::nullopt, 1, 1, 100, 20);
    EXPECT_EQ(*sized->source(), (host::Rect{0, 0, 100, 20}));
    // No sizes: the whole texture, shown on the default 64 by 16 bar.
    auto whole = ProgressBar::newWithTexture(tex, std::nullopt, 0.5);
    EXPECT_EQ(*whole->source(), (host::Rect{0, 0, 128, 32}));
    EXPECT_EQ(whole->getSize().x, 64);
    auto cs = corners(drawn(*whole), 128, 32);
    // Passing true measures the texture points instead of the positions. Half of the 128 wide
    // source is 64, and the height stays whole.
    EXPECT_EQ(bounds(cs, true), (host::Rect{0, 0, 64, 32}));
    // One side given: the other side is the texture's.
    auto wide = ProgressBar1::newWithTexture(tex, std::nullopt, 1, 1, 50);
    EXPECT_EQ(*wide->source(), (host::Rect{0, 0, 50, 32}));
}

// Value 1 of 4 fills a quarter of the height 40, so the fill is the lowest 10 units, from 30 to
// 40. The source is 40 high as well and is cut from its top, leaving 40 to 50.
TEST(ProgressBar1, FillsFromTheBottomAndShowsTheBottomOfTheSource) {
    auto tex = host::Texture::create(64, 64);
    auto bar = ProgressBar1::newWithTexture(tex, host::Rect{0, 10, 20, 50}, 1, 4, 20, 40);
    bar->setAnchor(-0.5, -0.5);
    EXPECT_EQ(bar->filled(), (host::Rect{0, 30, 20, 40}));
    EXPECT_EQ(bar->filledSource(), (host::Rect{0, 40, 20, 50}));
    auto plain = ProgressBar1::create(0.5, 1, 10, 10);
    // Centred, the 10 by 10 bar spans -5 to 5, and its lower half starts at y = 0.
    EXPECT_EQ(plain->filled(), (host::Rect{-5, 0, 5, 5}));
}

}  // namespace
}  // namespace velm::gfx
