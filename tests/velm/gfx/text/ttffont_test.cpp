// TrueType fonts: atlas grid and eviction order, layout with wrapping, bars and colour codes, real faces.
#include "velm/gfx/text/ttffont.h"

#include <gtest/gtest.h>

#include <map>

#include "host/recording_backend.h"
#include "velm/gfx/gfx_support.h"
#include "velm/gfx/text/text.h"

namespace {

using namespace gfxtest;
using velm::ttffont::Font;
using velm::ttffont::FontOptions;

// A face whose cells are exactly the pixel size (box 0..1000 of an EM of 1000), lines 40 high with
// ascender 30, glyphs advancing 30 (or as set) and rendered as 10 x 10 squares.
struct FakeFace : host::GlyphFace {
    // A code point without an entry here advances 30; the layout tests add a wide W.
    std::map<char32_t, double> advances;
    // These counters let the tests tell cached work from repeated work, as each real call to the
    // face raises one of them.
    int sizeSets = 0;
    int renders = 0;
    void setPixelSize(int, int) override { ++sizeSets; }
    host::FaceLineMetrics lineMetrics() const override { return {40, 30, -10}; }
    host::FaceBounds bounds() const override { return {0, 0, 1000, 1000, 1000}; }
    host::GlyphMetrics glyphMetrics(char32_t cp) override {
        auto it = advances.find(cp);
        // The bearing y equals the ascender of 30, so a glyph's top falls exactly on the top of
        // its line and the tests can read line positions directly from the quads.
        return {1, 30, it == advances.end() ? 30.0 : it->second};
    }
    host::PixelRect renderGlyph(char32_t cp, host::Texture& t, host::PixelRect cell) override {
        ++renders;
        int w = std::min(10, cell.w), h = std::min(10, cell.h);
        // The fill value runs from 1 to 250, so it is never zero, and it depends on the code
        // point. A single pixel of the atlas can therefore show which glyph was rendered there
        // last.
        std::vector<std::uint8_t> px(std::size_t(w * h * 4), std::uint8_t(1 + cp % 250));
        t.upload({cell.x, cell.y, w, h}, px.data(), w * 4);
        return {cell.x, cell.y, w, h};
    }
};

FontOptions sized(int w, std::optional<int> h = std::nullopt, int tw = 1024, int th = 1024) {
    FontOptions o;
    o.pixelWidth = w;
    o.pixelHeight = h;
    o.textureWidth = tw;
    o.textureHeight = th;
    return o;
}

// Only velm::Error is turned into text; any other exception passes through and fails the test. A
// call that does not throw gives "no error", which matches none of the expected messages.
std::string error(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const velm::Error& e) {
        return e.what();
    }
    return "no error";
}

struct Recorder {
    host::RecordingBackend backend;
    host::Renderer renderer{backend};
    // The context is kept as a member because the tests go on using it between begin and end, for
    // example to set a colour or to upload a glyph in the middle of a frame.
    std::unique_ptr<host::DrawContext> dc;
    host::DrawContext& begin() {
        renderer.beginFrame(600, 600);
        dc = std::make_unique<host::DrawContext>(renderer);
        return *dc;
    }
    const std::vector<host::RecordedTriangle>& end() {
        renderer.endFrame();
        return backend.triangles();
    }
};

// The top-left corners of the drawn glyph quads, in drawing order.
std::vector<host::Vec2> corners(const std::vector<host::RecordedTriangle>& tris) {
    std::vector<host::Vec2> out;
    // Each glyph quad is two triangles, so the step is two and the first vertex of the first
    // triangle serves as the corner. These corners include the glyph's bearing and are not bare
    // pen positions.
    for (std::size_t i = 0; i + 1 < tris.size(); i += 2) out.push_back({tris[i].v[0].x, tris[i].v[0].y});
    return out;
}

TEST(TtfAtlas, GridTable) {
    struct Case {
        int tw, th, cw, ch, columns, rows;
    };
    // Only whole cells count: 1024 / 40 gives 25 rows and leaves 24 pixels unused. A texture
    // narrower or lower than one cell gives zero columns or rows.
    for (const Case& c : std::vector<Case>{{1024, 1024, 32, 40, 32, 25},
                                           {100, 50, 32, 40, 3, 1},
                                           {20, 1024, 32, 40, 0, 25},
                                           {64, 39, 32, 40, 2, 0}}) {
        host::PixelRect g = velm::ttffont::atlasGrid(c.tw, c.th, c.cw, c.ch);
        EXPECT_EQ(g.w, c.columns);
        EXPECT_EQ(g.h, c.rows);
    }
}

