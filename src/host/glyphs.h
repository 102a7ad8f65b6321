// The TrueType glyph rasteriser: faces loaded by URI, line and glyph metrics, glyphs rendered into textures.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/geometry.h"
#include "host/texture.h"

namespace host {

/// Line metrics at the face's current pixel size, in pixels; the descender is negative.
struct FaceLineMetrics {
    double lineHeight = 0;
    double ascender = 0;
    double descender = 0;
};

/// The face's bounding box of all glyphs and its EM size, in font units (y up).
struct FaceBounds {
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    double emSize = 0;
};

/// A glyph's metrics at the face's current pixel size, in pixels: bearing x from the pen to the
/// glyph's left edge, bearing y from the base line up to its top, horizontal advance.
struct GlyphMetrics {
    double bearingX = 0;
    double bearingY = 0;
    double advance = 0;
};

/// A TrueType (or OpenType) face. The pixel size is the face's state: metrics and rendering use
/// the size set last.
class GlyphFace {
public:
    virtual ~GlyphFace() = default;
    virtual void setPixelSize(int width, int height) = 0;
    virtual FaceLineMetrics lineMetrics() const = 0;
    virtual FaceBounds bounds() const = 0;
    /// Metrics of the glyph mapped to a code point (the face's missing glyph when none is).
    virtual GlyphMetrics glyphMetrics(char32_t codePoint) = 0;
    /// Renders the glyph as white coverage into `texture` with its top-left corner at the
    /// corner of `cell`, cut to the cell; returns the rendered width and height in pixels.
    virtual PixelRect renderGlyph(char32_t codePoint, Texture& texture, PixelRect cell) = 0;
};

/// Loads the face at `uri` (the first face of a collection); nothing, with `error` set, when the file
/// cannot be read or is no font.
std::shared_ptr<GlyphFace> loadGlyphFace(std::string_view uri, std::string* error = nullptr);

}  // namespace host
