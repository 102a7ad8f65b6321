// The glyph rasteriser over FreeType: faces by URI, metrics at a pixel size, glyphs cut to their cell.
#include "host/glyphs.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "host/files.h"

namespace host {
namespace {

class GlyphFaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        old_ = fileRoots();
        setFileRoots({"/usr/share/fonts", std::filesystem::temp_directory_path()});
    }
    void TearDown() override { setFileRoots(old_); }
    FileRoots old_;
};

TEST_F(GlyphFaceTest, MetricsAndRendering) {
    std::string error;
    auto face = loadGlyphFace("res://truetype/dejavu/DejaVuSans.ttf", &error);
    ASSERT_NE(face, nullptr) << error;
    FaceBounds b = face->bounds();
    EXPECT_EQ(b.emSize, 2048);
    EXPECT_LT(b.xMin, 0);
    EXPECT_GT(b.yMax, 0);
    face->setPixelSize(32, 32);
    FaceLineMetrics lm = face->lineMetrics();
    EXPECT_NEAR(lm.ascender, 30, 1.5);
    EXPECT_NEAR(lm.descender, -8, 1.5);
    EXPECT_GT(lm.lineHeight, lm.ascender);
    GlyphMetrics h = face->glyphMetrics(U'H');
    EXPECT_GT(h.advance, 15);
    EXPECT_NEAR(h.bearingY, 23, 1.5);  // cap height above the base line

    auto t = Texture::create(64, 64);
    // The returned rectangle is the part that was drawn, not the cell: it starts at the cell's
    // corner (16, 8), and its height is the H's 23 or so pixels instead of the cell's 40.
    PixelRect r = face->renderGlyph(U'H', *t, {16, 8, 40, 40});
    EXPECT_EQ(r.x, 16);
    EXPECT_EQ(r.y, 8);
    EXPECT_GT(r.w, 10);
    EXPECT_NEAR(r.h, 23, 1.5);
    int inside = 0, outside = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            std::array<std::uint8_t, 4> p = t->pixels().rgba(x, y);
            bool inCell = x >= 16 && x < 16 + r.w && y >= 8 && y < 8 + r.h;
            (inCell ? inside : outside) += p[3] > 0;
            EXPECT_EQ(p[0], p[3]);  // premultiplied white
        }
    EXPECT_GT(inside, 50);
    EXPECT_EQ(outside, 0);
    // The H is larger than 5 by 6 pixels, so both sides come back cut to the cell.
    PixelRect cut = face->renderGlyph(U'H', *t, {0, 0, 5, 6});
    EXPECT_EQ(cut.w, 5);
    EXPECT_EQ(cut.h, 6);
    // A space has nothing to draw, which shows as a width of 0.
    EXPECT_EQ(face->renderGlyph(U' ', *t, {0, 0, 40, 40}).w, 0);
}

TEST_F(GlyphFaceTest, FilesThatAreNoFonts) {
    std::string error;
    EXPECT_EQ(loadGlyphFace("res://none.ttf", &error), nullptr);
    EXPECT_EQ(error, "Cannot open uri res://none.ttf");
    auto dir = std::filesystem::temp_directory_path() / "glyphs_test_data";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "junk.ttf") << "this is not a font at all, only some text of some length";
    // Both roots now point at the folder with the junk file; TearDown undoes this too.
    setFileRoots({dir, dir});
    EXPECT_EQ(loadGlyphFace("res://junk.ttf", &error), nullptr);
    EXPECT_EQ(error, "res://junk.ttf: not a font file");
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace host
