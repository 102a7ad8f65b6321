// Bitmap fonts and texts: layout, warnings, pages, scale, the text presentation and free texts.
#include "velm/gfx/text/font.h"

#include <gtest/gtest.h>

#include "host/console.h"
#include "host/recording_backend.h"
#include "host/resources.h"
#include "thirdparty.h"
#include "velm/gfx/gfx_support.h"
#include "velm/gfx/text/text.h"
#include "velm/runtime/stdlib_ex.h"

namespace {

using namespace gfxtest;
using velm::Font;
using velm::Value;

// The advances are the numbers behind most widths below: A takes 20 and B takes 22, so "AB"
// measures 42. Changing them means recalculating the size tables in the layout tests.
const char* kFont =
    "common lineHeight=30 base=24 pages=1\n"
    "page id=0 file=\"f.png\"\n"
    "chars count=2\n"
    "char id=65 x=0 y=0 width=18 height=24 xoffset=1 yoffset=2 xadvance=20 page=0\n"
    "char id=66 x=20 y=0 width=20 height=24 xoffset=0 yoffset=2 xadvance=22 page=0\n";

// The extra text lands after the last char line, so it can add a glyph. One more glyph than the
// chars line counts still reads, which leaves room for a single extra char line. The font is made
// at scale 1.
std::shared_ptr<Font> testFont(const std::string& extra = "") {
    auto data = std::make_shared<velm::BmFontData>(velm::readBmFont(kFont + extra, "res://t/f.fnt"));
    return Font::new_(data, 1);
}

host::Vec2 measure(velm::FontRenderer& f, std::string_view text, std::optional<double> lh = std::nullopt) {
    return f.generateRenderer(text, lh).size();
}

// The search resumes one position after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
std::size_t count(const std::string& hay, const std::string& needle) {
    std::size_t n = 0;
    for (std::size_t p = hay.find(needle); p != std::string::npos; p = hay.find(needle, p + 1)) ++n;
    return n;
}

// Draws a tree on a recording backend.
struct Recorder {
    // The backend must be declared before the renderer, because members are built in declaration
    // order and the renderer is constructed from a reference to it.
    host::RecordingBackend backend;
    host::Renderer renderer{backend};
    // The frame is closed before the triangles are read. The result refers to the list in this
    // object's backend, so the Recorder has to stay alive while a caller looks at it.
    const std::vector<host::RecordedTriangle>& draw(host::Node& root) {
        renderer.beginFrame(400, 400);
        host::DrawContext dc(renderer);
        root.draw(dc);
        renderer.endFrame();
        return backend.triangles();
    }
};

host::Rect bounds(const std::vector<host::RecordedTriangle>& tris, std::size_t first = 0,
                  std::size_t n = SIZE_MAX) {
    // The box starts inside out, so the first vertex sets all four sides. A range without
    // triangles leaves it that way, and such a box equals none of the expected rectangles.
    host::Rect r{1e9, 1e9, -1e9, -1e9};
    for (std::size_t i = first; i < tris.size() && i < first + n; ++i)
        for (const auto& v : tris[i].v) {
            r.l = std::min(r.l, double(v.x)), r.t = std::min(r.t, double(v.y));
            r.r = std::max(r.r, double(v.x)), r.b = std::max(r.b, double(v.y));
        }
    return r;
}

TEST(BitmapFontLayout, SizesTable) {
    auto font = testFont();
    struct Case {
        const char* text;
        std::optional<double> lineHeight;
        double w, h;
    };
    // The width is that of the widest line and the height is the number of lines times the line
    // height. "B\n\nA" gives max(22, 0, 20) = 22 by 3 * 30 = 90. A trailing break opens another
    // line, so "A\n" at line height 50 is 100 high, and empty text still takes one line.
    const std::vector<Case> cases = {
        {"AB", {}, 42, 30},     {"AB\n", {}, 42, 60}, {"", {}, 0, 30},     {"A\nAB", {}, 42, 60},
        {"B\n\nA", {}, 22, 90}, {"A\n", 50, 20, 100}, {"BBA", {}, 64, 30},
    };
    for (const auto& c : cases) {
        host::Vec2 s = measure(*font, c.text, c.lineHeight);
        EXPECT_DOUBLE_EQ(s.x, c.w) << c.text;
        EXPECT_DOUBLE_EQ(s.y, c.h) << c.text;
    }
    // A glyph for code point 10 is drawn in place of breaking the line.
    auto withNewline = testFont("char id=10 x=0 y=0 width=1 height=1 xadvance=5 page=0\n");
    host::Vec2 s = measure(*withNewline, "A\nB");
    // 20 for A, 5 for the glyph of code point 10 and 22 for B add up to 47, all on one line.
    EXPECT_DOUBLE_EQ(s.x, 47);
    EXPECT_DOUBLE_EQ(s.y, 30);
}

TEST(BitmapFontLayout, MissingCharactersWarnUnlessIgnored) {
    auto font = testFont();
    {
        host::ConsoleCapture console;
        host::Vec2 s = measure(*font, "AxxB");
        EXPECT_DOUBLE_EQ(s.x, 42);  // no gap for the missing characters
        // The warning comes once for each occurrence and not once for each character: the two x
        // (code 120) give two lines.
        EXPECT_EQ(count(console.text(), "Font don't have charactor: 120"), 2u);
        console.clear();
        // These three bytes are the UTF-8 form of U+4E2D, which is 20013. A single warning with
        // that number shows that the text is decoded before glyphs are looked up.
        measure(*font, "\xE4\xB8\xAD");
        EXPECT_EQ(count(console.text(), "Font don't have charactor: 20013"), 1u);
    }
    velm::setGlobal("IGNORE_FONT_CHAR_WARNING", true);
    {
        host::ConsoleCapture console;
        EXPECT_DOUBLE_EQ(measure(*font, "AxB").x, 42);
        EXPECT_EQ(console.text(), "");
    }
    // Globals outlive the test, so the switch is cleared again; otherwise later tests that expect
    // the warning would see an empty console.
    velm::setGlobal("IGNORE_FONT_CHAR_WARNING", Value());
}

class BitmapFontFiles : public ResRoot {};

TEST_F(BitmapFontFiles, PagesDrawInOnePassEachAndKerningIsNotApplied) {
    VELM_NEEDS_THIRDPARTY();
    useThirdparty();
    auto split = Font::newWithUri("bmfont/pixijs/split_font.fnt");
    EXPECT_EQ(split->pageCount(), 2);
    EXPECT_DOUBLE_EQ(split->lineHeight(), 27);
    auto layout = split->generateRenderer("CADB");
    EXPECT_DOUBLE_EQ(layout.size().x, 66);
    EXPECT_DOUBLE_EQ(layout.size().y, 27);
    Recorder rec;
    // The frame is opened by hand because Recorder::draw takes a node, while a layout draws
    // straight into a context at a given position.
    rec.renderer.beginFrame(400, 400);
    host::DrawContext dc(rec.renderer);
    layout.render(dc, 100, 10);
    rec.renderer.endFrame();
    const auto& tris = rec.backend.triangles();
    ASSERT_EQ(tris.size(), 8u);
    // Page 1 (A, B) first, then page 2 (C, D); each at its pen position plus its offset.
    EXPECT_EQ(tris[0].state.texture, split->pages()[0]);
    EXPECT_EQ(tris[4].state.texture, split->pages()[1]);
    // Glyphs are drawn grouped by page, but the pen positions still follow the text. C advances 17
    // and A has an offset of 0, so A begins at 100 + 17 = 117. Each glyph is a quad of two
    // triangles, hence the ranges of two.
    EXPECT_EQ(bounds(tris, 0, 2), (host::Rect{117, 10, 136, 30}));  // A after C (advance 17)
    EXPECT_EQ(bounds(tris, 2, 2), (host::Rect{152, 10, 167, 30}));  // B after C, A, D
    EXPECT_EQ(bounds(tris, 4, 2), (host::Rect{101, 10, 119, 30}));  // C
    // The pen stands at 100 + 17 + 16 = 133 after C and A, and the glyph's own offset of 2 puts
    // its left edge at 135.
    EXPECT_EQ(bounds(tris, 6, 2), (host::Rect{135, 10, 152, 30}));  // D

    auto kerned = Font::newWithUri("bmfont/cocos2d-js-tests/bitmapFontTest2.fnt");
    // The table has to hold pairs for the width check to mean anything; with an empty table, 76
    // would come out whether or not kerning were applied.
    EXPECT_FALSE(kerned->data()->kernings.empty());
    host::Vec2 av = measure(*kerned, "AV");
    EXPECT_DOUBLE_EQ(av.x, 76);  // the advances alone
    EXPECT_DOUBLE_EQ(av.y, 104);

    auto roboto = Font::newWithUri("bmfont/pixijs/msdf-roboto/Roboto-Regular.fnt");
    EXPECT_EQ(roboto->pages().size(), 5u);
    EXPECT_DOUBLE_EQ(roboto->lineHeight(), 44);
    auto cn = Font::newWithUri("bmfont/cocos2d-js-tests/bitmapFontChinese.fnt");
    host::ConsoleCapture console;
    EXPECT_GT(measure(*cn, "\xEF\xBC\x9A").x, 0);  // U+FF1A
    EXPECT_EQ(console.text(), "");
}

TEST_F(BitmapFontFiles, SharedDataScaleXmlSwitchAndOtherExtensions) {
    write("ff/a.fnt", kFont);
    write("ff/x.fnt",
          "<?xml version=\"1.0\"?>\n<font>\n<common lineHeight=\"12\" base=\"10\" pages=\"1\"/>\n"
          "<pages><page id=\"0\" file=\"x.png\"/></pages>\n"
          "<chars count=\"1\"><char id=\"65\" x=\"0\" y=\"0\" width=\"4\" height=\"4\" xadvance=\"7\" "
          "page=\"0\"/></chars>\n</font>\n");
    // The same descriptor is stored under a second name because the scale is fixed at the first
    // load: ff/a.fnt is loaded at scale 1 below, before the filter is set.
    write("ff/s.fnt", kFont);
    auto a = Font::newWithUri("ff/a.fnt");
    auto b = Font::newWithUri("res://ff/a.fnt");
    EXPECT_EQ(a->data(), b->data());      // two fonts of one URI share the loaded glyphs
    EXPECT_EQ(&a->chars(), &b->chars());  // and the table built from them
    EXPECT_NE(a, b);

    auto x = Font::newWithUri("ff/x.fnt");
    EXPECT_DOUBLE_EQ(measure(*x, "AA").x, 14);
    EXPECT_DOUBLE_EQ(x->lineHeight(), 12);

    // The filter keeps the uri and reports scale 2 for it. Setting it returns the previous filter,
    // which is put back right after one load so that the later fonts are not affected.
    auto old = host::setResourceFilter([](std::string_view uri) -> std::optional<host::ResourceVariant> {
        return host::ResourceVariant{std::string(uri), 2.0};
    });
    auto scaled = Font::newWithUri("ff/s.fnt");
    host::setResourceFilter(old);
    EXPECT_DOUBLE_EQ(scaled->scale(), 2);
    // Layout values are divided by the scale: 30 / 2 = 15 for the line height, 24 / 2 = 12 for the
    // base and (20 + 22) / 2 = 21 for the width of "AB".
    EXPECT_DOUBLE_EQ(scaled->lineHeight(), 15);
    EXPECT_DOUBLE_EQ(scaled->base(), 12);
    EXPECT_DOUBLE_EQ(measure(*scaled, "AB").x, 21);
    EXPECT_EQ(scaled->chars().at(U'A').texture, (host::Rect{0, 0, 18, 24}));  // texture pixels as written
    // The drawing box is scaled while the texture box is not: the left edge is 1 / 2 = 0.5, the
    // top 2 / 2 = 1, the right 0.5 + 18 / 2 = 9.5 and the bottom 1 + 24 / 2 = 13.
    EXPECT_EQ(scaled->chars().at(U'A').rect, (host::Rect{0.5, 1, 9.5, 13}));
    EXPECT_DOUBLE_EQ(Font::newWithUri("ff/s.fnt")->scale(), 2);  // the first load's scale stays

    // This test writes no a.txt, and still nothing is thrown: another extension gives an empty
    // font, whereas a missing .fnt below is an error.
    auto none = Font::newWithUri("ff/a.txt");
    EXPECT_TRUE(none->chars().empty());
    EXPECT_TRUE(none->pages().empty());
    velm::setGlobal("IGNORE_FONT_CHAR_WARNING", true);
    EXPECT_DOUBLE_EQ(measure(*none, "A").x, 0);
    velm::setGlobal("IGNORE_FONT_CHAR_WARNING", Value());
    try {
        Font::newWithUri("ff/missing.fnt");
        FAIL();
    } catch (const velm::Error& e) {
        EXPECT_EQ(std::string(e.what()), "wrong Font uri");
    }
}

TEST_F(BitmapFontFiles, DebugLinesAndPagesInsideTheRoot) {
    write("fd/t.fnt", kFont);
    write("fd/x.fnt",
          "<?xml version=\"1.0\"?>\n<font>\n<common lineHeight=\"12\" pages=\"1\"/>\n"
          "<page id=\"0\" file=\"x.png\"/><chars count=\"0\"/>\n</font>\n");
    write("fd/bad.fnt", "common lineHeight=10 pages=1\npage id=0 file=\"../../../etc/x.png\"\n");
    // Any loading that should be logged has to happen while this global is set. It is cleared
    // again before the failing load, so other tests print no load lines.
    velm::setGlobal("VELM_DEBUG", velm::Value::table());
    {
        host::ConsoleCapture console;
        Font::newWithUri("fd/t.fnt");
        Font::newWithUri("fd/x.fnt");
        Font::newWithUri("fd/t.fnt");  // from the cache: nothing read
        EXPECT_EQ(console.text(), "Font file loaded:res://fd/t.fnt\nFont xmlfile loaded:res://fd/x.fnt\n");
    }
    velm::setGlobal("VELM_DEBUG", Value());
    try {
        Font::newWithUri("fd/bad.fnt");
        FAIL();
    } catch (const velm::Error& e) {
        // The descriptor has no chars line either, yet the message is about the page, so the page
        // path is checked before the glyph count.
        EXPECT_EQ(std::string(e.what()),
                  "res://fd/bad.fnt: page file \"../../../etc/x.png\" leaves the resource root");
    }
}

// A font whose glyphs are 10 units wide and whose lines are 20 high (or the given line height);
// it draws one rectangle per text and records its calls.
struct BoxFont : velm::FontRenderer {
    struct Call {
        std::string text;
        std::optional<double> lineHeight, maxWidth;
    };
    std::vector<Call> calls;
    velm::TextRenderer generateRenderer(std::string_view text, std::optional<double> lh,
                                        std::optional<double> mw) override {
        // The view is copied into a string because the record is read long after the call, when
        // the caller's text may be gone.
        calls.push_back({std::string(text), lh, mw});
        double w = 10.0 * double(text.size()), h = lh.value_or(20);
        // Both functions take the width and height by value, since they run after this method has
        // returned. The width counts bytes and the height ignores line breaks, so the box stands
        // for one line of ASCII text.
        return {[w, h](host::DrawContext& dc, double x, double y) {
                    dc.fillRect({x, y, x + w, y + h});
                },
                [w, h] {
                    return host::Vec2{w, h};
                }};
    }
};

TEST(TextPresentation, AnchorsPlaceTheText) {
    auto font = std::make_shared<BoxFont>();
    auto root = host::Node::create();
    auto node = velm::newText(*root, font, Value("abcd"));
    node->setPosition(100, 100);
    auto* text = node->presentationAs<velm::Text>();
    ASSERT_NE(text, nullptr);
    struct Case {
        double ax, ay;
        host::Rect want;
    };
    // The text is 40 by 20 at (100, 100), and an anchor of 0 centres it. The left edge is 100 - 40
    // * (0.5 + ax): 80 for 0, 100 for -0.5 and 60 for 0.5. The top edge follows the same rule with
    // the height of 20.
    for (const Case& c : std::vector<Case>{{0, 0, {80, 90, 120, 110}},
                                           {-0.5, -0.5, {100, 100, 140, 120}},
                                           {0.5, 0.5, {60, 80, 100, 100}},
                                           {-0.5, 0, {100, 90, 140, 110}}}) {
        Recorder rec;
        node->setAnchor(c.ax, c.ay);
        EXPECT_EQ(bounds(rec.draw(*root)), c.want) << c.ax << "," << c.ay;
    }
    EXPECT_EQ(text->getAnchor().x, -0.5);
    EXPECT_EQ(font->calls.size(), 2u);  // the constructor and setText; anchors only place
}

TEST(TextPresentation, ChangesLayOutAgain) {
    auto font = std::make_shared<BoxFont>();
    velm::Text text(font);
    EXPECT_EQ(text.text(), "");
    EXPECT_DOUBLE_EQ(text.getSize().y, 20);
    struct Case {
        Value value;
        const char* shown;
    };
    // Nil and false both show as empty text, whereas true is spelled out, and a whole number has
    // no decimal part.
    for (const Case& c : std::vector<Case>{{Value(3), "3"},
                                           {Value(2.5), "2.5"},
                                           {Value(), ""},
                                           {Value(false), ""},
                                           {Value("x"), "x"},
                                           {Value(true), "true"}}) {
        text.setText(c.value);
        EXPECT_EQ(font->calls.back().text, c.shown);
    }
    text.setLineHeight(33);
    EXPECT_EQ(font->calls.back().lineHeight, 33);
    EXPECT_DOUBLE_EQ(text.getSize().y, 33);
    text.setMaxWidth(70);
    EXPECT_EQ(font->calls.back().maxWidth, 70);
    EXPECT_EQ(text.getMaxWidth(), 70);
    text.setLineHeight(std::nullopt);
    EXPECT_EQ(font->calls.back().lineHeight, std::nullopt);
    auto other = std::make_shared<BoxFont>();
    text.setFont(other);
    // Changing the font lays out the current text exactly once with the new font; the text set
    // last, "true", is kept.
    EXPECT_EQ(other->calls.size(), 1u);
    EXPECT_EQ(other->calls.back().text, "true");

    host::PresentationRegistry registry;
    velm::gfx::registerTextPresentations(registry);
    // The factory gets its arguments without static types, so it has to recognise each form
    // passed: here a pointer to the base FontRenderer with a plain string, and below a pointer to
    // Font with a Value.
    auto p = (*registry.find("newText"))({std::shared_ptr<velm::FontRenderer>(other), std::string("hey")});
    EXPECT_EQ(dynamic_cast<velm::Text*>(p.get())->text(), "hey");
    auto bitmap = testFont();
    auto q = (*registry.find("newText"))({bitmap, Value(12)});
    EXPECT_DOUBLE_EQ(dynamic_cast<velm::Text*>(q.get())->getSize().y, 30);
}

TEST(FreeText, LinesAnchorsShadowAndNoDrift) {
    auto font = std::make_shared<BoxFont>();
    auto parent = host::Node::create();
    velm::FreeTextMode mode;
    mode.font = font;
    mode.color = "|cffff0000";
    mode.anchor = "mid";
    auto ft = velm::newFreeText(*parent, Value("a\n\nccc"), mode);
    auto f = ft->freeTextNode();
    ASSERT_EQ(parent->children().size(), 1u);
    EXPECT_EQ(parent->children()[0], f);
    ASSERT_EQ(f->children().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        // Each line is a child node of its own, one line height below the previous one, and "mid"
        // centres each of them on x.
        EXPECT_DOUBLE_EQ(f->children()[i]->position().y, 20.0 * double(i));
        EXPECT_EQ(f->children()[i]->anchor().x, 0);
    }
    EXPECT_EQ(f->children()[2]->presentationAs<velm::Text>()->text(), "|cffff0000ccc");
    EXPECT_EQ(f->children()[1]->presentationAs<velm::Text>()->text(), "|cffff0000");  // empty line kept
    // Three lines span two steps of 20, and half of that is 20. With two lines the shift is 10,
    // and with one line it is 0.
    EXPECT_DOUBLE_EQ(f->position().y, -20);  // up by half of two line heights

    // Building again places the block from its own position, not from where the last build left it.
    ft->setText(Value("x\ny"));
    EXPECT_EQ(f->children().size(), 2u);
    EXPECT_DOUBLE_EQ(f->position().y, -10);
    ft->setText(Value("x\ny"));
    EXPECT_DOUBLE_EQ(f->position().y, -10);
    ft->setPosition(5, 50);
    EXPECT_DOUBLE_EQ(f->position().x, 5);
    // The block keeps the position given to it and subtracts the shift again: 50 - 10 = 40 for two
    // lines, and 50 for the single line set next.
    EXPECT_DOUBLE_EQ(f->position().y, 40);
    ft->setText(Value(7));
    EXPECT_DOUBLE_EQ(f->position().y, 50);

    velm::FreeTextMode shadowed = mode;
    shadowed.anchor = "left";
    shadowed.shadow = "|cff000000";
    shadowed.scale = 2;
    ft->setText(Value("ab\ncd"), shadowed);
    // Two lines with a shadow make four children. The shadow lines come first and the coloured
    // ones after them, so indexes 0 and 1 are shadows and 2 and 3 are the text.
    ASSERT_EQ(f->children().size(), 4u);
    EXPECT_EQ(f->children()[0]->presentationAs<velm::Text>()->text(), "|cff000000ab");
    EXPECT_EQ(f->children()[0]->anchor().x, -0.5);
    // Without sanchor the shadow is displaced through its anchor. With sanchor set, below, the
    // anchor's y returns to 0 and the child's position carries the offset instead.
    EXPECT_DOUBLE_EQ(f->children()[0]->anchor().y, -0.1);
    EXPECT_DOUBLE_EQ(f->children()[1]->position().y, 20);
    EXPECT_EQ(f->children()[3]->presentationAs<velm::Text>()->text(), "|cffff0000cd");
    EXPECT_EQ(f->scale().x, 2);
    shadowed.anchor = "right";
    shadowed.sanchor = host::Vec2{2, 3};
    ft->setText(Value("ab\ncd"), shadowed);
    EXPECT_EQ(f->children()[1]->anchor().x, 0.5);
    EXPECT_EQ(f->children()[1]->anchor().y, 0);
    EXPECT_DOUBLE_EQ(f->children()[1]->position().x, 2);
    // The second shadow line lies one line height down plus the y of sanchor: 20 + 3 = 23.
    EXPECT_DOUBLE_EQ(f->children()[1]->position().y, 23);
    // The shift is still 10 although the node's scale is 2, so the line height used for centring
    // is not multiplied by the scale.
    EXPECT_DOUBLE_EQ(f->position().y, 40);
}

}  // namespace
