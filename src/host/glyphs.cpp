// FreeType behind the glyph rasteriser interface.
#include "host/glyphs.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "host/files.h"

namespace host {

namespace {

FT_Library library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) return FT_Library(nullptr);
        return l;
    }();
    return lib;
}

class FreeTypeFace final : public GlyphFace {
public:
    explicit FreeTypeFace(std::string bytes) : bytes_(std::move(bytes)) {}
    ~FreeTypeFace() override {
        if (face_) FT_Done_Face(face_);
    }

    /// Opens the face over the bytes this object keeps; an error text on failure.
    std::optional<std::string> open(FT_Library lib, std::string_view uri) {
        if (FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte*>(bytes_.data()), FT_Long(bytes_.size()),
                               0, &face_) != 0) {
            face_ = nullptr;
            return std::string(uri) + ": not a font file";
        }
        if (!FT_IS_SCALABLE(face_) || face_->units_per_EM == 0)
            return std::string(uri) + ": not a scalable font";
        return std::nullopt;
    }

    void setPixelSize(int width, int height) override {
        FT_Set_Pixel_Sizes(face_, static_cast<FT_UInt>(std::max(width, 1)),
                           static_cast<FT_UInt>(std::max(height, 1)));
    }

    FaceLineMetrics lineMetrics() const override {
        const FT_Size_Metrics& m = face_->size->metrics;
        return {m.height / 64.0, m.ascender / 64.0, m.descender / 64.0};
    }

    FaceBounds bounds() const override {
        const FT_BBox& b = face_->bbox;
        return {double(b.xMin), double(b.yMin), double(b.xMax), double(b.yMax), double(face_->units_per_EM)};
    }

    GlyphMetrics glyphMetrics(char32_t codePoint) override {
        if (FT_Load_Char(face_, codePoint, FT_LOAD_DEFAULT) != 0) return {};
        const FT_Glyph_Metrics& m = face_->glyph->metrics;
        return {m.horiBearingX / 64.0, m.horiBearingY / 64.0, m.horiAdvance / 64.0};
    }

    PixelRect renderGlyph(char32_t codePoint, Texture& texture, PixelRect cell) override {
        if (FT_Load_Char(face_, codePoint, FT_LOAD_RENDER) != 0) return {cell.x, cell.y, 0, 0};
        const FT_Bitmap& bm = face_->glyph->bitmap;
        int w = std::min(int(bm.width), cell.w);
        int h = std::min(int(bm.rows), cell.h);
        if (w <= 0 || h <= 0 || bm.pixel_mode != FT_PIXEL_MODE_GRAY) return {cell.x, cell.y, 0, 0};
        // Coverage becomes premultiplied white, so the glyph takes the drawing colour.
        pixels_.assign(std::size_t(w) * h * 4, 0);
        for (int y = 0; y < h; ++y) {
            const unsigned char* row = bm.buffer + std::ptrdiff_t(y) * bm.pitch;
            for (int x = 0; x < w; ++x) std::memset(&pixels_[(std::size_t(y) * w + x) * 4], row[x], 4);
        }
        texture.upload({cell.x, cell.y, w, h}, pixels_.data(), w * 4);
        return {cell.x, cell.y, w, h};
    }

private:
    std::string bytes_;  // FreeType reads the face from this memory for the face's life
    FT_Face face_;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace

std::shared_ptr<GlyphFace> loadGlyphFace(std::string_view uri, std::string* error) {
    auto fail = [&](std::string message) -> std::shared_ptr<GlyphFace> {
        if (error) *error = std::move(message);
        return nullptr;
    };
    FT_Library lib = library();
    if (!lib) return fail("FreeType could not start");
    auto bytes = readBytes(uri);
    if (!bytes) return fail("Cannot open uri " + std::string(uri));
    auto face = std::make_shared<FreeTypeFace>(std::move(*bytes));
    if (auto err = face->open(lib, uri)) return fail(*err);
    return face;
}

}  // namespace host
