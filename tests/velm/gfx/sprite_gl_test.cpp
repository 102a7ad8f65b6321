// Offscreen GL: a frame stored turned draws exactly like the same frame stored upright.
#include <gtest/gtest.h>

#include <array>

#include "gfx_support.h"
#include "host/gl_support.h"
#include "host/image.h"
#include "velm/gfx/animation.h"

namespace {

using namespace gfxtest;

// The authored frame: 6 x 4 untrimmed, its 4 x 3 trimmed part at (1, 0), every pixel its own colour.
constexpr int kW = 4, kH = 3;
// Over u 0 to 3 and v 0 to 2 no channel leaves the byte range, and blue never drops below 200 - 90
// - 40 = 70. The pixel count in the test relies on this to tell the frame from the black
// background.
std::array<std::uint8_t, 4> colourAt(int u, int v) {
    return {std::uint8_t(40 + 50 * u), std::uint8_t(60 + 60 * v), std::uint8_t(200 - 30 * u - 20 * v), 255};
}

// A 16 x 16 texture: the trimmed part upright at (0, 0), and stored turned a quarter clockwise at (8, 0).
std::string atlasPng() {
    host::Image img(16, 16);
    for (int v = 0; v < kH; ++v)
        for (int u = 0; u < kW; ++u) {
            auto c = colourAt(u, v);
            std::copy(c.begin(), c.end(), img.pixel(u, v));
            // A quarter turn clockwise sends (u, v) to (kH - 1 - v, u). The left top pixel (0, 0)
            // lands at (10, 0), the right top of the stored block, and the left bottom one (0, 2)
            // at (8, 0). The block is 3 wide and 4 high.
            std::copy(c.begin(), c.end(), img.pixel(8 + (kH - 1 - v), u));
        }
    return host::encodePng(img);
}

// Both frames share this record apart from position and turn. The offset agrees with the source
// rectangle: the trimmed part is centred at (3, 1.5) in a frame centred at (3, 2), half a pixel
// higher, and offsets count upwards. The turned frame also gives its size as 4 by 3, the upright
// one, though it is stored 3 by 4.
std::string frameRecord(const char* frame, bool rotated) {
    return std::string("<dict><key>frame</key><string>") + frame +
           "</string><key>offset</key><string>{0,0.5}</string><key>rotated</key>" +
           (rotated ? "<true/>" : "<false/>") +
           "<key>sourceColorRect</key><string>{{1,0},{4,3}}</string><key>sourceSize</key><string>{6,4}</"
           "string></dict>";
}

// Writes a texture and a sheet holding the same picture upright and turned, and renders a node to
// pixels, so that tests can compare the two.
class TurnedFrames : public ResRoot {
protected:
    void SetUp() override {
        // The base sets up the resource root, so it has to run before the files are written.
        ResRoot::SetUp();
        gl = host::test::glBackend();
        // A fatal failure in SetUp keeps the test body from running, so `render` can use the
        // pointer without a check.
        ASSERT_NE(gl, nullptr) << "offscreen GL is needed (SDL_VIDEODRIVER=offscreen, Mesa EGL)";
        write("turn.png", atlasPng());
        write("turn.plist",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST "
              "1.0//EN\" "
              "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist "
              "version=\"1.0\"><dict><key>frames</key>"
              "<dict><key>rot.png</key>" +
                  frameRecord("{{8,0},{4,3}}", true) + "<key>up.png</key>" +
                  frameRecord("{{0,0},{4,3}}", false) +
                  "</dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict></"
                  "plist>");
    }

