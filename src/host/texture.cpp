// Textures: the weak cache by URI, lazy loading and changes kept for the next upload.
#include "host/texture.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "host/console.h"
#include "host/context.h"
#include "host/files.h"
#include "host/resources.h"

namespace host {

namespace {
std::map<std::string, std::weak_ptr<Texture>, std::less<>>& cache() { return context().textures; }
}  // namespace

std::shared_ptr<Texture> Texture::fromUri(std::string_view uri) {
    auto& c = cache();
    auto it = c.find(uri);
    if (it != c.end()) {
        if (auto t = it->second.lock()) return t;
    }
    std::shared_ptr<Texture> t(new Texture());
    t->uri_ = std::string(uri);
    c[t->uri_] = t;
    return t;
}

std::shared_ptr<Texture> Texture::create(int width, int height) {
    std::shared_ptr<Texture> t(new Texture());
    t->image_ = Image(std::max(width, 0), std::max(height, 0));
    t->loaded_ = true;
    t->markDirty({0, 0, t->image_.width, t->image_.height});
    return t;
}

std::shared_ptr<Texture> Texture::fromImage(Image image) {
    std::shared_ptr<Texture> t(new Texture());
    premultiply(image);
    t->image_ = std::move(image);
    t->loaded_ = true;
    t->markDirty({0, 0, t->image_.width, t->image_.height});
    return t;
}

Texture::~Texture() {
    if (uri_.empty()) return;
    if (!image_.rgba.empty()) resourceReleased().dispatch(ResourceInfo{uri_, "texture", image_.rgba.size()});
    auto& c = cache();
    auto it = c.find(uri_);
    if (it != c.end() && it->second.expired()) c.erase(it);
}

bool Texture::ready() {
    if (!loaded_) {
        loaded_ = true;
        ResourceVariant variant = filterResource(uri_);
        scale_ = variant.scale.value_or(1);
        auto bytes = readBytes(variant.uri);
        std::string why;
        std::optional<Image> img;
        if (!bytes)
            why = "cannot read the file";
        else
            img = decodeImage(*bytes, &why);
        if (!img) {
            error_ = "Cannot load texture " + variant.uri + ": " + why;
            print(error_);
        } else {
            premultiply(*img);
            image_ = std::move(*img);
            markDirty({0, 0, image_.width, image_.height});
            resourceLoaded().dispatch(ResourceInfo{uri_, "texture", image_.rgba.size()});
        }
    }
    return image_.width > 0 && image_.height > 0;
}

int Texture::width() {
    ready();
    return image_.width;
}

int Texture::height() {
    ready();
    return image_.height;
}

namespace {
// The part of `r` inside an image of w by h.
PixelRect clip(PixelRect r, int w, int h) {
    int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    int x1 = std::min(r.x + r.w, w), y1 = std::min(r.y + r.h, h);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

void Texture::clearRect(PixelRect rect) {
    ready();
    PixelRect r = clip(rect, image_.width, image_.height);
    if (r.w == 0) return;
    for (int y = r.y; y < r.y + r.h; ++y) std::memset(image_.pixel(r.x, y), 0, std::size_t(r.w) * 4);
    markDirty(r);
}

void Texture::upload(PixelRect rect, const std::uint8_t* rgba, int stride) {
    ready();
    PixelRect r = clip(rect, image_.width, image_.height);
    if (r.w == 0) return;
    for (int y = r.y; y < r.y + r.h; ++y) {
        const std::uint8_t* src = rgba + std::size_t(y - rect.y) * stride + std::size_t(r.x - rect.x) * 4;
        std::memcpy(image_.pixel(r.x, y), src, std::size_t(r.w) * 4);
    }
    markDirty(r);
}

void Texture::markDirty(PixelRect r) {
    if (r.w <= 0 || r.h <= 0) return;
    if (dirty_.w == 0) {
        dirty_ = r;
        return;
    }
    int x0 = std::min(dirty_.x, r.x), y0 = std::min(dirty_.y, r.y);
    int x1 = std::max(dirty_.x + dirty_.w, r.x + r.w), y1 = std::max(dirty_.y + dirty_.h, r.y + r.h);
    dirty_ = {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace host