TEST(TtfAtlas, ConstructionMessages) {
    // The uri is checked even though a size was given; the size is reported as missing only once a
    // uri is present.
    EXPECT_EQ(error([] { Font::new_(sized(12)); }), "Argument uri is empty");
    FontOptions noSize;
    noSize.uri = "a.ttf";
    EXPECT_EQ(error([&] { Font::new_(noSize); }), "Pixel size not given.");
    auto face = std::make_shared<FakeFace>();
    // Construction succeeds although no cell of 32 by 40 fits into a texture 20 wide. The error
    // comes with the first glyph that needs a cell, at the end of this test.
    auto f = Font::withFace(face, sized(32, 40, 20, 1024));
    EXPECT_EQ(f->pixelHeight(), 40);
    FontOptions heightOnly;
    heightOnly.pixelHeight = 16;
    // A single given dimension is used for the other one too.
    EXPECT_EQ(Font::withFace(face, heightOnly)->pixelWidth(), 16);
    EXPECT_EQ(Font::withFace(face, sized(16))->pixelHeight(), 16);
    EXPECT_EQ(error([&] { f->cacheChar(U'a'); }), "Too small texture. need at last 32*40");
}

TEST(TtfAtlas, TheOldestUploadGivesUpItsCell) {
    auto face = std::make_shared<FakeFace>();
    auto font = Font::withFace(face, sized(32, 40));
    EXPECT_EQ(font->columns(), 32);
    EXPECT_EQ(font->rows(), 25);
    const char32_t base = 0x4E00;
    // 32 columns by 25 rows make 800 cells, so this loop fills the atlas exactly. The last glyph
    // sits in column 31 of row 24, and the next upload has to evict one.
    for (char32_t i = 0; i < 800; ++i) font->cacheChar(base + i);
    EXPECT_EQ(font->getCharInfo(base + 799).x, 31 * 32);
    EXPECT_EQ(font->getCharInfo(base + 799).y, 24 * 40);

    Recorder rec;
    host::DrawContext& dc = rec.begin();
    font->renderChar(font->getCharInfo(base), dc);  // drawn in the last frame: no renewal
    std::size_t listsBefore = rec.backend.lists().size();
    // The context is passed so that quads already queued can be sent before the pixels under them
    // change; without that flush the glyph drawn above would show the new glyph's image.
    font->cacheChar(base + 800, &dc);
    EXPECT_GT(rec.backend.lists().size(), listsBefore);  // pending drawing flushed before the cell is reused
    rec.end();

    const auto& first = font->getCharInfo(base);
    const auto& newest = font->getCharInfo(base + 800);
    EXPECT_FALSE(first.inAtlas);
    EXPECT_TRUE(newest.inAtlas);
    EXPECT_EQ(newest.x, 0);
    EXPECT_EQ(newest.y, 0);
    // The new code point is 20768, which leaves 18 modulo 250, so the pixel must be 19. The
    // evicted glyph would have left 219 there.
    EXPECT_EQ(font->atlas()->pixels().rgba(0, 0)[0], std::uint8_t(1 + (base + 800) % 250));
    font->cacheChar(base + 801);
    EXPECT_EQ(font->getCharInfo(base + 801).x, 32);  // then the second glyph's cell
    auto order = font->uploadOrder();
    ASSERT_EQ(order.size(), 800u);
    EXPECT_EQ(order.front(), base + 801);
    // The order lists the newest upload first. The first two glyphs have lost their cells, so the
    // third is now the oldest and the next to go.
    EXPECT_EQ(order.back(), base + 2);

    // A glyph evicted since its layout is uploaded again when the text is next drawn.
    auto layout = font->generateRenderer("\xE4\xB8\x80");  // U+4E00
    // The counter is read after the layout is made, so the difference below covers drawing alone.
    int renders = face->renders;
    Recorder again;
    layout.render(again.begin(), 0, 0);
    again.end();
    EXPECT_EQ(face->renders, renders + 1);
    EXPECT_TRUE(font->getCharInfo(base).inAtlas);
}

