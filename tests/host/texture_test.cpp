// Textures: lazy loading of PNG and JPEG files by URI, the shared cache, changes and their dirty region.
#include "host/texture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <optional>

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
    EXPECT_TRUE(png->pixels().bytes.empty());  // nothing read yet
    ASSERT_TRUE(png->ready()) << png->error();
    EXPECT_EQ(png->width(), 103);
    EXPECT_EQ(png->height(), 40);
    auto jpg = Texture::fromUri("res://ccb/v4_example_project/flower.jpg");
    ASSERT_TRUE(jpg->ready()) << jpg->error();
    EXPECT_GT(jpg->width(), 0);
    EXPECT_EQ(jpg->format(), PixelFormat::rgb);  // a JPEG is opaque
    EXPECT_EQ(jpg->pixels().rgba(0, 0)[3], 255);
    EXPECT_EQ(Texture::fromUri("res://cocostudio_ui/UIButton/button_n.png"), png);  // shared while held

    // The resource figure is what the texture keeps: 3 bytes a pixel for the opaque JPEG.
    std::size_t announced = 0;
    auto on = resourceLoaded().add([&](const ResourceInfo& r) { announced = r.bytes; });
    auto photo = Texture::fromUri("res://ccb/v4_example_project/flower.jpg");
    photo.reset();
    jpg.reset();
    auto again = Texture::fromUri("res://ccb/v4_example_project/flower.jpg");
    ASSERT_TRUE(again->ready());
    resourceLoaded().remove(on);
    EXPECT_EQ(announced, std::size_t(again->width()) * std::size_t(again->height()) * 3);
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
    EXPECT_EQ(tex->pixels().rgba(0, 0)[0], 128);
    EXPECT_EQ(tex->pixels().rgba(1, 0)[2], 30);
}

// Straight-alpha pixels of a 2 x 1 image.
Image twoPixels(std::array<std::uint8_t, 8> px) {
    Image img(2, 1);
    std::copy(px.begin(), px.end(), img.rgba.begin());
    return img;
}

TEST(TexturePixels, EachPictureIsKeptInTheSmallestFormatThatHoldsItExactly) {
    struct Case {
        const char* what;
        std::array<std::uint8_t, 8> straight;
        PixelFormat format;
    };
    const Case cases[] = {
        {"opaque colours", {255, 0, 0, 255, 10, 20, 30, 255}, PixelFormat::rgb},
        {"opaque greys", {7, 7, 7, 255, 200, 200, 200, 255}, PixelFormat::greyAlpha},
        {"white on clear (a glow)", {255, 255, 255, 128, 255, 255, 255, 0}, PixelFormat::greyAlpha},
        {"grey with alpha", {90, 90, 90, 60, 0, 0, 0, 255}, PixelFormat::greyAlpha},
        {"colour under alpha", {255, 0, 0, 128, 10, 20, 30, 255}, PixelFormat::rgba},
        {"colour on clear", {255, 255, 255, 0, 59, 51, 80, 255}, PixelFormat::rgba},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Image premultiplied = twoPixels(c.straight);
        premultiply(premultiplied);
        auto tex = Texture::fromImage(twoPixels(c.straight));
        EXPECT_EQ(tex->format(), c.format);
        EXPECT_EQ(tex->pixels().bytes.size(), std::size_t(2 * bytesPerPixel(c.format)));
        for (int x = 0; x < 2; ++x) {
            const std::uint8_t* want = premultiplied.pixel(x, 0);
            EXPECT_EQ(tex->pixels().rgba(x, 0),
                      (std::array<std::uint8_t, 4>{want[0], want[1], want[2], want[3]}));
        }
    }
}

