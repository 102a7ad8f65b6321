// Textures: lazy loading of PNG and JPEG files by URI, the shared cache, changes and their dirty region.
#include "host/texture.h"

#include <gtest/gtest.h>

#include "host/console.h"
#include "host/context.h"
#include "host/files.h"
#include "host/resources.h"
#include "thirdparty.h"

namespace host {
namespace {

class TextureTest : public ::testing::Test {
protected:
    void SetUp() override {
        old_ = fileRoots();
        setFileRoots({VELM_THIRDPARTY_DIR, old_.data});
        // Every test starts reading its files: nothing kept from an earlier one.
        std::size_t budget = context().recentTextures.budget();
        context().recentTextures.setBudget(0);
        context().recentTextures.setBudget(budget);
    }
    void TearDown() override { setFileRoots(old_); }
    FileRoots old_;
};

TEST_F(TextureTest, LoadsPngAndJpegLazilyWithTheirSize) {
    VELM_NEEDS_THIRDPARTY();
    auto png = Texture::fromUri("res://cocostudio_ui/UIButton/button_n.png");
    EXPECT_TRUE(png->image().rgba.empty());  // nothing read yet
    ASSERT_TRUE(png->ready()) << png->error();
    EXPECT_EQ(png->width(), 103);
    EXPECT_EQ(png->height(), 40);
    auto jpg = Texture::fromUri("res://ccb/v4_example_project/flower.jpg");
    ASSERT_TRUE(jpg->ready()) << jpg->error();
    EXPECT_GT(jpg->width(), 0);
    EXPECT_EQ(jpg->image().pixel(0, 0)[3], 255);
    EXPECT_EQ(Texture::fromUri("res://cocostudio_ui/UIButton/button_n.png"), png);  // shared while held
}

TEST_F(TextureTest, MissingAndBrokenFilesFailWithAMessage) {
    ConsoleCapture console;
    auto missing = Texture::fromUri("res://no/such.png");
    EXPECT_FALSE(missing->ready());
    EXPECT_EQ(missing->width(), 0);
    EXPECT_TRUE(console.contains("Cannot load texture res://no/such.png"));
    std::string error;
    EXPECT_FALSE(decodeImage(std::string("\x89PNG\r\n\x1a\n garbage", 17), &error));
    EXPECT_NE(error.find("PNG"), std::string::npos);
    EXPECT_FALSE(decodeImage("\xff\xd8\xff\xe0 broken", &error));
    EXPECT_NE(error.find("JPEG"), std::string::npos);
    EXPECT_FALSE(decodeImage("GIF89a", &error));
}

TEST_F(TextureTest, PremultipliesAndRoundTripsThroughPng) {
    Image img(2, 1);
    std::uint8_t px[8] = {255, 0, 0, 128, 10, 20, 30, 255};
    std::copy(px, px + 8, img.rgba.begin());
    auto decoded = decodeImage(encodePng(img));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->rgba, img.rgba);
    auto tex = Texture::fromImage(img);
    EXPECT_EQ(tex->image().pixel(0, 0)[0], 128);
    EXPECT_EQ(tex->image().pixel(1, 0)[2], 30);
}

TEST_F(TextureTest, ClearAndUploadRectanglesGrowTheDirtyRegion) {
    auto tex = Texture::create(16, 8);
    EXPECT_EQ(tex->dirtyRect(), (PixelRect{0, 0, 16, 8}));
    tex->clearDirty();
    std::uint8_t white[4 * 4 * 2];
    std::fill(std::begin(white), std::end(white), 255);
    tex->upload({2, 1, 4, 2}, white, 16);
    EXPECT_EQ(tex->dirtyRect(), (PixelRect{2, 1, 4, 2}));
    EXPECT_EQ(tex->image().pixel(5, 2)[0], 255);
    EXPECT_EQ(tex->image().pixel(6, 2)[0], 0);
    tex->clearRect({4, 0, 20, 2});  // clipped to the texture
    EXPECT_EQ(tex->image().pixel(5, 1)[3], 0);
    EXPECT_EQ(tex->image().pixel(3, 1)[3], 255);
    EXPECT_EQ(tex->dirtyRect(), (PixelRect{2, 0, 14, 3}));
    tex->upload({14, 6, 4, 2}, white, 16);  // half outside: only the inside is copied
    EXPECT_EQ(tex->image().pixel(15, 7)[0], 255);
}

TEST_F(TextureTest, ResourceEventsAndTheFilterVariant) {
    VELM_NEEDS_THIRDPARTY();
    std::vector<std::string> events;
    auto a = resourceLoaded().add([&](const ResourceInfo& r) {
        events.push_back("+" + r.type + " " + r.uri + " " + std::to_string(r.bytes));
    });
    auto b = resourceReleased().add([&](const ResourceInfo& r) { events.push_back("-" + r.uri); });
    auto old = setResourceFilter([](std::string_view uri) -> std::optional<ResourceVariant> {
        if (uri == "res://hd.png") return ResourceVariant{"res://cocostudio_ui/UIButton/button_n.png", 2.0};
        return std::nullopt;
    });
    {
        auto tex = Texture::fromUri("res://hd.png");
        ASSERT_TRUE(tex->ready()) << tex->error();
        EXPECT_EQ(tex->resourceScale(), 2.0);
        EXPECT_EQ(tex->width(), 103);
        tex->ready();  // loads once
    }
    setResourceFilter(old);
    resourceLoaded().remove(a);
    resourceReleased().remove(b);
    EXPECT_EQ(events, (std::vector<std::string>{"+texture res://hd.png 16480", "-res://hd.png"}));
}

// A backend that holds a URI texture's pixels lets the memory copy go; the size and the resource
// figures stay, and the pixels come back from the file when they are needed again. Textures made
// in memory keep theirs.
TEST_F(TextureTest, UriTexturesLetTheirPixelsGoToTheBackendAndReadThemAgain) {
    VELM_NEEDS_THIRDPARTY();
    auto tex = Texture::fromUri("res://cocostudio_ui/UIButton/button_n.png");
    ASSERT_TRUE(tex->ready());
    std::vector<std::uint8_t> pixels = tex->image().rgba;
    tex->releasePixels();
    EXPECT_FALSE(tex->image().rgba.empty());  // changes not uploaded yet: kept
    tex->clearDirty();
    tex->releasePixels();
    EXPECT_TRUE(tex->image().rgba.empty());
    EXPECT_EQ(tex->width(), 103);
    EXPECT_TRUE(tex->ready());
    ASSERT_TRUE(tex->ensurePixels());
    EXPECT_EQ(tex->image().rgba, pixels);
    tex->clearDirty();
    tex->releasePixels();
    tex->clearRect({0, 0, 2, 2});  // reads the pixels back before changing them
    EXPECT_EQ(tex->image().pixel(0, 0)[3], 0);
    EXPECT_EQ(tex->image().pixel(50, 20)[3], pixels[(20 * 103 + 50) * 4 + 3]);

    auto made = Texture::create(4, 4);
    made->clearDirty();
    made->releasePixels();
    EXPECT_EQ(made->image().rgba.size(), 64u);
}

// A texture wanted again soon after its last holder let go is the same decoded texture; the
// resource events still tell when it is in use, and the budget ends the longest released first.
TEST_F(TextureTest, RecentlyReleasedTexturesComeBackWithoutDecoding) {
    VELM_NEEDS_THIRDPARTY();
    const std::string a = "res://cocostudio_ui/UIButton/button_n.png";  // 103 x 40
    const std::string b = "res://ccb/v4_example_project/flower.jpg";
    RecentTextures& recent = context().recentTextures;
    std::size_t oldBudget = recent.budget();
    recent.setBudget(0);
    recent.setBudget(oldBudget);
    std::vector<std::string> events;
    auto on = resourceLoaded().add([&](const ResourceInfo& r) { events.push_back("+" + r.uri); });
    auto off = resourceReleased().add([&](const ResourceInfo& r) { events.push_back("-" + r.uri); });

    const Texture* first = nullptr;
    {
        auto t = Texture::fromUri(a);
        ASSERT_TRUE(t->ready());
        first = t.get();
    }
    EXPECT_EQ(recent.size(), 1u);
    EXPECT_EQ(recent.bytes(), 103u * 40 * 4);
    {
        auto again = Texture::fromUri(a);
        EXPECT_EQ(again.get(), first);
        EXPECT_FALSE(again->image().rgba.empty());  // decoded already
        EXPECT_EQ(recent.size(), 0u);
        auto shared = Texture::fromUri(a);
        EXPECT_EQ(shared.get(), first);
    }
    EXPECT_EQ(events, (std::vector<std::string>{"+" + a, "-" + a, "+" + a, "-" + a}));

    // A budget that holds one of the two: the one released first ends.
    {
        auto t = Texture::fromUri(b);
        ASSERT_TRUE(t->ready());
    }
    std::size_t both = recent.bytes();
    recent.setBudget(both - 1);
    EXPECT_EQ(recent.size(), 1u);
    events.clear();
    auto fresh = Texture::fromUri(a);
    EXPECT_TRUE(fresh->image().rgba.empty());  // read again on first need
    auto kept = Texture::fromUri(b);
    EXPECT_FALSE(kept->image().rgba.empty());
    EXPECT_EQ(events, (std::vector<std::string>{"+" + b}));

    // Failed loads are never kept; a texture above the budget ends at once.
    {
        auto missing = Texture::fromUri("res://none.png");
        host::ConsoleCapture quiet;
        missing->ready();
    }
    EXPECT_EQ(recent.size(), 0u);
    fresh.reset();
    kept.reset();
    recent.setBudget(0);
    EXPECT_EQ(recent.size(), 0u);
    EXPECT_EQ(recent.bytes(), 0u);
    recent.setBudget(oldBudget);
    resourceLoaded().remove(on);
    resourceReleased().remove(off);
}

}  // namespace
}  // namespace host
