// Textures: loaded lazily by URI or created empty, kept in memory and uploaded by the backend.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/geometry.h"
#include "host/image.h"

namespace host {

/// A URI texture's file being decoded on a worker thread (texture.cpp).
struct TextureDecodeJob;

/// A backend's object for a texture or a program (a GL name); destroyed with its owner.
class BackendHandle {
public:
    virtual ~BackendHandle() = default;
};

/// How a texture keeps its premultiplied pixels: 4 bytes of RGBA; 3 bytes of RGB, for pixels
/// that are all opaque; 2 bytes of grey and alpha, for pixels whose red, green and blue are
/// equal. Drawing samples each as the RGBA it stands for.
enum class PixelFormat : std::uint8_t { rgba, rgb, greyAlpha };
int bytesPerPixel(PixelFormat format);

/// A texture's pixels: rows from the top, no padding, `bytesPerPixel(format)` bytes each.
struct TexturePixels {
    int width = 0;
    int height = 0;
    PixelFormat format = PixelFormat::rgba;
    std::vector<std::uint8_t> bytes;

    std::size_t rowBytes() const { return std::size_t(width) * std::size_t(bytesPerPixel(format)); }
    std::uint8_t* pixel(int x, int y) {
        return bytes.data() + std::size_t(y) * rowBytes() +
               std::size_t(x) * std::size_t(bytesPerPixel(format));
    }
    const std::uint8_t* pixel(int x, int y) const {
        return bytes.data() + std::size_t(y) * rowBytes() +
               std::size_t(x) * std::size_t(bytesPerPixel(format));
    }
    /// One pixel as the premultiplied RGBA it stands for.
    std::array<std::uint8_t, 4> rgba(int x, int y) const;
};

/// Premultiplied RGBA pixels in the smallest format that holds every one of them exactly.
TexturePixels compactPixels(Image image);

/// A texture with premultiplied pixels kept in memory, in the smallest format that holds them
/// (see PixelFormat), so that opaque pictures and white-on-clear glyphs take less room here
/// and in the backend. One loaded from a URI reads and
/// decodes its file (the resource filter's variant of it) on the first call that needs it
/// (`ready`, `width`, drawing), firing resourceLoaded; when its last holder lets go it fires
/// resourceReleased. A decoded URI texture then stays among the recently released ones
/// (RecentTextures) for a while, so that a screen that asks for it again soon gets it, firing
/// resourceLoaded again, without reading or decoding the file. A new URI texture's file is opened
/// when the texture is made and decoded on a worker thread meanwhile: the call that needs it
/// takes those pixels (waiting for them if need be) when the file is still the one opened, and
/// reads and decodes it itself otherwise, so what it gets and when it fires do not change. Changes
/// (clearRect, upload) reach the GPU when the texture is next drawn; flush the renderer before changing a
/// region that drawing still pending in the list uses.
class Texture {
public:
    /// The texture of a URI, shared while anyone holds it; nothing is read yet.
    static std::shared_ptr<Texture> fromUri(std::string_view uri);
    /// The texture of a URI when someone holds it now, else null; reads and makes nothing.
    static std::shared_ptr<Texture> findHeld(std::string_view uri);
    /// A new transparent texture of the given size that keeps the format (its pixels are
    /// made on the first change or upload): changes are converted to it (grey and alpha keep
    /// the red channel and alpha; RGB has no transparency, so cleared pixels are black).
    static std::shared_ptr<Texture> create(int width, int height, PixelFormat format = PixelFormat::rgba);
    /// A texture of straight-alpha pixels (premultiplied here).
    static std::shared_ptr<Texture> fromImage(Image image);
    /// Bytes of decoded pixels that the URI textures in use (loaded and not released, as the
    /// resource events tell) keep in memory: the part of the heap that their resource figures
    /// count already. Pixels a backend holds are not in it, nor those of recently released ones.
    static std::size_t pixelsInUse();

    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    ~Texture();