TEST_F(TextureTest, ACompactPictureTurnsRgbaWhenChangedAndMadeTexturesKeepTheirFormat) {
    auto picture = Texture::fromImage(twoPixels({255, 0, 0, 255, 10, 20, 30, 255}));
    ASSERT_EQ(picture->format(), PixelFormat::rgb);
    picture->clearDirty();
    picture->clearRect({0, 0, 1, 1});
    EXPECT_EQ(picture->format(), PixelFormat::rgba);
    EXPECT_EQ(picture->pixels().rgba(0, 0), (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(picture->pixels().rgba(1, 0), (std::array<std::uint8_t, 4>{10, 20, 30, 255}));
    EXPECT_EQ(picture->dirtyRect(), (PixelRect{0, 0, 2, 1}));  // the whole picture, in its new format

    // Glyphs: white coverage, premultiplied, into a grey-and-alpha texture of 2 bytes a pixel.
    auto glyphs = Texture::create(4, 2, PixelFormat::greyAlpha);
    const std::uint8_t coverage[8] = {0, 0, 0, 0, 90, 90, 90, 90};
    glyphs->upload({1, 1, 2, 1}, coverage, 8);
    EXPECT_EQ(glyphs->format(), PixelFormat::greyAlpha);
    EXPECT_EQ(glyphs->pixels().bytes.size(), 16u);
    EXPECT_EQ(glyphs->pixels().rgba(2, 1), (std::array<std::uint8_t, 4>{90, 90, 90, 90}));
    EXPECT_EQ(glyphs->pixels().rgba(0, 0), (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
}

TEST_F(TextureTest, ClearAndUploadRectanglesGrowTheDirtyRegion) {
    auto tex = Texture::create(16, 8);
    EXPECT_EQ(tex->dirtyRect(), (PixelRect{0, 0, 16, 8}));
    tex->clearDirty();
    std::uint8_t white[4 * 4 * 2];
    std::fill(std::begin(white), std::end(white), 255);
    tex->upload({2, 1, 4, 2}, white, 16);
    EXPECT_EQ(tex->dirtyRect(), (PixelRect{2, 1, 4, 2}));
    EXPECT_EQ(tex->pixels().rgba(5, 2)[0], 255);
    EXPECT_EQ(tex->pixels().rgba(6, 2)[0], 0);
    tex->clearRect({4, 0, 20, 2});  // clipped to the texture
    EXPECT_EQ(tex->pixels().rgba(5, 1)[3], 0);
    EXPECT_EQ(tex->pixels().rgba(3, 1)[3], 255);
    EXPECT_EQ(tex->dirtyRect(), (PixelRect{2, 0, 14, 3}));
    tex->upload({14, 6, 4, 2}, white, 16);  // half outside: only the inside is copied
    EXPECT_EQ(tex->pixels().rgba(15, 7)[0], 255);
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
    std::vector<std::uint8_t> pixels = tex->pixels().bytes;
    std::array<std::uint8_t, 4> probe = tex->pixels().rgba(50, 20);
    tex->releasePixels();
    EXPECT_FALSE(tex->pixels().bytes.empty());  // changes not uploaded yet: kept
    tex->clearDirty();
    tex->releasePixels();
    EXPECT_TRUE(tex->pixels().bytes.empty());
    EXPECT_EQ(tex->width(), 103);
    EXPECT_TRUE(tex->ready());
    ASSERT_TRUE(tex->ensurePixels());
    EXPECT_EQ(tex->pixels().bytes, pixels);
    tex->clearDirty();
    tex->releasePixels();
    tex->clearRect({0, 0, 2, 2});  // reads the pixels back before changing them
    EXPECT_EQ(tex->pixels().rgba(0, 0)[3], 0);
    EXPECT_EQ(tex->pixels().rgba(50, 20), probe);

    auto made = Texture::create(4, 4);
    EXPECT_TRUE(made->pixels().bytes.empty());  // made on first need
    ASSERT_TRUE(made->ensurePixels());
    made->clearDirty();
    made->releasePixels();
    EXPECT_EQ(made->pixels().bytes, std::vector<std::uint8_t>(64, 0));
}

// What the resource monitor leaves out of the heap: the decoded pixels of URI textures in use,
// until a backend holds them or the last holder lets go.
TEST_F(TextureTest, PixelsInUseAreTheDecodedPixelsOfTexturesInUse) {
    VELM_NEEDS_THIRDPARTY();
    const std::size_t base = Texture::pixelsInUse();
    auto tex = Texture::fromUri("res://cocostudio_ui/UIButton/button_n.png");
    EXPECT_EQ(Texture::pixelsInUse(), base);  // nothing read yet
    ASSERT_TRUE(tex->ready());
    const std::size_t bytes = tex->pixels().bytes.size();
    EXPECT_EQ(bytes, 103u * 40 * 4);
    auto made = Texture::create(8, 8);
    ASSERT_TRUE(made->ensurePixels());  // made textures are no resource
    EXPECT_EQ(Texture::pixelsInUse(), base + bytes);

    tex->clearDirty();
    tex->releasePixels();  // the backend holds them
    EXPECT_EQ(Texture::pixelsInUse(), base);
    ASSERT_TRUE(tex->ensurePixels());
    EXPECT_EQ(Texture::pixelsInUse(), base + bytes);

    tex.reset();  // kept decoded among the recently released, reported released
    EXPECT_EQ(context().recentTextures.bytes(), bytes);
    EXPECT_EQ(Texture::pixelsInUse(), base);
}

// A texture wanted again soon after its last holder let go is the same decoded texture; the
// resource events still tell when it is in use, and the budget ends the longest released first.
// A URI texture's decoding starts when it is made; what the first need gets is still the file
// as it is then: one replaced, made, removed or changed in between is read again.
TEST_F(TextureTest, PixelsAreThoseOfTheFileWhenFirstNeeded) {
    const std::array<std::uint8_t, 8> red = {255, 0, 0, 255, 255, 0, 0, 255};
    const std::array<std::uint8_t, 8> blue = {0, 0, 255, 255, 0, 0, 255, 255};
    using Pixels = std::optional<std::array<std::uint8_t, 8>>;
    struct Case {
        const char* name;
        Pixels whenMade, whenNeeded;
        bool inPlace;  // the file's bytes rewritten, not the file replaced
    };
    const Case cases[] = {
        {"unchanged", red, red, false},          {"replaced", red, blue, false},
        {"rewritten in place", red, blue, true}, {"made afterwards", std::nullopt, blue, false},
        {"removed", red, std::nullopt, false},
    };
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("velm_texture_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    setFileRoots({VELM_THIRDPARTY_DIR, dir});
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = "picture" + std::to_string(++n) + ".png";
        const std::string uri = "@data://" + name;
        auto write = [&](const Pixels& px, bool inPlace) {
            if (!px) {
                std::filesystem::remove(dir / name);
                return;
            }
            std::string png = encodePng(twoPixels(*px));
            if (!inPlace) {
                ASSERT_TRUE(writeBytesAtomic(uri, png));
                return;
            }
            std::FILE* f = std::fopen((dir / name).c_str(), "r+b");
            ASSERT_NE(f, nullptr);
            std::fwrite(png.data(), 1, png.size(), f);
            std::fclose(f);
        };
        write(c.whenMade, false);
        auto texture = Texture::fromUri(uri);
        write(c.whenNeeded, c.inPlace);
        ConsoleCapture quiet;
        ASSERT_EQ(texture->ready(), c.whenNeeded.has_value()) << texture->error();
        if (!c.whenNeeded) continue;
        EXPECT_EQ(
            texture->pixels().rgba(0, 0),
            (std::array<std::uint8_t, 4>{(*c.whenNeeded)[0], (*c.whenNeeded)[1], (*c.whenNeeded)[2], 255}));
    }
    // A texture let go before it was needed leaves its decoding to end unseen.
    for (int i = 0; i < 8; ++i) Texture::fromUri("@data://picture1.png");
    setFileRoots(old_);
    std::filesystem::remove_all(dir);
}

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
        EXPECT_FALSE(again->pixels().bytes.empty());  // decoded already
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
    EXPECT_TRUE(fresh->pixels().bytes.empty());  // read again on first need
    auto kept = Texture::fromUri(b);
    EXPECT_FALSE(kept->pixels().bytes.empty());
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
