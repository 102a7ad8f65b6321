// TrueType fonts: glyphs rasterised on demand into one atlas texture per font, wrapping and colour codes.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/glyphs.h"
#include "host/texture.h"
#include "velm/gfx/text/font.h"

namespace velm::ttffont {

/// The construction record. At least one pixel size is needed; the other defaults to it.
struct FontOptions {
    std::string uri;
    std::optional<int> pixelWidth;
    std::optional<int> pixelHeight;
    int textureWidth = 1024;
    int textureHeight = 1024;
    int paddingx = 0;  // added to the cell width
    int paddingy = 0;  // added to the cell height
};

/// One code point ever asked for, kept for the font's life.
struct CharInfo {
    char32_t codePoint = 0;
    host::GlyphMetrics metrics;
    bool inAtlas = false;
    int x = 0, y = 0;                       // atlas position while in the atlas
    int width = 0, height = 0;              // rendered size
    std::list<CharInfo*>::iterator upload;  // place in the upload list while in the atlas
};

/// A TrueType font. The atlas is a grid of equal cells sized from the face's bounding box; glyphs
/// fill it row by row, and once it is full the glyph uploaded longest ago gives up its cell
/// (drawing a glyph that is already in the atlas does not renew it). Fonts of one face, pixel
/// size and atlas shape share one atlas with its glyph records, so that the labels of a screen in
/// one face and size rasterise each glyph once and hold one texture between them; each font
/// keeps its own options and lays out its own texts.
class Font final : public FontRenderer, public std::enable_shared_from_this<Font> {
public:
    /// Raises "Argument uri is empty", "Pixel size not given.", or the face loader's message.
    static std::shared_ptr<Font> new_(const FontOptions& options);
    /// A font over a face already loaded (`options.uri` is then not used).
    static std::shared_ptr<Font> withFace(std::shared_ptr<host::GlyphFace> face, const FontOptions& options);

    /// Line height, ascender and descender at the font's pixel size (computed once).
    host::FaceLineMetrics getLineHeight();
    /// The glyph record of a code point (metrics fetched once).
    CharInfo& getCharInfo(char32_t codePoint);
    /// Puts the glyph in the atlas when needed and draws it at the current origin.
    void renderChar(CharInfo& info, host::DrawContext& dc);
    /// Puts the glyph in the atlas without drawing it; `dc`, when given, is flushed before a cell is reused.
    void cacheChar(char32_t codePoint, host::DrawContext* dc = nullptr);

    /// Draws with the text's top-left corner at the current origin (the position is not used).
    /// Raises the colour reader's error for a colour code that is not a colour.
    TextRenderer generateRenderer(std::string_view text, std::optional<double> lineHeight = std::nullopt,
                                  std::optional<double> maxWidth = std::nullopt) override;

    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    const std::shared_ptr<host::Texture>& atlas() const;
    /// Cell width and height (computed on first need).
    host::PixelRect cellSize();
    /// Columns and rows of the atlas grid.
    int columns();
    int rows();
    /// Code points in the atlas, newest first.
    std::vector<char32_t> uploadOrder() const;

private:
    struct SharedFace;
    struct Atlas;
    Font() = default;
    void sizeFace();
    void ensureGrid();
    void ensureInAtlas(CharInfo& info, host::DrawContext* dc);

    std::shared_ptr<SharedFace> face_;
    int pixelWidth_ = 0, pixelHeight_ = 0;
    int textureWidth_ = 1024, textureHeight_ = 1024;
    int paddingx_ = 0, paddingy_ = 0;
    std::optional<host::FaceLineMetrics> lineMetrics_;
    std::shared_ptr<Atlas> atlas_;  // shared with the fonts of the same face, size and atlas shape
};

/// Columns and rows of an atlas of the given size for a cell size (0 when a cell does not fit).
host::PixelRect atlasGrid(int textureWidth, int textureHeight, int cellWidth, int cellHeight);

}  // namespace velm::ttffont
