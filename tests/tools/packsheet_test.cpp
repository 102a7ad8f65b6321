// The sprite-sheet packer: frames cut from genuine sheets, packed again and read back with the
// game's sheet reader, give the same pixels, turned frames included; packing is repeatable.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "atlas.h"
#include "host/image.h"
#include "thirdparty.h"
#include "velm/gfx/plist.h"
#include "velm/gfx/sheet.h"

namespace pack {
namespace {

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

/// The untrimmed image of a frame of a sheet read by the game's reader: the texture rectangle
/// turned back when stored turned, placed at its trimmed rectangle in its source size.
Image frameOf(const Image& texture, const velm::Value& record, const velm::SheetFrame& row) {
    int tx = int(row.texLeft), ty = int(row.texTop);
    int tw = int(row.texRight - row.texLeft), th = int(row.texBottom - row.texTop);
    bool turned = row.flag == 5;
    int w = turned ? th : tw, h = turned ? tw : th;
    auto colour = velm::plist::matchInts(record["sourceColorRect"].asString(), velm::plist::IntsShape::Rect);
    auto size = velm::plist::matchInts(record["sourceSize"].asString(), velm::plist::IntsShape::Pair);
    Image im;
    im.width = int((*size)[0]), im.height = int((*size)[1]);
    im.argb.assign(std::size_t(im.width) * std::size_t(im.height), 0);
    int ox = int((*colour)[0]), oy = int((*colour)[1]);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Turned frames lie a quarter turn clockwise: the image's top row is the area's right column.
            std::uint32_t p = turned ? texture.at(tx + (tw - 1 - y), ty + x) : texture.at(tx + x, ty + y);
            im.argb[std::size_t(oy + y) * std::size_t(im.width) + std::size_t(ox + x)] = p;
        }
    return im;
}

/// Frames of a third-party sheet, cut out as the stored rectangles (turned back upright).
std::vector<SheetFrameInput> cutFrames(const std::string& name) {
    std::string dir = std::string(VELM_THIRDPARTY_DIR) + "/spritesheet/";
    Image texture = readPng(slurp(dir + name + ".png"));
    velm::Value list = velm::plist::parse(slurp(dir + name + ".plist"));
    velm::PlistSheet sheet = velm::makePlistSheet(list, "res://t/" + name + ".plist");
    std::vector<SheetFrameInput> frames;
    for (std::size_t i = 0; i < sheet.frames.size(); ++i) {
        const auto& row = sheet.frames[i];
        if (row.texRight > texture.width || row.texBottom > texture.height) continue;
        bool turned = row.flag == 5;
        int tw = int(row.texRight - row.texLeft), th = int(row.texBottom - row.texTop);
        Image im;
        im.width = turned ? th : tw, im.height = turned ? tw : th;
        for (int y = 0; y < im.height; ++y)
            for (int x = 0; x < im.width; ++x)
                im.argb.push_back(turned ? texture.at(int(row.texLeft) + (tw - 1 - y), int(row.texTop) + x)
                                         : texture.at(int(row.texLeft) + x, int(row.texTop) + y));
        frames.push_back({sheet.frameNames[i], im});
    }
    return frames;
}

struct Packed {
    std::string png, plist;
};

Packed pack(const std::vector<SheetFrameInput>& frames, const SheetOptions& options) {
    Atlas atlas = packSheet(frames, options);
    return {writePng(atlas.texture), framesPlist(atlas, "sheet.png")};
}

/// Reads a packed sheet back with the game's readers and compares every frame with its input.
int expectFramesMatch(const std::vector<SheetFrameInput>& inputs, const Packed& packed) {
    std::string error;
    auto decoded = host::decodeImage(packed.png, &error);
    EXPECT_TRUE(decoded) << error;
    Image texture = readPng(packed.png);
    velm::Value list = velm::plist::parse(packed.plist);
    velm::PlistSheet sheet = velm::makePlistSheet(list, "res://t/sheet.plist");
    EXPECT_EQ(sheet.textureUri, "res://t/sheet.png");
    EXPECT_EQ(sheet.frames.size(), inputs.size());
    int turned = 0;
    for (const auto& in : inputs) {
        int n = sheet.frameNumber(in.name);
        EXPECT_GT(n, 0) << in.name;
        if (n == 0) continue;
        const auto& row = sheet.frames[std::size_t(n - 1)];
        turned += row.flag == 5;
        EXPECT_LE(row.texRight, texture.width);
        EXPECT_LE(row.texBottom, texture.height);
        Image back = frameOf(texture, list["frames"][in.name], row);
        EXPECT_EQ(back.width, in.image.width) << in.name;
        EXPECT_EQ(back.height, in.image.height) << in.name;
        EXPECT_TRUE(back.argb == in.image.argb) << in.name << " differs";
        if (row.flag != 5) {
            // Unturned rows also give the untrimmed size and the drawing rectangle.
            EXPECT_EQ(row.width, in.image.width);
            EXPECT_EQ(row.height, in.image.height);
            EXPECT_LE(-row.left, in.image.width / 2.0);
        }
    }
    return turned;
}

TEST(PackSheet, GenuineSheetsRepackedReadBackFrameForFrame) {
    VELM_NEEDS_THIRDPARTY();
    int turnedInAll = 0;
    for (const char* name : {"TexturePacker-PNG", "BeaconSheet", "animated_particles", "bullet", "Zwoptex"}) {
        SCOPED_TRACE(name);
        auto frames = cutFrames(name);
        ASSERT_FALSE(frames.empty());
        turnedInAll += expectFramesMatch(frames, pack(frames, {}));
        SheetOptions plain;
        plain.rotate = false;
        plain.trim = false;
        EXPECT_EQ(expectFramesMatch(frames, pack(frames, plain)), 0);
    }
    EXPECT_GT(turnedInAll, 0) << "no frame was stored turned";
}

Image block(int w, int h, std::uint32_t argb, int border = 0) {
    Image im;
    im.width = w, im.height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool inside = x >= border && y >= border && x < w - border && y < h - border;
            // A gradient, so a turn in the wrong direction shows.
            im.argb.push_back(inside && argb ? (argb & 0xff000000u) | std::uint32_t(x * 7 % 256) << 8 |
                                                   std::uint32_t(y * 5 % 256)
                                             : 0);
        }
    return im;
}

