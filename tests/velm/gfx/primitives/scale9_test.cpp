// Nine-slice geometry: stretched middle column and row, fixed corners, anchors and size errors.
#include "velm/gfx/primitives/scale9.h"

#include <gtest/gtest.h>

#include "velm/gfx/draw_support.h"
#include "velm/runtime/value.h"

namespace velm::gfx {
namespace {

using test::corners;
using test::drawn;

// Without cut lines the 30 by 30 texture is divided at 10 and 20. The outer columns keep their
// width of 10, so at width 90 the right one starts at 80 and the middle one stretches from 10 to
// 70 units. The height equals the texture's, so no row stretches.
TEST(Scale9Sprite, StretchesTheMiddleAndKeepsTheCorners) {
    auto tex = host::Texture::create(30, 30);
    auto s9 = Scale9Sprite::create(tex, 30, 30, 90, 30);
    s9->setAnchor(-0.5, -0.5);
    // Slices are stored row by row, so index i is row i / 3 and column i % 3; index 4 is the
    // centre and 8 the bottom right corner.
    const host::Rect dst[9] = {{0, 0, 10, 10},  {10, 0, 80, 10},  {80, 0, 90, 10},
                               {0, 10, 10, 20}, {10, 10, 80, 20}, {80, 10, 90, 20},
                               {0, 20, 10, 30}, {10, 20, 80, 30}, {80, 20, 90, 30}};
    const host::Rect src[9] = {{0, 0, 10, 10},  {10, 0, 20, 10},  {20, 0, 30, 10},
                               {0, 10, 10, 20}, {10, 10, 20, 20}, {20, 10, 30, 20},
                               {0, 20, 10, 30}, {10, 20, 20, 30}, {20, 20, 30, 30}};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(s9->slices()[std::size_t(i)].dst, dst[i]) << i;
        EXPECT_EQ(s9->slices()[std::size_t(i)].src, src[i]) << i;
    }
    // Drawn row by row from the top, left to right, two triangles each.
    auto cs = corners(drawn(*s9), 30, 30);
    ASSERT_EQ(cs.size(), 54u);
    for (int i = 0; i < 9; ++i) {
        // Each slice takes six corners in a row. The first is its left top and the third its right
        // bottom, which together fix the whole rectangle.
        const test::Corner& lt = cs[std::size_t(i) * 6];
        const test::Corner& rb = cs[std::size_t(i) * 6 + 2];
        EXPECT_NEAR(lt.x, dst[i].l, 1e-4);
        EXPECT_NEAR(lt.y, dst[i].t, 1e-4);
        EXPECT_NEAR(rb.x, dst[i].r, 1e-4);
        EXPECT_NEAR(rb.u, src[i].r, 1e-4);
        EXPECT_NEAR(rb.v, src[i].b, 1e-4);
    }
}

TEST(Scale9Sprite, CutLinesAnchorAndSize) {
    auto tex = host::Texture::create(40, 20);
    // The last argument gives the left, top, right and bottom cut lines in texture pixels. Here
    // the right column is 40 - 30 = 10 wide and the bottom row 20 - 16 = 4 high, so the centre
    // covers 5 to 90 by 4 to 46 before the shift.
    auto s9 = Scale9Sprite::create(tex, 40, 20, 100, 50, {5, 4, 30, 16});
    // Centred by default: everything moves by (-50, -25).
    EXPECT_EQ(s9->slices()[0].dst, (host::Rect{-50, -25, -45, -21}));
    EXPECT_EQ(s9->slices()[4].dst, (host::Rect{-45, -21, 40, 21}));
    EXPECT_EQ(s9->slices()[8].dst, (host::Rect{40, 21, 50, 25}));
    EXPECT_EQ(s9->slices()[8].src, (host::Rect{30, 16, 40, 20}));
    s9->setSize(std::nullopt, 30);
    // The width stays at 100. At height 30 the bottom edge is at 15 and the fixed bottom row
    // begins at 15 - 4 = 11.
    EXPECT_EQ(s9->slices()[8].dst, (host::Rect{40, 11, 50, 15}));
    s9->setAnchor(0.5, 0.5);
    // Anchor 0.5 puts the right bottom corner on the origin.
    EXPECT_EQ(s9->slices()[8].dst, (host::Rect{-10, -4, 0, 0}));
    s9->setAnchor();
    EXPECT_EQ(s9->slices()[0].dst.l, -50);
}

TEST(Scale9Sprite, SizeErrorsNameTheMissingSide) {
    auto tex = host::Texture::create(30, 30);
    // Gives the error text of a creation attempt, or an empty string when none is thrown.
    auto message = [&](std::optional<double> w, std::optional<double> h) -> std::string {
        try {
            Scale9Sprite::create(tex, 30, 30, w, h);
        } catch (const Error& e) {
            return e.what();
        }
        return "";
    };
    EXPECT_EQ(message(std::nullopt, 10), "need arg width");
    EXPECT_EQ(message(10, std::nullopt), "need arg height");
    // With both sides absent the width is reported, so it is checked before the height.
    EXPECT_EQ(message(std::nullopt, std::nullopt), "need arg width");
    // A size of 10 is less than the 20 that two fixed columns need, and creation still succeeds.
    EXPECT_EQ(message(10, 10), "");
}

TEST(Scale9, ResolvesItsUriUnderTheResourceRoot) {
    test::TempResources res("scale9");
    res.writePng("ui/frame.png", test::solidImage(30, 30, 255, 0, 0));
    auto s9 = Scale9::create("ui/frame.png", std::nullopt, std::nullopt, 60, 60);
    EXPECT_EQ(s9->texture()->uri(), "res://ui/frame.png");
    // The texture size defaults to the texture's own.
    EXPECT_EQ(s9->slices()[8].src, (host::Rect{20, 20, 30, 30}));
    auto sprite = Scale9Sprite::create("ui/frame.png", 30, 30, 60, 60);
    EXPECT_EQ(sprite->texture()->uri(), "ui/frame.png");
}

}  // namespace
}  // namespace velm::gfx