TEST(TtfAtlas, PixelSizeIsSetOnlyWhenItChanges) {
    auto face = std::make_shared<FakeFace>();
    auto a = Font::withFace(face, sized(20));
    auto b = Font::withFace(face, sized(20));
    a->getCharInfo(U'x');
    b->getCharInfo(U'y');
    a->getLineHeight();
    // Two fonts of the same size need one call between them, so the current size is remembered for
    // the face and not for each font.
    EXPECT_EQ(face->sizeSets, 1);
    auto c = Font::withFace(face, sized(30));
    c->getCharInfo(U'x');
    a->getCharInfo(U'z');
    // The font of size 30 sets the size a second time, and going back to the font of size 20 sets
    // it a third time.
    EXPECT_EQ(face->sizeSets, 3);
}

// Fonts of one face, pixel size and atlas shape rasterise each glyph once into one texture; any
// other size or shape has an atlas of its own, and a font made after all the others ended starts
// with a fresh atlas. Each font still lays out with its own maximum width.
TEST(TtfAtlas, FontsOfOneFaceAndSizeShareTheirAtlas) {
    auto face = std::make_shared<FakeFace>();
    auto a = Font::withFace(face, sized(20));
    auto b = Font::withFace(face, sized(20));
    auto wider = Font::withFace(face, sized(24, 20));
    auto smallAtlas = Font::withFace(face, sized(20, std::nullopt, 256, 256));
    EXPECT_EQ(a->atlas(), b->atlas());
    EXPECT_NE(a->atlas(), wider->atlas());
    EXPECT_NE(a->atlas(), smallAtlas->atlas());

    std::vector<host::Vec2> drawn;
    {
        // The block ends the recorder and its context before the atlas is expected to expire
        // below; the corners are copied out first.
        Recorder rec;
        host::DrawContext& dc = rec.begin();
        a->generateRenderer("abc").render(dc, 0, 0);
        b->generateRenderer("cba", std::nullopt, 60).render(dc, 0, 0);  // wraps after two glyphs
        drawn = corners(rec.end());
    }
    // Six glyphs are drawn but only three are distinct, and the second font finds all of them
    // already in the atlas.
    EXPECT_EQ(face->renders, 3);
    // This is the upload order of "abc", newest first. Drawing "cba" afterwards leaves it as it
    // was, because use does not renew a glyph.
    EXPECT_EQ(b->uploadOrder(), (std::vector<char32_t>{U'c', U'b', U'a'}));
    ASSERT_EQ(drawn.size(), 6u);
    // Indexes 3 to 5 belong to the second font. Two advances of 30 reach the limit of 60 exactly
    // and still fit, so only the third glyph moves down one line of 40.
    EXPECT_EQ(drawn[5].y - drawn[3].y, 40);  // b's third glyph on its second line
    EXPECT_EQ(&a->getCharInfo(U'a'), &b->getCharInfo(U'a'));

    // A weak pointer observes the texture without keeping it alive, so it expires only if the two
    // fonts were its last owners.
    std::weak_ptr<host::Texture> shared = a->atlas();
    a.reset();
    b.reset();
    EXPECT_TRUE(shared.expired());
    auto later = Font::withFace(face, sized(20));
    EXPECT_TRUE(later->uploadOrder().empty());
}

class TtfLayout : public ::testing::Test {
protected:
    void SetUp() override {
        face = std::make_shared<FakeFace>();
        // W is wider than the maximum width of 100 used below, which gives a glyph that fits on no
        // line.
        face->advances = {{U'W', 120}};
        font = Font::withFace(face, sized(32, 40));
    }
    std::vector<host::Vec2> drawn(const std::string& text, std::optional<double> maxWidth = std::nullopt) {
        auto layout = font->generateRenderer(text, std::nullopt, maxWidth);
        Recorder rec;
        layout.render(rec.begin(), 0, 0);
        return corners(rec.end());
    }
    std::shared_ptr<FakeFace> face;
    std::shared_ptr<Font> font;
};

