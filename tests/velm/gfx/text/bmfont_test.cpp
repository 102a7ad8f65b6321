// Bitmap font descriptors: text and XML forms, quoted values, pages inside the root, genuine fonts.
#include "velm/gfx/text/bmfont.h"

#include <gtest/gtest.h>

#include "thirdparty.h"
#include "velm/gfx/gfx_support.h"
#include "velm/runtime/value.h"

namespace {

using namespace gfxtest;

// Five char lines are written and the chars line counts five, yet only three entries remain: the
// second 65 takes the place of the first, and the line without an id adds nothing. The descriptor
// still reads.
TEST(BmFontText, PairsQuotedValuesAndReplacedChars) {
    auto f = velm::readBmFont(
        "info face=\"My Font\" size=24 padding=2,2,2,2\n"
        "common lineHeight=30 base=22 scaleW=256 scaleH=128 pages=2\n"
        "page id=0 file=\"a b.png\"\n"
        "page id=1 file=sub/c.png\n"
        "chars count=5\n"
        "char id=65 x=1 y=2 width=3 height=4 xoffset=-1 yoffset=5 xadvance=6 page=1 chnl=15 letter=\"A\"\n"
        "char id=34 x=9 letter=\"\"\"\n"
        "char id=32 x=7 letter=\" \"\n"
        "char id=65 x=10 y=20 width=30 height=40 xoffset=1 yoffset=2 xadvance=20\n"
        "char x=5\n"
        "kerning first=65 second=86 amount=-2\n",
        "res://fonts/f.fnt");
    EXPECT_EQ(f.uri, "res://fonts/f.fnt");
    EXPECT_EQ(f.face, "My Font");
    EXPECT_EQ(f.size, 24);
    EXPECT_EQ(f.lineHeight, 30);
    EXPECT_EQ(f.base, 22);
    EXPECT_EQ(f.scaleW, 256);
    EXPECT_EQ(f.pageCount, 2);
    EXPECT_EQ(f.pages, (std::vector<std::string>{"res://fonts/a b.png", "res://fonts/sub/c.png"}));
    ASSERT_EQ(f.chars.size(), 3u);
    const auto& a = f.chars.at(65);  // the later char of the same id wins
    EXPECT_EQ(a.x, 10);
    EXPECT_EQ(a.width, 30);
    EXPECT_EQ(a.xadvance, 20);
    // The later entry replaces the earlier one whole instead of merging with it: the first 65 had
    // page=1, the second names no page, and the result is the default 0.
    EXPECT_EQ(a.page, 0);
    // The letter of glyph 34 is itself a quote mark and that of 32 is a blank, so neither cutting
    // at the next quote nor splitting at spaces would read these lines and the ones after them
    // correctly.
    EXPECT_EQ(f.chars.at(34).x, 9);
    EXPECT_EQ(f.chars.at(32).x, 7);
    ASSERT_EQ(f.kernings.size(), 1u);
    EXPECT_EQ(f.kernings[0].second, 86u);
    EXPECT_EQ(f.kernings[0].amount, -2);
}

// A whole text-form descriptor with one page line and two glyphs.
std::string wholeFont(std::string_view page = "page id=0 file=f.png") {
    // The refusal cases below cut this string by searching for "chars", "char id" and the first
    // line break, so the order of the lines and these exact words matter. Changing them silently
    // changes what those cases test.
    return "common lineHeight=30 base=22 pages=1\n" + std::string(page) +
           "\nchars count=2\nchar id=65 xadvance=10\nchar id=66 xadvance=12\n";
}

TEST(BmFontText, PageFilesStayInsideTheRoot) {
    for (const char* bad : {"../../x.png", "/etc/x.png", "http://h/x.png", "..\\x.png", ""}) {
        std::string doc = wholeFont(std::string("page id=0 file=\"") + bad + "\"");
        EXPECT_THROW(velm::readBmFont(doc, "res://fonts/f.fnt"), velm::Error) << bad;
    }
    // A parent step is fine as long as the result stays under the root: fonts/../img/x.png becomes
    // img/x.png.
    EXPECT_EQ(velm::readBmFont(wholeFont("page id=0 file=\"../img/x.png\""), "res://fonts/f.fnt").pages[0],
              "res://img/x.png");
    // The file name is acceptable here; it is the page id that makes the descriptor fail.
    EXPECT_THROW(velm::readBmFont(wholeFont("page id=99999 file=x.png"), "res://f.fnt"), velm::Error);
}

// Empty and cut descriptors are refused with a message naming the file, in both forms.
TEST(BmFontText, EmptyOrCutDescriptorsAreRefusedNamingTheFile) {
    const std::string whole = wholeFont();
    const std::string xml =
        "<?xml version=\"1.0\"?>\n<font>\n<common lineHeight=\"27\" pages=\"1\"/>\n"
        "<pages><page id=\"0\" file=\"f.png\"/></pages>\n<chars count=\"4\"><char id=\"65\"/>"
        "<char id=\"66\"/><char id=\"67\"/><char id=\"68\"/></chars>\n</font>\n";
    struct Case {
        std::string doc;
        std::string_view message;  // empty: reads
    };
    // A document must read when its message is empty. The glyph count may be off by one in either
    // direction: 3 or 1 against a count of 2 both read, while 2 against 95 and 2 against 4 are
    // refused. A chars line without a count is treated as if there were no chars line, even when
    // glyphs follow.
    const Case cases[] = {
        {whole, ""},
        {whole + "char id=67 xadvance=9\n", ""},           // one more than counted, as genuine writers do
        {whole.substr(0, whole.rfind("char id=66")), ""},  // one fewer
        {"", "has no common line"},
        {"\n\n", "has no common line"},
        {whole.substr(whole.find('\n') + 1), "has no common line"},
        {"common lineHeight=30 pages=1\nchars count=2\nchar id=65\nchar id=66\n", "names no page"},
        {whole.substr(0, whole.find("chars")), "has no chars line"},
        {"common lineHeight=30 pages=1\npage id=0 file=f.png\nchars\nchar id=65\n", "has no chars line"},
        {whole.substr(0, whole.find("chars")) + "chars count=95\n" + whole.substr(whole.find("char id")),
         "holds 2 glyphs where its chars line counts 95"},
        {xml, ""},
        {xml.substr(0, xml.find("<char id=\"67\"")) + "</chars></font>",
         "holds 2 glyphs where its chars line counts 4"},
        {"<?xml version=\"1.0\"?>\n<font>\n</font>\n", "has no common line"},
    };
    for (const Case& c : cases) {
        // The trace adds the descriptor to each failure message in this pass, since the cases have
        // no names of their own.
        SCOPED_TRACE(c.doc);
        if (c.message.empty()) {
            EXPECT_NO_THROW(velm::readBmFont(c.doc, "res://fonts/cut.fnt"));
            continue;
        }
        try {
            velm::readBmFont(c.doc, "res://fonts/cut.fnt");
            // ADD_FAILURE records the failure and lets the loop go on, so one wrongly accepted
            // descriptor does not hide the results of the later cases.
            ADD_FAILURE() << "read";
        } catch (const velm::Error& e) {
            // Searching backwards from position 0 can match only at the very start, so this checks
            // that the message begins with the file's uri.
            EXPECT_EQ(std::string(e.what()).rfind("res://fonts/cut.fnt: ", 0), 0u) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(BmFontXml, SwitchesAtTheFontLineAlsoWithCrLf) {
    const std::string xml =
        "<?xml version=\"1.0\"?>\r\n<font>\r\n  <info face=\"X\" size=\"12\"/>\r\n"
        "  <common lineHeight=\"27\" base=\"18\" scaleW=\"64\" scaleH=\"64\" pages=\"1\"/>\r\n"
        "  <pages><page id=\"0\" file=\"a b.png\"/></pages>\r\n"
        "  <chars count=\"1\"><char id=\"65\" x=\"2\" y=\"3\" width=\"19\" height=\"20\" xoffset=\"0\" "
        "yoffset=\"1\" xadvance=\"16\" chnl=\"15\"/></chars>\r\n"
        "  <kernings count=\"1\"><kerning first=\"65\" second=\"66\" amount=\"-1\"/></kernings>\r\n"
        "</font>\r\n";
    // With false the reader starts in the text form and has to change over by itself when it meets
    // the font element; with true it starts as XML. Both passes must give the same font, although
    // a carriage return ends each line.
    for (bool startAsXml : {false, true}) {
        auto f = velm::readBmFont(xml, "res://f/x.fnt", startAsXml);
        EXPECT_EQ(f.face, "X");
        EXPECT_EQ(f.lineHeight, 27);
        EXPECT_EQ(f.pages, std::vector<std::string>{"res://f/a b.png"});
        ASSERT_EQ(f.chars.count(65), 1u);
        EXPECT_EQ(f.chars.at(65).xadvance, 16);
        // The char element has no page attribute, so the glyph falls to page 0.
        EXPECT_EQ(f.chars.at(65).page, 0);
        EXPECT_EQ(f.kernings.size(), 1u);
    }
    EXPECT_THROW(
        velm::readBmFont("<font><page id=\"0\" file=\"../../x.png\"/></font>", "res://f/x.fnt", true),
        velm::Error);
    EXPECT_THROW(velm::readBmFont("<font><info>", "res://f/x.fnt", true), velm::Error);
}

// The body is empty because ResRoot supplies the whole fixture; the separate class only gives
// these tests a suite name of their own.
class BmFontFiles : public ResRoot {};

TEST_F(BmFontFiles, GenuineTextFonts) {
    VELM_NEEDS_THIRDPARTY();
    useThirdparty();
    auto t2 = velm::loadBmFont("bmfont/cocos2d-js-tests/bitmapFontTest2.fnt");
    EXPECT_EQ(t2->face, "Ardour3DGM");
    EXPECT_EQ(t2->lineHeight, 104);
    EXPECT_EQ(t2->base, 26);
    EXPECT_EQ(t2->scaleW, 1024);
    EXPECT_EQ(t2->pageCount, 1);
    EXPECT_EQ(t2->pages, std::vector<std::string>{"res://bmfont/cocos2d-js-tests/bitmapFontTest2.png"});
    EXPECT_EQ(t2->chars.size(), 95u);
    EXPECT_EQ(t2->kernings.size(), 88u);
    EXPECT_EQ(t2->kernings[0].first, 121u);
    EXPECT_EQ(t2->kernings[0].amount, -7);
    const auto& brace = t2->chars.at(125);
    EXPECT_EQ(brace.width, 34);
    EXPECT_EQ(brace.height, 90);
    EXPECT_EQ(brace.yoffset, 10);
    EXPECT_EQ(brace.xadvance, 30);

    EXPECT_EQ(velm::loadBmFont("bmfont/cocos2d-js-tests/markerFelt.fnt")->kernings.size(), 3669u);
    auto cn = velm::loadBmFont("bmfont/cocos2d-js-tests/bitmapFontChinese.fnt");
    EXPECT_EQ(cn->chars.size(), 205u);
    // Glyphs are keyed by Unicode code point, well beyond ASCII: 65306 is U+FF1A, the full-width
    // colon.
    EXPECT_EQ(cn->chars.count(65306), 1u);
    auto geneva = velm::loadBmFont("bmfont/cocos2d-js-tests/geneva-32.fnt");
    EXPECT_EQ(geneva->chars.at(34).x, 283);  // letter="""
    // The image name comes from the page line and not from the descriptor's own name, which is
    // geneva-32 here.
    EXPECT_EQ(geneva->pages,
              std::vector<std::string>{"res://bmfont/cocos2d-js-tests/helvetica-geneva-32.png"});
    auto plain = velm::loadBmFont("bmfont/pixijs/font-text.fnt");
    EXPECT_EQ(plain->pages, std::vector<std::string>{"res://bmfont/pixijs/font.png"});
    EXPECT_EQ(plain->kernings.size(), 2u);
    auto hello = velm::loadBmFont("bmfont/oxygine/HelloWorld/main.fnt");
    EXPECT_EQ(hello->chars.size(), 235u);
    EXPECT_EQ(hello->chars.at(960).xoffset, -4);
    auto shadow = velm::loadBmFont("ccb/v4_example_project/markerfelt24shadow.fnt");
    EXPECT_EQ(shadow->chars.at(32).xadvance, 6);
    EXPECT_EQ(shadow->lineHeight, 26);
}

TEST_F(BmFontFiles, GenuineXmlFontsWithSeveralPages) {
    VELM_NEEDS_THIRDPARTY();
    useThirdparty();
    auto split = velm::loadBmFont("bmfont/pixijs/split_font.fnt");
    EXPECT_EQ(split->pageCount, 2);
    EXPECT_EQ(split->pages, (std::vector<std::string>{"res://bmfont/pixijs/split_font_ab.png",
                                                      "res://bmfont/pixijs/split_font_cd.png"}));
    EXPECT_EQ(split->chars.size(), 4u);
    EXPECT_EQ(split->chars.at(65).xadvance, 16);
    auto roboto = velm::loadBmFont("bmfont/pixijs/msdf-roboto/Roboto-Regular.fnt");
    EXPECT_EQ(roboto->pageCount, 5);
    ASSERT_EQ(roboto->pages.size(), 5u);
    // Pages are numbered from zero, so index 4 is the fifth and last of the five images.
    EXPECT_EQ(roboto->pages[4], "res://bmfont/pixijs/msdf-roboto/atlas.4.png");
    EXPECT_EQ(roboto->lineHeight, 44);
    EXPECT_EQ(roboto->chars.size(), 95u);
    EXPECT_EQ(roboto->kernings.size(), 434u);
    auto noPage = velm::loadBmFont("bmfont/pixijs/font-no-page.fnt");
    EXPECT_EQ(noPage->chars.at(65).page, 0);
    EXPECT_EQ(noPage->kernings.size(), 2u);
    EXPECT_EQ(velm::loadBmFont("bmfont/oxygine/Demo_etc/num_fnt_shdr.fnt")->chars.size(), 10u);
    // an extension other than .fnt gives a font without glyphs or pages
    auto other = velm::loadBmFont("bmfont/pixijs/desyrel.xml");
    EXPECT_TRUE(other->chars.empty());
    EXPECT_TRUE(other->pages.empty());
    // Reading the bytes and parsing them directly goes round the extension rule of loadBmFont: the
    // same file that just gave an empty font now yields its 95 glyphs.
    auto bytes = host::readBytes("res://bmfont/pixijs/desyrel.xml");
    ASSERT_TRUE(bytes);
    auto desyrel = velm::readBmFont(*bytes, "res://bmfont/pixijs/desyrel.xml", true);
    EXPECT_EQ(desyrel.chars.size(), 95u);
    EXPECT_EQ(desyrel.kernings.size(), 1816u);
    EXPECT_EQ(desyrel.lineHeight, 87);
}

TEST_F(BmFontFiles, CacheAndMissingFiles) {
    write(
        "f/a.fnt",
        "common lineHeight=10 base=8 pages=1\npage id=0 file=a.png\nchars count=1\nchar id=65 xadvance=20\n");
    write("f/cut.fnt",
          "common lineHeight=10 base=8 pages=1\npage id=0 file=a.png\nchars count=95\nchar id=65\n");
    for (int attempt = 0; attempt < 2; ++attempt) {  // a refused file is not cached
        try {
            velm::loadBmFont("f/cut.fnt");
            ADD_FAILURE() << "a cut font loaded";
        } catch (const velm::Error& e) {
            // Both passes must throw the same text. If the first failure left an entry in the
            // cache, the second call would return it and reach the ADD_FAILURE above. The message
            // also uses the singular for one glyph.
            EXPECT_EQ(std::string(e.what()),
                      "res://f/cut.fnt: holds 1 glyph where its chars line counts 95 (a cut font file)");
        }
    }
    auto a = velm::loadBmFont("f/a.fnt");
    auto b = velm::loadBmFont("res://f/a.fnt", true);
    // Comparing the shared pointers compares addresses, so both calls must return one object. The
    // short path and the full uri lead to the same entry, and the true flag does not cause the
    // text file to be parsed again as XML.
    EXPECT_EQ(a, b);  // one cache for both forms
    EXPECT_EQ(a->chars.at(65).xadvance, 20);
    try {
        velm::loadBmFont("f/none.fnt");
        // FAIL returns from the test at once, unlike ADD_FAILURE, so nothing after it runs if the
        // missing file loads.
        FAIL();
    } catch (const velm::Error& e) {
        EXPECT_EQ(std::string(e.what()), "wrong Font uri");
    }
    try {
        velm::loadBmFont("f/none.fnt", true);
        FAIL();
    } catch (const velm::Error& e) {
        // The second argument also selects the error for a file that cannot be opened: without it
        // the caller gets the general message, with it the full uri.
        EXPECT_EQ(std::string(e.what()), "Cannot open uri res://f/none.fnt");
    }
}

}  // namespace
