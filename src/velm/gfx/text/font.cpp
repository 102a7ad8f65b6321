// The bitmap font: glyphs from descriptor data, layout into steps, one drawing pass per page.
#include "velm/gfx/text/font.h"

#include <algorithm>

#include "velm/gfx/resource.h"
#include "velm/runtime/stdlib_ex.h"
#include "velm/runtime/value.h"

namespace velm {

namespace {

std::shared_ptr<Font> fromUri(std::string_view uri, bool xml) {
    std::string abs = gfx::absoluteUri(uri);
    auto data = loadBmFont(abs, xml);
    // The cached metrics keep the scale of the descriptor's first load.
    return Font::new_(data, data->scale);
}

// One step of a laid-out text: a glyph, or a line break.
struct Step {
    const Font::Glyph* glyph = nullptr;
};

}  // namespace

std::shared_ptr<Font> Font::newWithUri(std::string_view uri) { return fromUri(uri, false); }

std::shared_ptr<Font> Font::newWithXml(std::string_view uri) { return fromUri(uri, true); }

std::shared_ptr<const Font::Glyphs> Font::glyphsOf(const std::shared_ptr<const BmFontData>& data,
                                                   double scale) {
    // Every label makes a font of its own; the fonts of one descriptor at one scale share the
    // table built from it while any of them lives (a descriptor can hold thousands of glyphs).
    static std::map<std::pair<const BmFontData*, double>, std::weak_ptr<const Glyphs>> built;
    std::erase_if(built, [](const auto& e) { return e.second.expired(); });
    std::weak_ptr<const Glyphs>& slot = built[{data.get(), scale}];
    if (auto live = slot.lock()) return live;
    auto glyphs = std::make_shared<Glyphs>();
    for (const std::string& uri : data->pages)
        glyphs->pages.push_back(uri.empty() ? nullptr : host::Texture::fromUri(uri));
    for (const auto& [id, g] : data->chars) {
        Glyph glyph;
        bool declared = g.page >= 0 && std::size_t(g.page) < glyphs->pages.size() && glyphs->pages[g.page];
        glyph.page = declared ? g.page + 1 : 0;
        glyph.texture = {g.x, g.y, g.x + g.width, g.y + g.height};
        glyph.rect = {g.xoffset / scale, g.yoffset / scale, (g.xoffset + g.width) / scale,
                      (g.yoffset + g.height) / scale};
        glyph.advance = g.xadvance / scale;
        glyphs->chars[char32_t(id)] = glyph;
    }
    slot = glyphs;
    return glyphs;
}

std::shared_ptr<Font> Font::new_(std::shared_ptr<const BmFontData> data, double scale) {
    std::shared_ptr<Font> f(new Font());
    if (!(scale > 0)) scale = 1;
    f->scale_ = scale;
    if (!data) data = std::make_shared<BmFontData>();
    f->data_ = data;
    f->lineHeight_ = data->lineHeight / scale;
    f->base_ = data->base / scale;
    f->pageCount_ = data->pageCount;
    f->glyphs_ = glyphsOf(data, scale);
    return f;
}

TextRenderer Font::generateRenderer(std::string_view text, std::optional<double> lineHeight,
                                    std::optional<double> /*maxWidth*/) {
    double lh = lineHeight.value_or(lineHeight_);
    bool warn = !getGlobal("IGNORE_FONT_CHAR_WARNING").truthy();
    auto steps = std::make_shared<std::vector<Step>>();
    for (char32_t cp : utf8_2_unicode(text)) {
        auto it = glyphs_->chars.find(cp);
        if (it != glyphs_->chars.end())
            steps->push_back({&it->second});
        else if (cp == 10)
            steps->push_back({nullptr});
        else if (warn)
            warning("Font don't have charactor: " + std::to_string(std::uint32_t(cp)));
    }
    // The steps point into this font's glyph map, so the renderer keeps the font alive.
    std::shared_ptr<Font> self = shared_from_this();
    TextRenderer r;
    r.render = [self, steps, lh](host::DrawContext& dc, double x0, double y0) {
        int passes = std::max(self->pageCount_, 1);
        for (int p = 1; p <= passes; ++p) {
            const auto& pages = self->glyphs_->pages;
            if (std::size_t(p) > pages.size() || !pages[p - 1]) continue;
            const auto& texture = pages[p - 1];
            if (!texture->ready()) continue;
            double x = x0, y = y0;
            for (const Step& s : *steps) {
                if (!s.glyph) {
                    x = x0, y += lh;
                    continue;
                }
                const Glyph& g = *s.glyph;
                if (g.page == p)
                    dc.texturedRect(texture, {x + g.rect.l, y + g.rect.t, x + g.rect.r, y + g.rect.b},
                                    g.texture);
                x += g.advance;
            }
        }
    };
    r.size = [steps, lh]() {
        double x = 0, y = 0, w = 0;
        for (const Step& s : *steps) {
            if (s.glyph)
                x += s.glyph->advance;
            else
                x = 0, y += lh;
            w = std::max(w, x);
        }
        return host::Vec2{w, y + lh};
    };
    return r;
}

}  // namespace velm