TEST_F(TtfLayout, SizesAndWrapping) {
    struct Case {
        const char* text;
        std::optional<double> maxWidth;
        double w, h;
    };
    // A line breaks before the glyph that would pass the limit: "abcd" reaches 90 after three
    // glyphs, and the fourth would make 120. Seven glyphs split 3, 3 and 1, giving three lines. W
    // breaks before itself even on an empty line, so its height is 80, and its width of 120 stays
    // over the limit.
    for (const Case& c : std::vector<Case>{{"ab", {}, 60, 40},
                                           {"a\nb", {}, 30, 80},
                                           {"", {}, 0, 40},
                                           {"abcd", 100, 90, 80},
                                           {"W", 100, 120, 80},
                                           {"aaaaaaa", 100, 90, 120}}) {
        host::Vec2 s = font->generateRenderer(c.text, std::nullopt, c.maxWidth).size();
        EXPECT_DOUBLE_EQ(s.x, c.w) << c.text;
        EXPECT_DOUBLE_EQ(s.y, c.h) << c.text;
    }
    // The given line height replaces only the step between lines: ascender 30 + one step of 50 +
    // 10 below the base line = 90.
    EXPECT_DOUBLE_EQ(font->generateRenderer("a\nb", 50).size().y, 90);
    // The fourth glyph starts the second line; a glyph wider than the line breaks first.
    auto at = drawn("abcd", 100);
    ASSERT_EQ(at.size(), 4u);
    EXPECT_DOUBLE_EQ(at[3].x, 1);  // bearing x
    EXPECT_DOUBLE_EQ(at[3].y, 40);
    EXPECT_DOUBLE_EQ(at[2].x, 61);
    EXPECT_DOUBLE_EQ(at[0].y, 0);  // base line at the ascender, glyph top at bearing y above it
    auto wide = drawn("W", 100);
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_DOUBLE_EQ(wide[0].y, 40);  // an empty line above it
}

TEST_F(TtfLayout, BarsAndColourCodes) {
    struct Case {
        std::string text;
        std::size_t glyphs;
        double width;
    };
    // A doubled bar draws one bar, a bar at the end draws nothing, and a bar before an unknown
    // letter removes both. A colour code that is cut short or broken by a non-ASCII character
    // drops the text after it. A zero byte adds no glyph but does not end the text, hence the
    // explicit length of 3. The literal is split because a hex escape would otherwise take in the
    // digits that follow.
    for (const Case& c : std::vector<Case>{{"a||b", 3, 90},
                                           {"ab|", 2, 60},
                                           {"a|xb", 2, 60},
                                           {"ab|cff00", 2, 60},
                                           {"ab|cff0000ffcd", 4, 120},
                                           {"ab|cff\xE4\xB8\xAD"
                                            "0000cd",
                                            2, 60},
                                           {std::string("a\0b", 3), 2, 60}}) {
        // Drawing and measuring are both checked, as a code that is skipped in one and counted in
        // the other would shift the text.
        EXPECT_EQ(drawn(c.text).size(), c.glyphs) << c.text;
        EXPECT_DOUBLE_EQ(font->generateRenderer(c.text).size().x, c.width) << c.text;
    }
    // Eight ASCII characters that are not hex digits throw, and they do so while the text is laid
    // out, before anything is drawn.
    EXPECT_EQ(error([&] { font->generateRenderer("a|czzzzzzzzb"); }), "zzzzzzzz is not a color string.");

    // A code colours what follows it, over the colour in force; that colour returns after the text.
    auto layout = font->generateRenderer("a|cff0000ffb|c80ff0000c");
    Recorder rec;
    host::DrawContext& dc = rec.begin();
    // The half alpha set here shows that codes combine with the caller's colour and do not replace
    // it.
    dc.setColor({1, 1, 1, 0.5f});
    layout.render(dc, 0, 0);
    EXPECT_EQ(dc.color(), (host::Color{1, 1, 1, 0.5f}));
    const auto& tris = rec.end();
    ASSERT_EQ(tris.size(), 6u);
    auto colour = [&](std::size_t glyph) {
        const auto& v = tris[glyph * 2].v[0];
        return std::vector<float>{v.r, v.g, v.b, v.a};
    };
    EXPECT_EQ(colour(0), (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f}));  // premultiplied
    EXPECT_EQ(colour(1), (std::vector<float>{0, 0, 0.5f, 0.5f}));
    std::vector<float> red = colour(2);
    // The digits are alpha, red, green and blue. The alpha 80 is 128 of 255, times the caller's
    // 0.5, which gives about 0.251; red is premultiplied by the same amount. Nothing of the
    // earlier blue remains, so each code starts from the caller's colour and not from the previous
    // code.
    EXPECT_NEAR(red[0], 0.5f * 128 / 255, 1e-4);
    EXPECT_NEAR(red[1], 0, 1e-6);
    EXPECT_NEAR(red[3], 0.5f * 128 / 255, 1e-4);
}

class TtfRealFaces : public ResRoot {
protected:
    void SetUp() override {
        // The base set-up has to run first, because the file roots set next use dir_. Uris in
        // these tests are then looked up under the system's font folder too, so the named faces
        // must be installed there.
        ResRoot::SetUp();
        host::setFileRoots({"/usr/share/fonts", dir_ / "data"});
    }
};

