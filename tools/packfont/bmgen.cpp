// Bitmap fonts rendered with FreeType into packed pages and a text-form descriptor.
#include "bmgen.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>

#include "atlas.h"

namespace pack {
namespace {

// Owns the FreeType handle and every face opened from it, so any throw in makeBmFont still
// releases them. Faces go before the library, because FT_Done_FreeType also destroys the faces
// left in it. The order of faces is the search order for characters.
struct Library {
    FT_Library lib = nullptr;
    std::vector<FT_Face> faces;
    Library() {
        if (FT_Init_FreeType(&lib)) throw std::runtime_error("FreeType did not start");
    }
    ~Library() {
        for (FT_Face f : faces) FT_Done_Face(f);
        FT_Done_FreeType(lib);
    }
};

// Metrics of one char line in the descriptor. Width, height and offsets describe the image with
// its outline; xadvance leaves the outline out.
struct Glyph {
    char32_t id = 0;
    int width = 0, height = 0, xoffset = 0, yoffset = 0, xadvance = 0;
    Image image;  // empty for a glyph without pixels (a space)
};

// One 8-bit channel of an ARGB colour as 0..1: shift 24 is alpha, 16 red, 8 green, 0 blue. A byte
// of 0x80 gives 128/255, about 0.502.
double channel(std::uint32_t argb, int shift) { return double((argb >> shift) & 0xff) / 255; }

/// The glyph's coverage with an outline: the fill over the line colour, premultiplied.
Image outlined(const FT_Bitmap& bm, const BmFontOptions& o) {
    // The image grows by r on all four sides to leave room for the outline: a 10 x 12 bitmap with
    // outline 2 becomes 14 x 16. The fill is copied in at (r, r), and the rows are stepped by
    // pitch because it can differ from the width.
    int r = o.outline, w = int(bm.width) + 2 * r, h = int(bm.rows) + 2 * r;
    std::vector<double> fill(std::size_t(w) * std::size_t(h), 0.0), line(fill.size(), 0.0);
    for (unsigned y = 0; y < bm.rows; ++y)
        for (unsigned x = 0; x < bm.width; ++x)
            fill[std::size_t(int(y) + r) * std::size_t(w) + std::size_t(int(x) + r)] =
                bm.buffer[std::ptrdiff_t(y) * bm.pitch + std::ptrdiff_t(x)] / 255.0;
    // The outline is the fill widened by a disc of radius r with a soft rim.
    std::vector<std::pair<std::pair<int, int>, double>> disc;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            // With r = 2, offset (1,1) is clamped to 1, (2,0) weighs 0.5, (2,1) about 0.26, and
            // (2,2) falls below zero and is left out of the disc.
            double weight = std::clamp(r + 0.5 - std::sqrt(double(dx * dx + dy * dy)), 0.0, 1.0);
            if (weight > 0) disc.push_back({{dx, dy}, weight});
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double m = 0;
            for (const auto& [d, weight] : disc) {
                int sx = x + d.first, sy = y + d.second;
                if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
                // The strongest neighbour wins instead of a sum, so m stays within 0..1 however
                // many covered pixels the disc reaches.
                m = std::max(m, fill[std::size_t(sy) * std::size_t(w) + std::size_t(sx)] * weight);
            }
            line[std::size_t(y) * std::size_t(w) + std::size_t(x)] = m;
        }
    Image im;
    im.width = w, im.height = h;
    im.argb.resize(fill.size());
    double fa = channel(o.fill, 24), la = channel(o.line, 24);
    for (std::size_t i = 0; i < fill.size(); ++i) {
        // The line shows only where the fill lets it through. With opaque colours, f = 0.25 and
        // line = 1 give l = 0.75 and a = 1. Since l is at most 1 - f, alpha cannot pass 255, and
        // no premultiplied colour channel exceeds alpha.
        double f = fill[i] * fa, l = line[i] * la * (1 - f);
        double a = f + l;
        auto c = [&](int shift) {
            return std::uint32_t(
                std::lround((channel(o.fill, shift) * f + channel(o.line, shift) * l) * 255));
        };
        im.argb[i] = std::uint32_t(std::lround(a * 255)) << 24 | c(16) << 16 | c(8) << 8 | c(0);
    }
    return im;
}

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

}  // namespace

