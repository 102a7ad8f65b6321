// Fuzz target: text layout and drawing of the TrueType font (colour codes, bars, wrapping, a full
// atlas) and of the bitmap font, over arbitrary UTF-8.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "host/renderer.h"
#include "velm/gfx/text/font.h"
#include "velm/gfx/text/ttffont.h"
#include "velm/runtime/stdlib_ex.h"
#include "velm/runtime/value.h"

namespace {

// Glyphs of 16 x 16 cells advancing by their code point modulo 40, so wrapping varies.
struct Face final : host::GlyphFace {
    void setPixelSize(int, int) override {}
    host::FaceLineMetrics lineMetrics() const override { return {20, 15, -5}; }
    host::FaceBounds bounds() const override { return {0, 0, 1000, 1000, 1000}; }
    // For example 'a' (97) advances by 17, while '(' (40) advances by 0, so zero-width glyphs
    // occur as well.
    host::GlyphMetrics glyphMetrics(char32_t cp) override { return {0, 15, double(cp % 40)}; }
    host::PixelRect renderGlyph(char32_t, host::Texture& t, host::PixelRect cell) override {
        t.clearRect(cell);
        return {cell.x, cell.y, cell.w, cell.h};
    }
};

// Discards all drawing, so the renderer runs without a graphics device.
struct NullBackend final : host::RenderBackend {
    void beginFrame(int, int) override {}
    void clear(host::Color) override {}
    void render(const host::DrawList&) override {}
    void endFrame() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built once and kept for the whole process, so the atlas still holds glyphs from earlier
    // inputs, and what gets evicted can depend on them.
    static auto ttf = [] {
        velm::ttffont::FontOptions o;
        o.pixelWidth = 16;
        o.textureWidth = 48;  // nine cells: most texts evict
        o.textureHeight = 48;
        return velm::ttffont::Font::withFace(std::make_shared<Face>(), o);
    }();
    static auto bitmap = [] {
        velm::setGlobal("IGNORE_FONT_CHAR_WARNING", true);
        // Only 'a' (97) and the line feed (10) have glyphs here, and the line feed names page 3
        // although a single page is declared.
        auto d = std::make_shared<velm::BmFontData>(
            velm::readBmFont("common lineHeight=10 pages=1\npage id=0 file=p.png\nchars count=2\nchar id=97 "
                             "width=4 height=4 xadvance=5\n"
                             "char id=10 width=1 height=1 xadvance=1 page=3\n",
                             "res://fuzz/f.fnt"));
        return velm::Font::new_(d, 2);
    }();
    if (size == 0) return 0;
    std::optional<double> maxWidth;
    // Bit 0 turns the width limit on and the other seven bits give it, from 0 to 127: a first byte
    // of 65 limits lines to 32, 1 limits them to 0, and 64 sets no limit.
    if (data[0] & 1) maxWidth = double(data[0] >> 1);
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    static NullBackend backend;
    host::Renderer renderer(backend);
    renderer.beginFrame(64, 64);
    host::DrawContext dc(renderer);
    try {
        auto layout = ttf->generateRenderer(text, std::nullopt, maxWidth);
        layout.size();
        layout.render(dc, 0, 0);
    } catch (const velm::Error&) {
    }
    // This part stands outside the try block, so a velm::Error from the bitmap font ends the run
    // as a failure, whereas the TrueType layout above may raise one.
    auto layout = bitmap->generateRenderer(text);
    layout.size();
    layout.render(dc, 0, 0);
    renderer.endFrame();
    return 0;
}
