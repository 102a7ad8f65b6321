// The bitmap-font generator: descriptors read back with the game's reader hold every requested
// character with its pixels on its page; several pages when one is too small.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "atlas.h"
#include "bmgen.h"
#include "velm/gfx/text/bmfont.h"

namespace pack {
namespace {

// An absent file reads as an empty string, which is why the tests on the pack's files check for
// emptiness first.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The order matters: DejaVu comes first and gives the descriptor its face name, and Droid supplies
// the Chinese characters DejaVu lacks. Both must be installed at these paths.
std::vector<std::string> faces() {
    return {slurp("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"),
            slurp("/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf")};
}

// The 95 printable ASCII characters and 14 Chinese ones, 109 in all. None occurs twice, and the
// first test relies on that when it compares the reader's character count with the size of this
// list.
std::vector<char32_t> sample() {
    std::vector<char32_t> chars;
    for (char32_t c = 32; c < 127; ++c) chars.push_back(c);
    for (char32_t c : decodeUtf8("第一关：宠物攻击力【确定】！")) chars.push_back(c);
    return chars;
}

/// Reads the descriptor with the game's reader and checks each character's rectangle and pixels.
void expectAllChars(const BmFontOutput& font, const std::vector<char32_t>& chars) {
    velm::BmFontData data = velm::readBmFont(font.descriptor, "res://ani/bmfont/test.fnt");
    EXPECT_EQ(data.pageCount, int(font.pages.size()));
    // Guards the indexing below. An assertion leaves just this helper, so the calling test goes on
    // with its own checks.
    ASSERT_EQ(data.pages.size(), font.pages.size());
    // The descriptor names its page without a folder, and the reader places it beside the .fnt
    // path it was given.
    EXPECT_EQ(data.pages[0], "res://ani/bmfont/test.png");
    std::vector<Image> pages;
    for (const auto& [file, png] : font.pages) pages.push_back(readPng(png));
    EXPECT_GT(data.lineHeight, 0);
    EXPECT_GT(data.base, 0);
    for (char32_t c : chars) {
        auto it = data.chars.find(std::uint32_t(c));
        ASSERT_NE(it, data.chars.end()) << "U+" << std::hex << unsigned(c);
        const velm::BmGlyph& g = it->second;
        EXPECT_GT(g.xadvance, 0) << unsigned(c);
        // A space has an advance but no ink, so its rectangle and pixels are not looked at.
        if (c == ' ') continue;
        ASSERT_GE(g.page, 0);
        ASSERT_LT(g.page, int(pages.size()));
        const Image& page = pages[std::size_t(g.page)];
        EXPECT_EQ(page.width, data.scaleW);
        ASSERT_LE(g.x + g.width, page.width);
        ASSERT_LE(g.y + g.height, page.height);
        int ink = 0;
        // The top byte of a pixel is its alpha; the pixels more than about half opaque are
        // counted. One is enough to show that the rectangle lies on the drawn glyph and not on
        // blank page.
        for (int y = 0; y < int(g.height); ++y)
            for (int x = 0; x < int(g.width); ++x) ink += (page.at(int(g.x) + x, int(g.y) + y) >> 24) > 128;
        EXPECT_GT(ink, 0) << "U+" << std::hex << unsigned(c) << " has no pixels";
    }
}

TEST(PackFont, EveryRequestedCharacterReadsBackWithItsPixels) {
    BmFontOptions o;
    o.size = 24;
    // The stem has to be "test", as expectAllChars looks for test.png.
    o.pageStem = "test";
    auto chars = sample();
    BmFontOutput font = makeBmFont(faces(), chars, o);
    EXPECT_EQ(font.pages.size(), 1u);
    expectAllChars(font, chars);
    // Repeatable to the byte.
    BmFontOutput again = makeBmFont(faces(), chars, o);
    EXPECT_EQ(font.descriptor, again.descriptor);
    EXPECT_EQ(font.pages, again.pages);
    // DejaVu's pairs among the characters.
    velm::BmFontData data = velm::readBmFont(font.descriptor, "res://ani/bmfont/test.fnt");
    EXPECT_EQ(data.face, "DejaVu Sans");
    // No character was dropped and none was added that had not been asked for.
    EXPECT_EQ(data.chars.size(), chars.size());
}

// A 128 by 128 page holds sixteen squares of 32 by 32, far too few for the 109 characters, so the
// generator must open more pages and each glyph must name the right one.
TEST(PackFont, TooManyCharactersForOnePageGoOnSeveral) {
    BmFontOptions o;
    o.size = 32;
    o.maxPage = 128;
    o.pageStem = "test";
    auto chars = sample();
    BmFontOutput font = makeBmFont(faces(), chars, o);
    ASSERT_GT(font.pages.size(), 1u);
    // The first page has the bare stem and later ones a number counted from 1, so a font of one
    // page needs no suffix.
    EXPECT_EQ(font.pages[0].first, "test.png");
    EXPECT_EQ(font.pages[1].first, "test_1.png");
    expectAllChars(font, chars);
}

TEST(PackFont, ACharacterNoFontHasIsNamed) {
    BmFontOptions o;
    o.pageStem = "test";
    try {
        // With DejaVu alone nothing can draw U+4E2D, and the error must give that code so the text
        // at fault can be found.
        makeBmFont({faces()[0]}, {U'A', U'\u4e2d'}, o);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("U+4E2D"), std::string::npos) << e.what();
    }
    // These are the first two bytes of a three-byte character. Text cut short must be refused;
    // with its last byte, as in the next line, the same character decodes to U+4E2D.
    EXPECT_THROW(decodeUtf8("\xe4\xb8"), std::runtime_error);
    EXPECT_EQ(decodeUtf8("a\xe4\xb8\xad"), (std::vector<char32_t>{U'a', U'\u4e2d'}));
}

TEST(PackFont, ThePacksTextsListCoversItsChineseTexts) {
    std::string texts = slurp(std::string(VELM_SOURCE_DIR) + "/res-src/bmfont/texts.txt");
    ASSERT_FALSE(texts.empty());
    EXPECT_NE(texts.find("第"), std::string::npos);
    EXPECT_NO_THROW(decodeUtf8(texts));
}

}  // namespace
}  // namespace pack