TEST(PackSheet, TurnsTallFramesWhenThatFitsBetterAndTrimsBorders) {
    // A wide frame leaves a strip beside it that only a turned tall frame fits.
    std::vector<SheetFrameInput> frames = {
        {"wide.png", block(100, 30, 0xff000000u)},
        {"tall.png", block(20, 90, 0xff000000u)},
        {"framed.png", block(40, 40, 0xff000000u, 6)},
        {"empty.png", block(8, 8, 0)},
    };
    SheetOptions options;
    options.padding = 0;
    Atlas atlas = packSheet(frames, options);
    bool anyTurned = false;
    for (const auto& f : atlas.frames) {
        anyTurned = anyTurned || f.rotated;
        if (f.name == "framed.png") {
            EXPECT_EQ(f.w, 28);
            EXPECT_EQ(f.trimX, 6);
        }
        if (f.name == "empty.png") EXPECT_EQ(f.w * f.h, 1);
    }
    EXPECT_TRUE(anyTurned);
    expectFramesMatch(frames, {writePng(atlas.texture), framesPlist(atlas, "sheet.png")});
}

// The texture stops where the frames and their padding stop, not at the power-of-two area
// they were placed in: a single 40 x 20 frame with 2 pixels of padding takes 44 x 24 pixels.
TEST(PackSheet, TheTextureEndsWhereTheFramesAndTheirPaddingEnd) {
    struct Case {
        const char* what;
        std::vector<SheetFrameInput> frames;
        int width, height;
    };
    const Case cases[] = {
        {"one frame", {{"a.png", block(40, 20, 0xff000000u)}}, 44, 24},
        {"two side by side",
         {{"a.png", block(40, 20, 0xff000000u)}, {"b.png", block(40, 20, 0xff000000u)}},
         44,
         46},
        {"a square power of two", {{"a.png", block(60, 60, 0xff000000u)}}, 64, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SheetOptions options;
        options.rotate = false;
        Atlas atlas = packSheet(c.frames, options);
        EXPECT_EQ(atlas.texture.width, c.width);
        EXPECT_EQ(atlas.texture.height, c.height);
        EXPECT_EQ(atlas.texture.argb.size(), std::size_t(c.width) * std::size_t(c.height));
        expectFramesMatch(c.frames, {writePng(atlas.texture), framesPlist(atlas, "sheet.png")});
    }
}

TEST(PackSheet, TheSameFramesInAnotherOrderGiveTheSameBytes) {
    VELM_NEEDS_THIRDPARTY();
    auto frames = cutFrames("BeaconSheet");
    Packed a = pack(frames, {});
    std::reverse(frames.begin(), frames.end());
    Packed b = pack(frames, {});
    EXPECT_EQ(a.plist, b.plist);
    EXPECT_EQ(a.png, b.png);
}

TEST(PackSheet, RefusesRepeatedNamesAndFramesTooLarge) {
    std::vector<SheetFrameInput> twice = {{"a.png", block(4, 4, 0xff000000u)},
                                          {"a.png", block(4, 4, 0xff000000u)}};
    EXPECT_THROW(packSheet(twice, {}), std::runtime_error);
    SheetOptions small;
    small.maxSize = 64;
    EXPECT_THROW(packSheet({{"big.png", block(100, 10, 0xff000000u)}}, small), std::runtime_error);
    EXPECT_THROW(readPng("not a png"), std::runtime_error);
}

TEST(PackSheet, ArmatureSheetsReadWithTheArmatureReadersKeys) {
    std::vector<SheetFrameInput> frames = {{"a.png", block(10, 20, 0xff000000u)},
                                           {"b.png", block(30, 5, 0xff000000u)}};
    SheetOptions plain;
    plain.rotate = plain.trim = false;
    Atlas atlas = packSheet(frames, plain);
    velm::Value list = velm::plist::parse(armaturePlist(atlas, "arm0.png"));
    EXPECT_EQ(list["metadata"]["textureFileName"].asString(), "arm0.png");
    for (const auto& f : atlas.frames) {
        velm::Value rec = list["frames"][f.name];
        EXPECT_EQ(rec["x"].asNumber(), f.x);
        EXPECT_EQ(rec["y"].asNumber(), f.y);
        EXPECT_EQ(rec["width"].asNumber(), f.w);
        EXPECT_EQ(rec["height"].asNumber(), f.h);
    }
    // The sheet reader of sprite-sheet animation reads this form too.
    velm::PlistSheet sheet = velm::makePlistSheet(list, "res://t/arm0.plist");
    EXPECT_EQ(sheet.frames.size(), 2u);
}

}  // namespace
}  // namespace pack