TEST_F(TtfRealFaces, DejaVuEvictsInUploadOrder) {
    FontOptions o = sized(24);
    o.uri = "truetype/dejavu/DejaVuSans.ttf";
    // This font exists only to learn the cell size, which depends on the real face; the atlas is
    // then sized from it.
    auto probe = Font::new_(o);
    host::PixelRect cell = probe->cellSize();
    ASSERT_GT(cell.w, 0);
    o.textureWidth = cell.w * 2;
    // The extra half cell must not count as a row: two and a half cells still give two.
    o.textureHeight = cell.h * 2 + cell.h / 2;  // 2 x 2 cells
    auto font = Font::new_(o);
    EXPECT_EQ(font->columns(), 2);
    EXPECT_EQ(font->rows(), 2);
    host::FaceLineMetrics lm = font->getLineHeight();
    EXPECT_GT(lm.ascender, 0);
    EXPECT_LT(lm.descender, 0);
    EXPECT_GE(lm.lineHeight, lm.ascender - lm.descender - 1);

    auto layout = font->generateRenderer("ABCD");
    Recorder rec;
    layout.render(rec.begin(), 0, 0);
    rec.end();
    // Four glyphs fill the four cells, and with the newest listed first, A is the oldest.
    EXPECT_EQ(font->uploadOrder(), (std::vector<char32_t>{U'D', U'C', U'B', U'A'}));
    int coverage = 0;
    const host::TexturePixels& img = font->atlas()->pixels();
    for (int y = 0; y < cell.h; ++y)
        for (int x = 0; x < cell.w; ++x) coverage += img.rgba(x, y)[3] > 0;
    EXPECT_GT(coverage, 20);  // A was rendered into the first cell

    auto more = font->generateRenderer("AE");  // A is in the atlas; E takes the oldest upload's cell
    Recorder rec2;
    more.render(rec2.begin(), 0, 0);
    rec2.end();
    EXPECT_FALSE(font->getCharInfo(U'A').inAtlas);  // E evicted A although A was drawn just before
    EXPECT_EQ(font->getCharInfo(U'E').x, 0);
    EXPECT_EQ(font->getCharInfo(U'E').y, 0);
    // Drawing A again did not move it forward; after its eviction B is the oldest.
    EXPECT_EQ(font->uploadOrder(), (std::vector<char32_t>{U'E', U'D', U'C', U'B'}));
    host::Vec2 size = font->generateRenderer("A\nA").size();
    // Two lines take the ascender, one line step and the depth below the base line; the descender
    // is negative, so it is subtracted.
    EXPECT_DOUBLE_EQ(size.y, lm.ascender + lm.lineHeight - lm.descender);
}

TEST_F(TtfRealFaces, CjkFaceLaysOutChineseAndLatin) {
    FontOptions o = sized(32);
    o.uri = "truetype/droid/DroidSansFallbackFull.ttf";
    auto font = Font::new_(o);
    const char* text = "\xE4\xB8\xAD\xE6\x96\x87 Ab";  // 中文 Ab
    host::Vec2 size = font->generateRenderer(text).size();
    // An ideograph is about as wide as the pixel size, so two of them take about 64, the figure
    // used in the next check.
    EXPECT_NEAR(font->getCharInfo(0x4E2D).metrics.advance, 32, 1);
    EXPECT_GT(size.x, 64 + 16);
    // One ideograph of about 32 fits into 40 and a second does not, so the text needs more lines
    // than before.
    auto wrapped = font->generateRenderer(text, std::nullopt, 40).size();
    EXPECT_GT(wrapped.y, size.y);
    auto root = host::Node::create();
    auto node = velm::newText(*root, font, velm::Value(text));
    Recorder rec;
    root->draw(rec.begin());
    EXPECT_EQ(rec.end().size(), 2u * 4);  // four glyphs drawn; the space has no pixels
    EXPECT_EQ(node->presentationAs<velm::Text>()->getSize().x, size.x);
    EXPECT_TRUE(font->getCharInfo(0x4E2D).inAtlas);
    EXPECT_GT(font->getCharInfo(0x4E2D).width, 20);

    FontOptions missing = sized(10);
    missing.uri = "none.ttf";
    // The uri in the message is the completed one, with the scheme that the option left out.
    EXPECT_EQ(error([&] { Font::new_(missing); }), "Cannot open uri res://none.ttf");
}

}  // namespace
