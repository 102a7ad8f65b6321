// The font renderer interface that every text is drawn through, and the bitmap font over BMFont data.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/geometry.h"
#include "host/renderer.h"
#include "host/texture.h"
#include "velm/gfx/text/bmfont.h"

namespace velm {

/// A text laid out once. `render` draws it with its top-left corner at (x, y) of the current
/// space (a font may ignore the position and draw at the origin); `size` gives width and height.
/// Coordinates grow to the right and downwards.
struct TextRenderer {
    std::function<void(host::DrawContext& dc, double x, double y)> render;
    std::function<host::Vec2()> size;
};

/// Anything that lays out texts: the bitmap font and the TrueType font.
class FontRenderer {
public:
    virtual ~FontRenderer() = default;
    /// `lineHeight` replaces the font's own; `maxWidth` is a wrap width (only the TrueType font
    /// honours it).
    virtual TextRenderer generateRenderer(std::string_view text,
                                          std::optional<double> lineHeight = std::nullopt,
                                          std::optional<double> maxWidth = std::nullopt) = 0;
};

/// A bitmap font. Drawing metrics are the descriptor's divided by `scale`; texture rectangles stay
/// in texture pixels. Kerning pairs of the descriptor are not applied.
class Font final : public FontRenderer, public std::enable_shared_from_this<Font> {
public:
    /// One character (immutable once the font is made).
    struct Glyph {
        int page = 0;        // page number from 1; 0 for a page the descriptor never declared
        host::Rect texture;  // texture pixels
        host::Rect rect;     // relative to the pen, scaled units
        double advance = 0;  // scaled units
    };

    /// The descriptor at `uri` (absolute against "res://") from the descriptor cache, at the
    /// resource filter's scale for it. Raises "wrong Font uri" for a text-form file that cannot be
    /// opened. A URI whose extension is not ".fnt" gives a font without glyphs or pages.
    static std::shared_ptr<Font> newWithUri(std::string_view uri);
    /// The same, reading the descriptor as XML from the start.
    static std::shared_ptr<Font> newWithXml(std::string_view uri);
    /// A font from loaded descriptor data at a scale.
    static std::shared_ptr<Font> new_(std::shared_ptr<const BmFontData> data, double scale = 1);

    TextRenderer generateRenderer(std::string_view text, std::optional<double> lineHeight = std::nullopt,
                                  std::optional<double> maxWidth = std::nullopt) override;

    /// Page textures; page id p of the descriptor is entry p (page number p + 1); null where none was named.
    const std::vector<std::shared_ptr<host::Texture>>& pages() const { return glyphs_->pages; }
    const std::map<char32_t, Glyph>& chars() const { return glyphs_->chars; }
    double lineHeight() const { return lineHeight_; }
    double base() const { return base_; }
    int pageCount() const { return pageCount_; }
    double scale() const { return scale_; }
    const std::shared_ptr<const BmFontData>& data() const { return data_; }

private:
    Font() = default;
    std::shared_ptr<const BmFontData> data_;
    /// The page textures and glyph table of one descriptor at one scale, shared by its fonts.
    struct Glyphs {
        std::vector<std::shared_ptr<host::Texture>> pages;
        std::map<char32_t, Glyph> chars;
    };
    static std::shared_ptr<const Glyphs> glyphsOf(const std::shared_ptr<const BmFontData>& data,
                                                  double scale);
    std::shared_ptr<const Glyphs> glyphs_;
    double lineHeight_ = 0;
    double base_ = 0;
    int pageCount_ = 0;
    double scale_ = 1;
};

}  // namespace velm
