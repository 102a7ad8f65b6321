// Textures: loaded lazily by URI or created empty, kept in memory and uploaded by the backend.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "host/geometry.h"
#include "host/image.h"

namespace host {

/// A backend's object for a texture or a program (a GL name); destroyed with its owner.
class BackendHandle {
public:
    virtual ~BackendHandle() = default;
};

/// A texture with premultiplied RGBA pixels kept in memory. One loaded from a URI reads and
/// decodes its file (the resource filter's variant of it) on the first call that needs it
/// (`ready`, `width`, drawing), firing resourceLoaded; its end fires resourceReleased. Changes
/// (clearRect, upload) reach the GPU when the texture is next drawn; flush the renderer
/// before changing a region that drawing still pending in the list uses.
class Texture {
public:
    /// The texture of a URI, shared while anyone holds it; nothing is read yet.
    static std::shared_ptr<Texture> fromUri(std::string_view uri);
    /// A new transparent texture of the given size.
    static std::shared_ptr<Texture> create(int width, int height);
    /// A texture of straight-alpha pixels (premultiplied here).
    static std::shared_ptr<Texture> fromImage(Image image);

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
    void upload(PixelRect rect, const std::uint8_t* rgba, int stride);

    /// The pixels in memory (premultiplied); empty until ready.
    const Image& image() const { return image_; }

    // Backend side: the changed region since the last upload, and the backend's object.
    const PixelRect& dirtyRect() const { return dirty_; }
    void clearDirty() { dirty_ = {}; }
    BackendHandle* handle() const { return handle_.get(); }
    void setHandle(std::unique_ptr<BackendHandle> h) { handle_ = std::move(h); }

private:
    Texture() = default;
    void markDirty(PixelRect r);

    std::string uri_;
    std::string error_;
    double scale_ = 1;
    Image image_;
    PixelRect dirty_;
    bool loaded_ = false;
    std::unique_ptr<BackendHandle> handle_;
};

}  // namespace host
