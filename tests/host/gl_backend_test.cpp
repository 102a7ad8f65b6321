// The GL backend offscreen: clearing, blending of premultiplied colours, scissor and texture uploads.
#include <gtest/gtest.h>

#include "host/gl_support.h"
#include "host/renderer.h"

namespace host {
namespace {

class GlBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        gl = test::glBackend();
        ASSERT_NE(gl, nullptr) << "offscreen GL is needed (SDL_VIDEODRIVER=offscreen, Mesa EGL)";
    }
    GlBackend* gl = nullptr;
};

TEST_F(GlBackendTest, ClearsAndFillsWithOverBlending) {
    Renderer r(*gl);
    r.beginFrame(32, 32);
    r.clear({0, 0, 1, 1});
    DrawContext dc(r);
    dc.setColor({1, 0, 0, 0.5f});
    dc.fillRect({0, 0, 16, 32});
    r.endFrame();
    Image img = gl->readPixels();
    const std::uint8_t* left = img.pixel(4, 4);
    EXPECT_NEAR(left[0], 128, 2);
    EXPECT_NEAR(left[2], 128, 2);
    EXPECT_EQ(left[3], 255);
    const std::uint8_t* right = img.pixel(24, 4);
    EXPECT_EQ(right[0], 0);
    EXPECT_EQ(right[2], 255);
}

TEST_F(GlBackendTest, ScissorClipsAndTextureChangesReachTheGpu) {
    auto tex = Texture::create(2, 2);
    const std::uint8_t green[16] = {0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255};
    tex->upload({0, 0, 2, 2}, green, 8);
    Renderer r(*gl);
    r.beginFrame(32, 32);
    r.clear({0, 0, 0, 1});
    DrawContext dc(r);
    dc.clipRect({0, 0, 32, 10});
    dc.texturedRect(tex, {0, 0, 32, 32}, {0, 0, 2, 2});
    r.endFrame();
    Image img = gl->readPixels();
    EXPECT_EQ(img.pixel(5, 5)[1], 255);
    EXPECT_EQ(img.pixel(5, 20)[1], 0);

    const std::uint8_t red[16] = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    tex->upload({0, 0, 2, 2}, red, 8);
    r.beginFrame(32, 32);
    DrawContext dc2(r);
    dc2.texturedRect(tex, {0, 0, 32, 32}, {0, 0, 2, 2});
    r.endFrame();
    img = gl->readPixels();
    EXPECT_EQ(img.pixel(16, 16)[0], 255);
    EXPECT_EQ(img.pixel(16, 16)[1], 0);
}

}  // namespace
}  // namespace host