namespace pack {
namespace {

// Checks the fonts of the built pack, so the pack has to be built first. A character missing here
// would be missing from the game's texts.
TEST(PackFont, ThePacksFontsHoldEveryCharacterOfTheGamesTexts) {
    std::vector<char32_t> wanted;
    for (char32_t c = 32; c < 127; ++c) wanted.push_back(c);
    std::istringstream texts(slurp(std::string(VELM_SOURCE_DIR) + "/res-src/bmfont/texts.txt"));
    // Blank lines and lines starting with # are not texts and ask for no characters. getline drops
    // the line break, so that is not asked for either.
    for (std::string line; std::getline(texts, line);)
        if (!line.empty() && line[0] != '#')
            for (char32_t c : decodeUtf8(line)) wanted.push_back(c);
    for (const char* name : {"font_fz24", "font_fz"}) {
        SCOPED_TRACE(name);
        std::string dir = std::string(VELM_BINARY_DIR) + "/src/game/app/res/ani/bmfont/";
        velm::BmFontData font =
            velm::readBmFont(slurp(dir + name + ".fnt"), std::string("res://ani/bmfont/") + name + ".fnt");
        ASSERT_FALSE(font.pages.empty());
        EXPECT_EQ(font.pages[0], std::string("res://ani/bmfont/") + name + ".png");
        // An expectation and not an assertion, so one run lists the missing characters together.
        for (char32_t c : wanted)
            EXPECT_TRUE(font.chars.count(std::uint32_t(c))) << "U+" << std::hex << unsigned(c);
    }
}

}  // namespace
}  // namespace pack