    // Draws one node scaled by 4 with nearest sampling at (32, 32) and reads the surface back.
    host::Image render(const std::shared_ptr<host::Node>& root) {
        // The node's origin goes to the middle of the 64 by 64 surface. At scale 4 with nearest
        // sampling each texture pixel becomes a flat 4 by 4 block, with no blending that could
        // make the two frames differ slightly.
        root->setPosition(32, 32);
        root->setScale(4);
        root->setEffect(std::make_shared<host::SamplerEffect>(
            host::SamplerState{host::Filter::nearest, host::Filter::nearest}));
        host::Renderer r(*gl);
        r.beginFrame(64, 64);
        // The background is opaque black, so alpha alone can't show where the frame was drawn.
        r.clear({0, 0, 0, 1});
        host::DrawContext dc(r);
        root->draw(dc);
        r.endFrame();
        // The pixels are read after the frame has ended, once its drawing has been submitted.
        return gl->readPixels();
    }

    host::GlBackend* gl = nullptr;
};

// For each mix of flips, as sprite and as image, the turned frame must match the upright one byte
// for byte. That alone would also hold for two blank surfaces, so the upright result is checked
// against the authored pixels too.
TEST_F(TurnedFrames, SpritesAndImagesDrawTheSamePixels) {
    auto single = velm::Animation::newWithPlist(velm::Value("turn.plist"), {}, 0);
    host::ManualLoop loop;
    struct Case {
        bool flipX, flipY;
        bool image;
    };
    for (const Case& c : std::vector<Case>{{false, false, false},
                                           {true, false, false},
                                           {false, true, false},
                                           {false, false, true},
                                           {true, false, true},
                                           {true, true, true}}) {
        SCOPED_TRACE(std::to_string(c.flipX) + std::to_string(c.flipY) + (c.image ? " image" : " sprite"));
        auto draw = [&](const char* frame) {
            // Each picture gets a new root node, so no flip, effect or child is carried over from
            // the one before.
            auto root = host::Node::create();
            if (c.image) {
                auto n = velm::newImageRectWithAni(*root, single, std::string(frame));
                n->presentationAs<velm::AniImageRect>()->setFlip(c.flipX, c.flipY);
            } else {
                auto n = velm::newSpriteWith(*root, loop.root(), single, std::string(frame));
                n->presentationAs<velm::Sprite>()->setFlip(c.flipX, c.flipY);
            }
            return render(root);
        };
        host::Image up = draw("up.png");
        host::Image rot = draw("rot.png");
        ASSERT_EQ(up.rgba.size(), rot.rgba.size());
        EXPECT_TRUE(up.rgba == rot.rgba);
        // And the upright one shows the authored pixels where they belong.
        int lit = 0;
        // Counts frame pixels by their blue, which is 0 in the background.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) lit += up.pixel(x, y)[3] == 255 && up.pixel(x, y)[2] != 0;
        // 4 * 3 texture pixels of 16 surface pixels each make 192. Flipping moves them but doesn't
        // change the number, so this holds for every case.
        EXPECT_EQ(lit, kW * kH * 16);
        // A flip would bring another colour to these spots, so the positions are checked on the
        // plain sprite.
        if (!c.image && !c.flipX && !c.flipY) {
            // Trimmed part at (1, 0) of the 6 x 4 frame centred on the node: its corner is at (-2, -2).
            auto want = colourAt(0, 0);
            // The corner (-2, -2) times 4 is 8 left of and above the centre, at (24, 24). One
            // pixel further in lies inside the first block and not on its edge.
            const std::uint8_t* p = up.pixel(32 - 8 + 1, 32 - 8 + 1);
            EXPECT_EQ(p[0], want[0]);
            EXPECT_EQ(p[1], want[1]);
            EXPECT_EQ(p[2], want[2]);
            auto far = colourAt(3, 2);
            // The last texture pixel (3, 2) starts 12 right and 8 down from that corner, so the
            // sample is at (37, 33). With the first pixel it fixes the direction of both axes.
            p = up.pixel(32 - 8 + 4 * 3 + 1, 32 - 8 + 4 * 2 + 1);
            EXPECT_EQ(p[0], far[0]);
            EXPECT_EQ(p[1], far[1]);
        }
    }
}

}  // namespace
