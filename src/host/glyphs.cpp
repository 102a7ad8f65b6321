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

// Loads scalable font faces through FreeType and turns their glyphs into premultiplied white
// pixels in a texture. One library instance serves the faces; loadGlyphFace opens the file, wraps
// it in a face object and hands that out only once open has succeeded, so the other methods use
// face_ unchecked. FreeType calls readStream for bytes as it needs them. Metrics and rendering
// share the face's current size and its glyph slot, which the next load overwrites.
FT_Library library() {
    // The initialiser runs once, so a failed start is remembered as null and not tried again.
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) return FT_Library(nullptr);
        return l;
    }();
    return lib;
}

// FreeType reads the face's tables and glyphs from the open file as it needs them, so a large
// face (the Chinese one is 4 MB) is not held in memory.
unsigned long readStream(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
    if (count == 0) return offset <= stream->size ? 0 : 1;  // a seek: anything but 0 is an error
    return static_cast<const ReadOnlyFile*>(stream->descriptor.pointer)->readAt(offset, buffer, count);
}

class FreeTypeFace final : public GlyphFace {
public:
    explicit FreeTypeFace(std::unique_ptr<ReadOnlyFile> file) : file_(std::move(file)) {}
    ~FreeTypeFace() override {
        // The members are still alive here, so FreeType can close the face while stream_ and file_
        // exist.
        if (face_) FT_Done_Face(face_);
    }

    /// Opens the face over the file this object keeps open; an error text on failure.
    std::optional<std::string> open(FT_Library lib, std::string_view uri) {
        stream_.size = static_cast<unsigned long>(file_->size());
        stream_.descriptor.pointer = file_.get();
        stream_.read = readStream;
        FT_Open_Args args{};
        args.flags = FT_OPEN_STREAM;
        // FreeType keeps this address, so the object must stay where it is while the face is open.
        args.stream = &stream_;
        if (FT_Open_Face(lib, &args, 0, &face_) != 0) {
            face_ = nullptr;
            return std::string(uri) + ": not a font file";
        }
        if (!FT_IS_SCALABLE(face_) || face_->units_per_EM == 0)
            return std::string(uri) + ": not a scalable font";
        return std::nullopt;
    }

    void setPixelSize(int width, int height) override {
        // The clamp to 1 keeps a negative size from turning into a huge unsigned one.
        FT_Set_Pixel_Sizes(face_, static_cast<FT_UInt>(std::max(width, 1)),
                           static_cast<FT_UInt>(std::max(height, 1)));
    }

    FaceLineMetrics lineMetrics() const override {
        const FT_Size_Metrics& m = face_->size->metrics;
        // FreeType gives these in 64ths of a pixel: 832 becomes 13.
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
        // A blank glyph such as a space has an empty bitmap: nothing is uploaded and the returned
        // size is zero.
        if (w <= 0 || h <= 0 || bm.pixel_mode != FT_PIXEL_MODE_GRAY) return {cell.x, cell.y, 0, 0};
        // Coverage becomes premultiplied white, so the glyph takes the drawing colour.
        pixels_.assign(std::size_t(w) * h * 4, 0);
        for (int y = 0; y < h; ++y) {
            // Rows are stepped by the pitch, which can be wider than the glyph.
            const unsigned char* row = bm.buffer + std::ptrdiff_t(y) * bm.pitch;
            // Coverage 128 gives the bytes 128, 128, 128, 128: half-transparent white.
            for (int x = 0; x < w; ++x) std::memset(&pixels_[(std::size_t(y) * w + x) * 4], row[x], 4);
        }
        texture.upload({cell.x, cell.y, w, h}, pixels_.data(), w * 4);
        return {cell.x, cell.y, w, h};
    }

private:
    std::unique_ptr<ReadOnlyFile> file_;  // read through stream_ for the face's life
    FT_StreamRec stream_{};
    FT_Face face_ = nullptr;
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
    auto file = openReadOnly(uri);
    if (!file) return fail("Cannot open uri " + std::string(uri));
    auto face = std::make_shared<FreeTypeFace>(std::move(file));
    // On failure the last reference goes, which closes the face and the file.
    if (auto err = face->open(lib, uri)) return fail(*err);
    return face;
}

}  // namespace host
