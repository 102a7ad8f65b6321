// The GL backend offscreen: clearing, blending of premultiplied colours, scissor and texture uploads.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstring>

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

// A picture kept as RGB or as grey and alpha draws exactly as the same pixels kept as RGBA,
// filtering and blending included.
TEST_F(GlBackendTest, CompactTexturesDrawAsTheRgbaTheyStandFor) {
    struct Case {
        const char* what;
        PixelFormat format;
        std::uint8_t (*channel)(int x, int y, int c);  // straight RGBA of a 4 x 4 picture
    };
    const Case cases[] = {
        {"opaque colours", PixelFormat::rgb,
         [](int x, int y, int c) { return std::uint8_t(c == 3 ? 255 : (x * 61 + y * 17 + c * 90) % 256); }},
        {"white glow", PixelFormat::greyAlpha,
         [](int x, int y, int c) { return std::uint8_t(c == 3 ? (x * 80 + y * 20) % 256 : 255); }},
        {"greys under alpha", PixelFormat::greyAlpha,
         [](int x, int y, int c) { return std::uint8_t(c == 3 ? 40 + x * 60 : y * 70); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Image straight(4, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                for (int k = 0; k < 4; ++k) straight.pixel(x, y)[k] = c.channel(x, y, k);
        Image premultiplied = straight;
        premultiply(premultiplied);
        auto compact = Texture::fromImage(straight);
        ASSERT_EQ(compact->format(), c.format);
        auto full = Texture::create(4, 4, PixelFormat::rgba);
        full->upload({0, 0, 4, 4}, premultiplied.rgba.data(), 16);

        Renderer r(*gl);
        r.beginFrame(64, 32);
        r.clear({0.2f, 0.4f, 0.6f, 1});
        DrawContext dc(r);
        dc.texturedRect(compact, {0, 0, 32, 32}, {0, 0, 4, 4});
        dc.texturedRect(full, {32, 0, 64, 32}, {0, 0, 4, 4});
        r.endFrame();
        Image img = gl->readPixels();
        int differing = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                differing += std::memcmp(img.pixel(x, y), img.pixel(x + 32, y), 4) != 0;
        EXPECT_EQ(differing, 0);
    }
}

// A backend ends on a context that may live on (a window kept for the next run): what it made and
// a handle still holds (a technique kept in a static, a texture kept past it) goes with it, and
// the next backend makes its own.
TEST_F(GlBackendTest, AnEndingBackendDeletesWhatItsHandlesStillHoldAndTheNextMakesItsOwn) {
    TechniqueDescription d;
    d.targets[Technique::renderTarget] = {
        {{"position", 0, "a_position"}, {"texcoord", 0, "a_texcoord"}},
        {{"attribute vec4 a_position; attribute vec2 a_texcoord; varying vec2 v_uv;"
          "void main() { v_uv = a_texcoord; gl_Position = a_position; }",
          "precision mediump float; varying vec2 v_uv; uniform sampler2D u_texture0;"
          "void main() { gl_FragColor = texture2D(u_texture0, v_uv).bgra; }",
          {}}}};
    auto technique = Technique::load(d);
    ASSERT_TRUE(technique);
    auto tex = Texture::create(2, 2);
    const std::uint8_t red[16] = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    tex->upload({0, 0, 2, 2}, red, 8);

    // Draws the texture through the technique on `backend`; gives the program and texture it used.
    auto draw = [&](GlBackend& backend) {
        Renderer r(backend);
        r.beginFrame(8, 8);
        r.clear({0, 0, 0, 1});
        DrawContext dc(r);
        dc.setTechnique(technique);
        dc.texturedRect(tex, {0, 0, 8, 8}, {0, 0, 2, 2});
        r.endFrame();
        GLint program = 0, texture = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        EXPECT_EQ(backend.readPixels().pixel(4, 4)[2], 255) << "drawn through the technique";
        return std::pair{GLuint(program), GLuint(texture)};
    };
    auto [program, texture] = [&] {
        GlBackend first;
        return draw(first);
    }();
    glUseProgram(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_FALSE(glIsProgram(program));
    EXPECT_FALSE(glIsTexture(texture));

    GlBackend second;
    draw(second);
}

}  // namespace
}  // namespace host
