// The render techniques drawn offscreen: their edge values read back from the GL surface.
#include "game/screens/base/techniques.h"

#include <gtest/gtest.h>

#include "host/display.h"
#include "host/gl_support.h"
#include "host/scene.h"

namespace game {
namespace {

using host::Color;
using host::Texture;

struct Pixel {
    int r, g, b, a;
};

// Each test draws a quad through one technique onto a 100 by 100 offscreen surface and compares
// single pixels. Expected values are premultiplied and run from 0 to 255.
class TechniquesTest : public ::testing::Test {
protected:
    void SetUp() override {
        gl = host::test::glBackend();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on to use a
        // null backend.
        ASSERT_NE(gl, nullptr) << "offscreen GL is needed";
        host::display().setViewSize(kSize, kSize);
        host::display().clearContentMode();
    }

    // Looks the description up by name, loads it and prepares it on the GL backend, reporting the
    // error text of the stage that failed. The checks are EXPECT because a fatal assertion cannot
    // be used in a function that returns a value.
    std::shared_ptr<const host::Technique> load(std::string_view name) {
        const host::TechniqueDescription* d = techniqueDescription(name);
        EXPECT_NE(d, nullptr) << name;
        std::string error;
        auto t = host::Technique::load(*d, &error);
        EXPECT_NE(t, nullptr) << error;
        EXPECT_TRUE(gl->prepare(*t, &error)) << error;
        return t;
    }

    /// Draws a texture of one straight-alpha texel over the whole surface (cleared transparent)
    /// through the technique, and gives the premultiplied output.
    host::Image drawTexel(std::string_view technique, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                          std::uint8_t a, Color vertex = {}) {
        host::Image texel(1, 1);
        std::uint8_t* p = texel.pixel(0, 0);
        p[0] = r, p[1] = g, p[2] = b, p[3] = a;
        auto stage = host::Stage2D::create();
        auto node = stage->newNode();
        node->setPresentation(std::make_shared<host::ImageRect>(Texture::fromImage(texel)));
        // The quad is centred on its position: centre 50 and scale 100 stretch the 1 by 1 texel
        // over 0 to 100 in both directions.
        node->setPosition(kSize / 2.0, kSize / 2.0);
        node->setScale(kSize);
        node->setMaskColor(vertex);
        node->setEffect(std::make_shared<host::TechniqueEffect>(load(technique)));
        host::Renderer renderer(*gl);
        renderer.beginFrame(kSize, kSize);
        // With a transparent start, a pixel that reads as zero got nothing visible from the
        // technique.
        renderer.clear({0, 0, 0, 0});
        stage->render(renderer);
        renderer.endFrame();
        return gl->readPixels(false);
    }

    // Row 0 is the top of the picture. The tilt tests depend on this: they look for the lowered
    // top edge near row 20 and for the bottom edge near row 98.
    static Pixel at(const host::Image& img, int x, int y) {
        const std::uint8_t* p = img.pixel(x, y);
        return {p[0], p[1], p[2], p[3]};
    }

