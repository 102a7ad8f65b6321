// Offscreen GL pixels: the pie reveal, nine-slice corners and the spotlight's clamped edge.
#include <gtest/gtest.h>

#include "host/display.h"
#include "host/gl_support.h"
#include "host/scene.h"
#include "velm/gfx/draw_support.h"
#include "velm/gfx/primitives/scale9.h"
#include "velm/gfx/primitives/spotlight.h"
#include "velm/gfx/primitives/wheel_progress.h"

namespace velm::gfx {
namespace {

class PixelTest : public ::testing::Test {
protected:
    void SetUp() override {
        gl = host::test::glBackend();
        ASSERT_NE(gl, nullptr) << "offscreen GL is needed (SDL_VIDEODRIVER=offscreen, Mesa EGL)";
    }

    /// Draws `node` on a black surface of w by h and reads the pixels back.
    host::Image render(host::Node& node, int w, int h, bool nearest = false) {
        host::Renderer r(*gl);
        r.beginFrame(w, h);
        r.clear({0, 0, 0, 1});
        {
            host::DrawContext dc(r);
            if (nearest) dc.setSampler({host::Filter::nearest, host::Filter::nearest});
            node.draw(dc);
        }
        r.endFrame();
        return gl->readPixels();
    }
    static bool red(const host::Image& img, int x, int y) {
        const std::uint8_t* p = img.pixel(x, y);
        return p[0] > 200 && p[1] < 50 && p[2] < 50;
    }

    host::GlBackend* gl = nullptr;
};

TEST_F(PixelTest, WheelRevealsClockwiseFromTheTop) {
    auto tex = host::Texture::fromImage(test::solidImage(66, 66, 255, 0, 0));
    auto root = host::Node::create();
    auto node = root->newPresentationNode(WheelProgress::create(tex, 66));
    auto* wheel = node->presentationAs<WheelProgress>();
    node->setPosition(32, 32);
    node->setScale(32, 32);
    // (x, y) probes: top right, bottom right, bottom left, top left, and just right of the top.
    const int probes[5][2] = {{48, 16}, {48, 48}, {16, 48}, {16, 16}, {34, 2}};
    struct Case {
        double value;
        double scaleX;
        bool lit[5];
    };
    const Case cases[] = {
        {0.25, 32, {true, false, false, false, true}},
        {0.5, 32, {true, true, false, false, true}},
        {1, 32, {true, true, true, true, true}},
        // The game's mirrored node: the reveal runs anticlockwise on screen.
        {0.25, -32, {false, false, false, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value * c.scaleX);
        wheel->setValue(c.value);
        node->setScale(c.scaleX, 32);
        host::Image img = render(*root, 64, 64);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(red(img, probes[i][0], probes[i][1]), c.lit[i]) << i;
    }
}

TEST_F(PixelTest, NineSliceCornersKeepTheirSize) {
    // Nine 10 by 10 blocks; block k has red 20 + 25 k.
    host::Image img(30, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            auto* p = img.pixel(x, y);
            p[0] = std::uint8_t(20 + 25 * ((y / 10) * 3 + x / 10)), p[1] = 0, p[2] = 0, p[3] = 255;
        }
    auto root = host::Node::create();
    auto s9 = Scale9Sprite::create(host::Texture::fromImage(img), 30, 30, 90, 30);
    s9->setAnchor(-0.5, -0.5);
    root->newPresentationNode(s9);
    host::Image out = render(*root, 96, 32, true);
    auto block = [&](int x, int y) { return (out.pixel(x, y)[0] - 20 + 12) / 25; };
    EXPECT_EQ(block(1, 1), 0);
    EXPECT_EQ(block(9, 9), 0);
    EXPECT_EQ(block(10, 5), 1);
    EXPECT_EQ(block(79, 5), 1);
    EXPECT_EQ(block(80, 5), 2);
    EXPECT_EQ(block(89, 29), 8);
    EXPECT_EQ(block(45, 15), 4);
    EXPECT_EQ(block(85, 20), 8);
    EXPECT_EQ(block(5, 19), 3);
    EXPECT_EQ(out.pixel(92, 5)[0], 0);  // nothing beyond the target size
}

TEST_F(PixelTest, SpotlightExtendsItsBorderPixels) {
    test::TempResources res("spot_pixels");
    host::Image img = test::solidImage(16, 16, 0, 0, 255);
    for (int y = 0; y < 16; ++y) img.pixel(0, y)[0] = 255, img.pixel(0, y)[2] = 0;
    res.writePng("spot.png", img);
    host::display().setViewSize(64, 64);
    host::display().clearContentMode();
    auto root = host::Node::create();
    newSpotLightImage(*root, "spot.png", 32, 32);
    host::Image out = render(*root, 64, 64);
    EXPECT_TRUE(red(out, 2, 32));  // left of the image: its left column, clamped
    EXPECT_TRUE(red(out, 20, 5));
    EXPECT_EQ(out.pixel(60, 60)[2], 255);  // right and below: blue edge pixels
    EXPECT_EQ(out.pixel(32, 32)[2], 255);
}

}  // namespace
}  // namespace velm::gfx
