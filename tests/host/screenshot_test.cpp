// A small scene drawn offscreen, saved as PNG, read back and compared with a reference made here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "host/display.h"
#include "host/gl_support.h"
#include "host/scene.h"

namespace host {
namespace {

// Draws three nodes over a blue ground into offscreen GL, writes the frame to a PNG, decodes that
// file and counts the pixels that differ from a computed image. The scene goes through the display
// that display() hands out, so the test empties its render list and sets view size and content
// mode before drawing, then undoes the list and the mode. Box passes no colour when it fills its
// rectangle, so the node's mask colour and alpha decide what shows.
struct Box : Presentation {
    Vec2 sz;
    explicit Box(Vec2 s) : sz(s) {}
    void draw(DrawContext& dc) override {
        Vec2 o = anchorOffset(sz, anchor_);
        dc.fillRect({o.x, o.y, o.x + sz.x, o.y + sz.y});
    }
};

/// The reference: blue ground, an opaque red square, a half-transparent white square over the
/// blue, and a 4 x 4 checker of yellow and black scaled to 32 pixels (content units are 2 pixels).
Image reference() {
    Image img(128, 128);
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            std::uint8_t* p = img.pixel(x, y);
            p[0] = 0, p[1] = 0, p[2] = 255, p[3] = 255;
            if (x >= 32 && x < 64 && y >= 32 && y < 64) p[0] = 255, p[2] = 0;
            // White at alpha 0.5 over blue gives 0.5 * 255 = 127.5, rounded to 128, in red and
            // green. Blue is 255 in both layers and stays 255.
            if (x >= 96 && y >= 32 && y < 64) p[0] = 128, p[1] = 128;
            if (x >= 80 && x < 112 && y >= 80 && y < 112) {
                // One checker texel covers 4 units * 2 pixels = 8 pixels. At x = 88, y = 80 the
                // sum is 1 + 0, odd, so the cell is black.
                bool yellow = (((x - 80) / 8) + ((y - 80) / 8)) % 2 == 0;
                p[0] = p[1] = yellow ? 255 : 0;
                p[2] = 0;
            }
        }
    }
    return img;
}

TEST(ScreenshotTest, SmallSceneMatchesTheReference) {
    GlBackend* gl = test::glBackend();
    ASSERT_NE(gl, nullptr) << "offscreen GL is needed";
    Display& d = display();
    d.renderList().clear();
    d.setViewSize(128, 128);
    d.setContentModeFit(64, 64);
    d.renderList().add(BgColorStage::create({0, 0, 1, 1}));
    auto stage = Stage2D::create();
    d.renderList().add(stage);
    auto red = stage->newNode();
    red->setPresentation(std::make_shared<Box>(Vec2{16, 16}));
    red->setPosition(16, 16);
    // With this anchor the box starts at its position: 16 to 32 units, or pixels 32 to 64. The
    // checker below keeps the default anchor and is centred on (48, 48), covering 40 to 56 units,
    // or pixels 80 to 112.
    red->setAnchor(-0.5, -0.5);
    red->setMaskColor({1, 0, 0, 1});
    auto veil = stage->newNode();
    veil->setPresentation(std::make_shared<Box>(Vec2{16, 16}));
    veil->setPosition(48, 16);
    veil->setAnchor(-0.5, -0.5);
    veil->setAlpha(0.5f);

    Image checker(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            std::uint8_t* p = checker.pixel(x, y);
            bool yellow = (x + y) % 2 == 0;
            p[0] = p[1] = yellow ? 255 : 0;
            p[2] = 0, p[3] = 255;
        }
    auto image = stage->newNode();
    image->setPresentation(std::make_shared<ImageRect>(Texture::fromImage(checker)));
    image->setPosition(48, 48);
    image->setScale(4);
    // Nearest filtering keeps the texel edges hard; linear filtering would blend yellow into black
    // around the cell borders.
    image->setEffect(std::make_shared<SamplerEffect>(SamplerState{Filter::nearest, Filter::nearest}));

    Renderer renderer(*gl);
    d.renderFrame(renderer);
    std::string path = std::string(VELM_BINARY_DIR) + "/screenshot_test.png";
    {
        std::string png = encodePng(gl->readPixels());
        // The temporary stream closes at the end of this statement, so the file is complete before
        // it is opened for reading.
        std::ofstream(path, std::ios::binary).write(png.data(), std::streamsize(png.size()));
    }
    // Done before the assertions below, since a failing ASSERT returns at once and would leave the
    // scene in the display.
    d.renderList().clear();
    d.clearContentMode();

    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    auto shot = decodeImage(bytes, &error);
    ASSERT_TRUE(shot) << error;
    Image want = reference();
    ASSERT_EQ(shot->width, want.width);
    ASSERT_EQ(shot->height, want.height);
    int off = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            for (int k = 0; k < 4; ++k)
                if (std::abs(int(shot->pixel(x, y)[k]) - int(want.pixel(x, y)[k])) > 3) {
                    ++off;
                    // Leaves the channel loop only, so a pixel with several wrong channels counts
                    // once.
                    break;
                }
    // Integer division allows 163 of the 16384 pixels to be off by more than 3 in some channel.
    EXPECT_LE(off, 128 * 128 / 100) << "pixels off the reference: " << off << " (see " << path << ")";
}

}  // namespace
}  // namespace host
