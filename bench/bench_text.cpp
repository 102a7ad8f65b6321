// Laying out and drawing 2,000 glyphs of mixed Latin and Chinese text through the TrueType atlas.
#include <benchmark/benchmark.h>

#include <string>

#include "host/files.h"
#include "host/renderer.h"
#include "null_backend.h"
#include "velm/gfx/text/ttffont.h"

namespace {

constexpr int kGlyphs = 2000;
// The game's CJK face (fonts-droid-fallback), under /usr/share/fonts.
constexpr const char* kFontUri = "truetype/droid/DroidSansFallbackFull.ttf";

using benchsupport::NullBackend;

// Lines of Latin words and Chinese phrases, with a colour code now and then; 2,000 glyphs in all.
std::string mixedText() {
    const char* pieces[] = {"Level ",
                            "\xE5\x85\xB3\xE5\x8D\xA1",
                            "|cffffcc00",
                            "gold ",
                            "\xE9\x87\x91\xE5\xB8\x81",
                            " x12 ",
                            "\xE5\xAE\xA0\xE7\x89\xA9\xE6\x8A\x80\xE8\x83\xBD",
                            "|cffffffff",
                            "Combo! ",
                            "\xE8\xBF\x9E\xE5\x87\xBB",
                            "\n"};
    std::string text;
    int glyphs = 0;
    for (int i = 0; glyphs < kGlyphs; ++i) {
        std::string p = pieces[i % 11];
        if (p[0] == '|') {
            text += p;
            continue;
        }
        for (std::size_t k = 0; k < p.size() && glyphs < kGlyphs; ++glyphs) {
            std::size_t n = (static_cast<unsigned char>(p[k]) >= 0xE0) ? 3 : 1;
            text += p.substr(k, n);
            k += n;
        }
    }
    return text;
}

std::shared_ptr<velm::ttffont::Font> cjkFont() {
    host::setFileRoots({"/usr/share/fonts", "/tmp"});
    velm::ttffont::FontOptions o;
    o.uri = kFontUri;
    o.pixelWidth = 24;
    return velm::ttffont::Font::new_(o);
}

void draw(const velm::TextRenderer& layout) {
    static NullBackend backend;
    host::Renderer renderer(backend);
    renderer.beginFrame(720, 1280);
    host::DrawContext dc(renderer);
    layout.render(dc, 0, 0);
    renderer.endFrame();
}

void BM_TtfLayout2000Glyphs(benchmark::State& state) {
    auto font = cjkFont();
    std::string text = mixedText();
    for (auto _ : state) benchmark::DoNotOptimize(font->generateRenderer(text, std::nullopt, 700).size());
    state.SetItemsProcessed(state.iterations() * kGlyphs);
}
BENCHMARK(BM_TtfLayout2000Glyphs)->Unit(benchmark::kMicrosecond);

void BM_TtfDraw2000GlyphsWarmAtlas(benchmark::State& state) {
    auto font = cjkFont();
    auto layout = font->generateRenderer(mixedText(), std::nullopt, 700);
    draw(layout);
    state.counters["cells"] = double(font->columns() * font->rows());
    state.counters["distinct"] = double(font->uploadOrder().size());
    state.counters["cellW"] = font->cellSize().w;
    state.counters["cellH"] = font->cellSize().h;
    for (auto _ : state) draw(layout);
    state.SetItemsProcessed(state.iterations() * kGlyphs);
}
BENCHMARK(BM_TtfDraw2000GlyphsWarmAtlas)->Unit(benchmark::kMicrosecond);

void BM_TtfLayoutAndDraw2000Glyphs(benchmark::State& state) {
    auto font = cjkFont();
    std::string text = mixedText();
    draw(font->generateRenderer(text, std::nullopt, 700));
    for (auto _ : state) draw(font->generateRenderer(text, std::nullopt, 700));
    state.SetItemsProcessed(state.iterations() * kGlyphs);
}
BENCHMARK(BM_TtfLayoutAndDraw2000Glyphs)->Unit(benchmark::kMicrosecond);

// A new font each time: every distinct glyph is rasterised into a fresh atlas.
void BM_TtfFirstDrawColdAtlas(benchmark::State& state) {
    std::string text = mixedText();
    // Keeps the face loaded; fonts of another size have atlases of their own, so each new font
    // below starts with an empty one.
    host::setFileRoots({"/usr/share/fonts", "/tmp"});
    velm::ttffont::FontOptions other;
    other.uri = kFontUri;
    other.pixelWidth = 25;
    auto keep = velm::ttffont::Font::new_(other);
    for (auto _ : state) {
        velm::ttffont::FontOptions o;
        o.uri = kFontUri;
        o.pixelWidth = 24;
        auto font = velm::ttffont::Font::new_(o);
        draw(font->generateRenderer(text, std::nullopt, 700));
    }
    state.SetItemsProcessed(state.iterations() * kGlyphs);
}
BENCHMARK(BM_TtfFirstDrawColdAtlas)->Unit(benchmark::kMillisecond);

// An atlas of 128 x 128 pixels holds fewer cells (20 of the face's 25 x 28) than the text has
// distinct glyphs (25), so every draw uploads again in upload order.
void BM_TtfDrawSmallAtlasEvicting(benchmark::State& state) {
    host::setFileRoots({"/usr/share/fonts", "/tmp"});
    velm::ttffont::FontOptions o;
    o.uri = kFontUri;
    o.pixelWidth = 24;
    o.textureWidth = 128;
    o.textureHeight = 128;
    auto font = velm::ttffont::Font::new_(o);
    auto layout = font->generateRenderer(mixedText(), std::nullopt, 700);
    state.counters["cells"] = double(font->columns() * font->rows());
    for (auto _ : state) draw(layout);
    state.SetItemsProcessed(state.iterations() * kGlyphs);
}
BENCHMARK(BM_TtfDrawSmallAtlasEvicting)->Unit(benchmark::kMicrosecond);

}  // namespace