std::vector<char32_t> decodeUtf8(const std::string& text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        auto b = static_cast<unsigned char>(text[i]);
        // n counts the continuation bytes after the lead byte, and c starts with the lead byte's
        // payload bits.
        std::size_t n;
        char32_t c;
        if (b < 0x80)
            n = 0, c = b;
        else if ((b >> 5) == 6)
            n = 1, c = b & 0x1f;
        else if ((b >> 4) == 14)
            n = 2, c = b & 0x0f;
        else if ((b >> 3) == 30)
            n = 3, c = b & 0x07;
        else
            throw std::runtime_error("text is not UTF-8 at byte " + std::to_string(i));
        // Byte i + n is the last of the sequence, so a text cut off in mid-character throws here,
        // before the loop below reads past its end.
        if (i + n >= text.size() && n > 0)
            throw std::runtime_error("text is not UTF-8 at byte " + std::to_string(i));
        for (std::size_t k = 1; k <= n; ++k) {
            auto cb = static_cast<unsigned char>(text[i + k]);
            if ((cb >> 6) != 2) throw std::runtime_error("text is not UTF-8 at byte " + std::to_string(i));
            // Each continuation byte adds six bits: C3 A9 starts as 3, then 3 << 6 | 0x29 gives
            // 0xE9.
            c = c << 6 | (cb & 0x3f);
        }
        out.push_back(c);
        i += n + 1;
    }
    return out;
}

