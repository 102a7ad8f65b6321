// Bitmap fonts rendered with FreeType: glyph images with an outline, packed into pages, and the
// text-form descriptor (info, common, page, chars, char, kernings) that the game's reader reads.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace pack {

struct BmFontOptions {
    int size = 24;                                       // pixel size of the em
    int outline = 2;                                     // outline width in pixels around every glyph
    std::uint32_t fill = 0xffffffff, line = 0xff3b3350;  // ARGB, not premultiplied
    int maxPage = 1024;                                  // largest page side
    std::string pageStem;  // page files: STEM.png, then STEM_1.png, STEM_2.png ...
};

struct BmFontOutput {
    std::string descriptor;                                  // the .fnt text
    std::vector<std::pair<std::string, std::string>> pages;  // file name, PNG bytes
};

/// Renders `chars` (code points, any order, repeats allowed) from the first of `faces` (TrueType
/// files' bytes) that has each one. The first face gives the face name, line height and base;
/// kernings are its pairs among the characters. Throws std::runtime_error naming a character no
/// face has, or a face FreeType cannot open.
BmFontOutput makeBmFont(const std::vector<std::string>& faces, std::vector<char32_t> chars,
                        const BmFontOptions& options);

/// The code points of UTF-8 text; throws std::runtime_error on bytes that are no UTF-8.
std::vector<char32_t> decodeUtf8(const std::string& text);

}  // namespace pack