    /// Loads now if needed; false when the file cannot be read or decoded (see `error`).
    bool ready();
    /// Pixel size (loads first); 0 for a texture that failed.
    int width();
    int height();
    const std::string& uri() const { return uri_; }
    const std::string& error() const { return error_; }
    /// The scale factor of the variant the resource filter chose (1 without one); known once ready.
    double resourceScale() const { return scale_; }

    /// Makes the rectangle fully transparent.
    void clearRect(PixelRect rect);
    /// Copies premultiplied RGBA pixels into the rectangle; `stride` is bytes per source row.
    /// A texture whose format was chosen for its file's pixels turns RGBA first.
    void upload(PixelRect rect, const std::uint8_t* rgba, int stride);

    /// The pixels in memory (premultiplied); empty until ready, for a URI texture whose pixels
    /// a backend holds (`releasePixels`) until `ensurePixels`, and for a made texture until it
    /// is first changed or drawn.
    const TexturePixels& pixels() const { return pixels_; }
    PixelFormat format() const { return pixels_.format; }
    /// Backend side: a backend that keeps its own copy of a URI texture's pixels lets the memory
    /// copy go (nothing for other textures, or for one changed since it was read); the size stays.
    void releasePixels();
    /// The pixels in memory again (read and decoded anew when they were let go, made transparent
    /// for a made texture); false when the texture has none.
    bool ensurePixels();

    // Backend side: the changed region since the last upload, and the backend's object.
    const PixelRect& dirtyRect() const { return dirty_; }
    void clearDirty() { dirty_ = {}; }
    BackendHandle* handle() const { return handle_.get(); }
    void setHandle(std::unique_ptr<BackendHandle> h) { handle_ = std::move(h); }

private:
    friend class RecentTextures;
    Texture() = default;
    void markDirty(PixelRect r);
    std::optional<TexturePixels> decode(const std::string& fileUri);
    /// Starts decoding the file on a worker thread.
    void startDecoding();
    /// The worker's result for that file, when it decoded the file as it is now: true with the
    /// pixels or the decoder's complaint in `why`; false when the file must be read here.
    bool takeDecoded(const std::string& fileUri, std::optional<TexturePixels>& pixels, std::string& why);
    /// The pixels in memory, in a format that holds any change.
    bool ensureChangeable();
    static std::shared_ptr<Texture> held(Texture* t);

    std::string uri_;
    std::string error_;
    double scale_ = 1;
    TexturePixels pixels_;
    PixelRect dirty_;
    bool loaded_ = false;
    bool fixedFormat_ = false;  // made with a format that changes are converted to
    bool changed_ = false;      // cleared or written to since it was decoded
    bool inUse_ = false;        // resourceLoaded fired and resourceReleased not yet
    std::size_t bytes_ = 0;     // of the decoded pixels, whether in memory or let go
    std::unique_ptr<BackendHandle> handle_;
    std::shared_ptr<TextureDecodeJob> decoding_;
};

/// The URI textures that nobody holds, newest first, up to a budget of decoded bytes: beyond it
/// the longest released end.
class RecentTextures {
public:
    static constexpr std::size_t kDefaultBudget = 16u << 20;

    RecentTextures() = default;
    RecentTextures(const RecentTextures&) = delete;
    RecentTextures& operator=(const RecentTextures&) = delete;
    ~RecentTextures() { setBudget(0); }

    /// Changes the budget, ending what no longer fits; 0 keeps nothing.
    void setBudget(std::size_t bytes);
    std::size_t budget() const { return budget_; }
    /// Decoded bytes kept, and how many textures.
    std::size_t bytes() const { return bytes_; }
    std::size_t size() const { return kept_.size(); }

    /// Keeps a texture that its last holder let go, or ends it when it cannot be kept.
    void retire(Texture* texture);
    /// The kept texture of a URI, taken out of the list; null when there is none.
    Texture* take(std::string_view uri);

private:
    std::list<std::unique_ptr<Texture>> kept_;  // newest first
    std::size_t bytes_ = 0;
    std::size_t budget_ = kDefaultBudget;
};

}  // namespace host