BmFontOutput makeBmFont(const std::vector<std::string>& faceBytes, std::vector<char32_t> chars,
                        const BmFontOptions& o) {
    if (faceBytes.empty()) throw std::runtime_error("no font");
    if (o.pageStem.empty()) throw std::runtime_error("no page name");
    Library ft;
    for (const std::string& bytes : faceBytes) {
        FT_Face face;
        // FreeType reads from these bytes without copying them, so faceBytes must outlive ft; as
        // the caller's argument it does.
        if (FT_New_Memory_Face(ft.lib, reinterpret_cast<const FT_Byte*>(bytes.data()), FT_Long(bytes.size()),
                               0, &face))
            throw std::runtime_error("FreeType cannot open a font");
        // Stored before sizing, so that a face that cannot be sized is still released by Library.
        ft.faces.push_back(face);
        if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(o.size))) throw std::runtime_error("font cannot be sized");
    }
    std::sort(chars.begin(), chars.end());
    // unique drops only adjacent duplicates, hence the sort before it. Each character then has one
    // char line and one frame name, in ascending order.
    chars.erase(std::unique(chars.begin(), chars.end()), chars.end());
    FT_Face first = ft.faces[0];
    // FreeType metrics count 64 units to the pixel: an ascender of 1216 is 19 pixels, and outline
    // 2 makes base 21. Only the first face sets base and line height, so glyphs taken from the
    // other faces share its baseline.
    int base = int(std::lround(first->size->metrics.ascender / 64.0)) + o.outline;
    int lineHeight = int(std::lround(first->size->metrics.height / 64.0)) + 2 * o.outline;

    std::vector<Glyph> glyphs;
    std::vector<SheetFrameInput> frames;
    for (char32_t c : chars) {
        FT_Face face = nullptr;
        FT_UInt index = 0;
        // Index 0 means the face lacks the character, so the first face that has it supplies the
        // glyph. A character found in no face stops the whole font.
        for (FT_Face f : ft.faces)
            if ((index = FT_Get_Char_Index(f, FT_ULong(c))) != 0) {
                face = f;
                break;
            }
        if (!face)
            throw std::runtime_error("no font has the character U+" + [&] {
                char buf[16];
                std::snprintf(buf, sizeof buf, "%04X", unsigned(c));
                return std::string(buf);
            }());
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER))
            throw std::runtime_error("cannot render U+" + std::to_string(unsigned(c)));
        // The slot belongs to the face and is overwritten by its next FT_Load_Glyph, so everything
        // needed is copied out in this pass.
        const FT_GlyphSlot slot = face->glyph;
        Glyph g;
        g.id = c;
        g.xadvance = int(std::lround(slot->advance.x / 64.0));
        if (slot->bitmap.width > 0 && slot->bitmap.rows > 0) {
            g.image = outlined(slot->bitmap, o);
            g.width = g.image.width, g.height = g.image.height;
            g.xoffset = slot->bitmap_left - o.outline;
            // Distance from the top of the line to the top of the outlined image: base 21,
            // bitmap_top 14 and outline 2 give 5.
            g.yoffset = base - slot->bitmap_top - o.outline;
            // The decimal code is the frame's name and the key looked up again when the char lines
            // are written; both must be formed alike.
            frames.push_back({std::to_string(unsigned(c)), g.image});
        }
        glyphs.push_back(std::move(g));
    }

    SheetOptions so;
    // Trimming or turning a frame would invalidate the sizes and offsets measured above, and the
    // char lines written below record neither.
    so.trim = false;
    so.rotate = false;
    so.padding = 1;
    so.maxSize = o.maxPage;
    std::vector<Atlas> pages = frames.empty() ? std::vector<Atlas>{} : packPages(std::move(frames), so);
    // Text made only of spaces yields no frames. A transparent 16 x 16 page (256 pixels) stands
    // in, because the common line reads pages[0].
    if (pages.empty()) {
        Atlas blank;
        blank.texture.width = blank.texture.height = 16;
        blank.texture.argb.assign(256, 0);
        pages.push_back(std::move(blank));
    }
    struct Place {
        int page, x, y;
    };
    // Packing may reorder the frames, so positions are found by name and not by index.
    std::map<std::string, Place> where;
    for (std::size_t p = 0; p < pages.size(); ++p)
        for (const PackedFrame& f : pages[p].frames) where[f.name] = {int(p), f.x, f.y};

    BmFontOutput out;
    std::string family = first->family_name ? first->family_name : "";
    std::string& d = out.descriptor;
    d += "info face=" + quoted(family) + " size=" + std::to_string(o.size) +
         " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=1,1 "
         "outline=" +
         std::to_string(o.outline) + "\n";
    d += "common lineHeight=" + std::to_string(lineHeight) + " base=" + std::to_string(base) +
         " scaleW=" + std::to_string(pages[0].texture.width) +
         " scaleH=" + std::to_string(pages[0].texture.height) + " pages=" + std::to_string(pages.size()) +
         " packed=0 alphaChnl=0 redChnl=0 greenChnl=0 blueChnl=0\n";
    for (std::size_t p = 0; p < pages.size(); ++p) {
        // The first page has no number: stem "ui" gives ui.png, ui_1.png, ui_2.png.
        std::string file = o.pageStem + (p == 0 ? "" : "_" + std::to_string(p)) + ".png";
        d += "page id=" + std::to_string(p) + " file=" + quoted(file) + "\n";
        out.pages.push_back({file, writePng(pages[p].texture)});
    }
    d += "chars count=" + std::to_string(glyphs.size()) + "\n";
    for (const Glyph& g : glyphs) {
        // A glyph without pixels has no frame and keeps page 0 at 0,0 with zero size; its xadvance
        // still moves the pen.
        Place at{0, 0, 0};
        if (auto it = where.find(std::to_string(unsigned(g.id))); it != where.end()) at = it->second;
        d += "char id=" + std::to_string(unsigned(g.id)) + " x=" + std::to_string(at.x) +
             " y=" + std::to_string(at.y) + " width=" + std::to_string(g.width) +
             " height=" + std::to_string(g.height) + " xoffset=" + std::to_string(g.xoffset) +
             " yoffset=" + std::to_string(g.yoffset) + " xadvance=" + std::to_string(g.xadvance) +
             " page=" + std::to_string(at.page) + " chnl=15\n";
    }
    std::vector<std::string> kernings;
    // Kerning comes from the first face alone. It is searched first, so each character in own was
    // also rendered from it.
    if (FT_HAS_KERNING(first)) {
        std::vector<std::pair<char32_t, FT_UInt>> own;
        for (char32_t c : chars)
            if (FT_UInt i = FT_Get_Char_Index(first, FT_ULong(c))) own.push_back({c, i});
        // Order matters in a pair and a character can pair with itself, so 100 characters mean
        // 10,000 lookups.
        for (const auto& [a, ia] : own)
            for (const auto& [b, ib] : own) {
                FT_Vector k;
                if (FT_Get_Kerning(first, ia, ib, FT_KERNING_DEFAULT, &k) || k.x == 0) continue;
                // Also in 64ths of a pixel: k.x = -128 moves the second glyph 2 pixels closer.
                // Amounts that round to zero are dropped.
                long amount = std::lround(k.x / 64.0);
                if (amount == 0) continue;
                kernings.push_back("kerning first=" + std::to_string(unsigned(a)) + " second=" +
                                   std::to_string(unsigned(b)) + " amount=" + std::to_string(amount) + "\n");
            }
    }
    // The count precedes the lines it counts, which is why they are collected first.
    d += "kernings count=" + std::to_string(kernings.size()) + "\n";
    for (const auto& k : kernings) d += k;
    return out;
}

}  // namespace pack