    // The pixel numbers in the tilt tests are worked out for this size: a column is (clip x + 1) *
    // 50, so clip x 0.6 is column 80. Another size would need new numbers there.
    static constexpr int kSize = 100;
    host::GlBackend* gl = nullptr;
};

// One step of tolerance absorbs the rounding to 8 bits.
void expectPixel(Pixel got, Pixel want, int tolerance = 1) {
    EXPECT_NEAR(got.r, want.r, tolerance);
    EXPECT_NEAR(got.g, want.g, tolerance);
    EXPECT_NEAR(got.b, want.b, tolerance);
    EXPECT_NEAR(got.a, want.a, tolerance);
}

TEST_F(TechniquesTest, EveryModuleHasBothTargetsWithPrecisionOnlyOnGles) {
    for (auto name : {"shader.bgcolor", "shader.black", "shader.blackWithLight", "shader.gray", "shader.map",
                      "script.shader.map"}) {
        const host::TechniqueDescription* d = techniqueDescription(name);
        ASSERT_NE(d, nullptr) << name;
        // at() throws when a target is missing, so a technique without one of the two fails here
        // and not in some later comparison.
        const auto& desktop = d->targets.at("OpenGL");
        const auto& es = d->targets.at("GLES 2.0");
        ASSERT_EQ(desktop.streams.size(), 2u);
        EXPECT_EQ(desktop.streams[0].attribute, "a_position");
        EXPECT_EQ(desktop.streams[1].semantic, "texcoord");
        // The GLES source has to be the desktop source with one line in front, character for
        // character. A change to one of them alone breaks this.
        EXPECT_EQ(es.passes.at(0).vs, "precision highp float;\n" + desktop.passes.at(0).vs);
        EXPECT_EQ(es.passes.at(0).ps, "precision highp float;\n" + desktop.passes.at(0).ps);
        // This factor fits premultiplied output, where the colour has already been multiplied by
        // its alpha.
        EXPECT_EQ(es.passes[0].blend.dst, host::BlendFactor::invSrcAlpha);
    }
    EXPECT_EQ(techniqueDescription("shader.none"), nullptr);
}

TEST_F(TechniquesTest, GreyUsesItsOwnWeights) {
    expectPixel(at(drawTexel("shader.gray", 255, 255, 255, 255), 50, 50), {255, 255, 255, 255});
    // White at half alpha stays white: (1, 1, 1, 0.5), premultiplied (0.5, 0.5, 0.5, 0.5).
    expectPixel(at(drawTexel("shader.gray", 255, 255, 255, 128), 50, 50), {128, 128, 128, 128});
    // White cannot tell one set of weights from another, but pure green isolates its own: 0.707 *
    // 255 is 180.3, read back as 180. The common weight 0.587 would give 150.
    expectPixel(at(drawTexel("shader.gray", 0, 255, 0, 255), 50, 50), {180, 180, 180, 255});  // 0.707
}

TEST_F(TechniquesTest, BlackCutsAtNinetyPercentAlpha) {
    // 8-bit alpha cannot hold 0.90 exactly: 229 (0.898) is at or below it, 232 (0.910) above.
    expectPixel(at(drawTexel("shader.black", 200, 10, 10, 229), 50, 50), {0, 0, 0, 0});
    // Above the cut the texel's colour is lost and its alpha is raised to full: 232 comes out as
    // opaque black, with neither the red of 200 nor the alpha of 232 left.
    expectPixel(at(drawTexel("shader.black", 200, 10, 10, 232), 50, 50), {0, 0, 0, 255});
    expectPixel(at(drawTexel("shader.black", 200, 10, 10, 0), 50, 50), {0, 0, 0, 0});
}

TEST_F(TechniquesTest, BlackWithLightKeepsHalfTransparentTexels) {
    // Red at alpha 128 passes through and is only premultiplied, 255 * 128 / 255 = 128. At 240
    // (0.941) the texel turns opaque black, and at 0 nothing is drawn.
    expectPixel(at(drawTexel("shader.blackWithLight", 255, 0, 0, 128), 50, 50), {128, 0, 0, 128});
    expectPixel(at(drawTexel("shader.blackWithLight", 255, 0, 0, 240), 50, 50), {0, 0, 0, 255});
    expectPixel(at(drawTexel("shader.blackWithLight", 255, 0, 0, 0), 50, 50), {0, 0, 0, 0});
}

TEST_F(TechniquesTest, BackgroundColourIsTheVertexColour) {
    // The texel is fully transparent, so the opaque blue can only come from the mask colour.
    expectPixel(at(drawTexel("shader.bgcolor", 0, 0, 0, 0, {0, 0, 1, 1}), 50, 50), {0, 0, 255, 255});
}

TEST_F(TechniquesTest, MapTiltKeepsTheBottomAndNarrowsTheTop) {
    // A full-surface quad: clip (-1, -1) stays, (1, 1) goes to (0.6, 0.6), so the top edge comes
    // down to pixel row 20 and spans columns 20 to 80.
    host::Image img = drawTexel("shader.map", 255, 255, 255, 255);
    // Rows 15 and 25 lie on either side of the top edge at row 20.
    expectPixel(at(img, 50, 15), {0, 0, 0, 0});
    expectPixel(at(img, 50, 25), {255, 255, 255, 255});
    // Just under that edge the left side is at about column 19, so column 15 is empty and column
    // 25 is filled.
    expectPixel(at(img, 15, 22), {0, 0, 0, 0});
    expectPixel(at(img, 25, 22), {255, 255, 255, 255});
    // Near the bottom the quad still has almost its full width, so columns 1 and 98 are both
    // covered.
    expectPixel(at(img, 1, 98), {255, 255, 255, 255});
    expectPixel(at(img, 98, 98), {255, 255, 255, 255});
    // Half way up (clip y 0) the sides are at x = ±0.75 (pixels 12.5 and 87.5).
    expectPixel(at(img, 10, 50), {0, 0, 0, 0});
    expectPixel(at(img, 15, 50), {255, 255, 255, 255});
    expectPixel(at(img, 90, 50), {0, 0, 0, 0});
}

// The full-surface quad only has vertices at the corners of clip space. This one shows that the
// shift depends on where a vertex lies and not on which corner of the quad it is.
TEST_F(TechniquesTest, MapTiltOfAnInnerVertex) {
    // A quad over clip x -0.5..0.5, y -1..0 (pixels 25..75, 50..100): its top corners (±0.5, 0)
    // go to (±0.375, 0), pixel columns 31.25 and 68.75.
    host::Image texel(1, 1);
    std::fill(texel.rgba.begin(), texel.rgba.end(), 255);
    auto stage = host::Stage2D::create();
    auto node = stage->newNode();
    node->setPresentation(std::make_shared<host::ImageRect>(Texture::fromImage(texel)));
    node->setPosition(50, 75);
    node->setScale(50);
    node->setEffect(std::make_shared<host::TechniqueEffect>(load("shader.map")));
    host::Renderer renderer(*gl);
    renderer.beginFrame(kSize, kSize);
    renderer.clear({0, 0, 0, 0});
    stage->render(renderer);
    renderer.endFrame();
    host::Image img = gl->readPixels(false);
    // Columns 28 and 72 lie inside the untilted quad (25 to 75) but outside the narrowed top, so
    // they are filled if the tilt is lost. Columns 34 and 66 are inside both.
    EXPECT_EQ(at(img, 72, 51).a, 0);
    EXPECT_EQ(at(img, 28, 51).a, 0);
    EXPECT_EQ(at(img, 66, 51).a, 255);
    EXPECT_EQ(at(img, 34, 51).a, 255);
    EXPECT_EQ(at(img, 26, 98).a, 255);
}

}  // namespace
}  // namespace game
