// Textures: the weak cache by URI and the recently released ones, lazy loading and changes kept
// for the next upload.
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

// A URI texture goes to the recently released ones when its last holder lets go.
std::shared_ptr<Texture> Texture::held(Texture* t) {
    return std::shared_ptr<Texture>(t, [](Texture* released) { context().recentTextures.retire(released); });
}

std::shared_ptr<Texture> Texture::fromUri(std::string_view uri) {
    auto& c = cache();
    auto it = c.find(uri);
    if (it != c.end()) {
        if (auto t = it->second.lock()) return t;
    }
    Texture* kept = context().recentTextures.take(uri);
    if (!kept) {
        kept = new Texture();
        kept->uri_ = std::string(uri);
    }
    std::shared_ptr<Texture> t = held(kept);
    c[t->uri_] = t;
    return t;
}

void RecentTextures::retire(Texture* texture) {
    std::unique_ptr<Texture> t(texture);
    std::size_t size = t->bytes_;
    if (size == 0 || size > budget_) return;  // ends here: nothing decoded, or too large to keep
    // Released as far as anyone can tell: it is loaded again when it is taken back.
    t->inUse_ = false;
    resourceReleased().dispatch(ResourceInfo{t->uri_, "texture", size});
    kept_.push_front(std::move(t));
    bytes_ += size;
    setBudget(budget_);
}

Texture* RecentTextures::take(std::string_view uri) {
    for (auto it = kept_.begin(); it != kept_.end(); ++it) {
        if ((*it)->uri_ != uri) continue;
        Texture* t = it->release();
        kept_.erase(it);
        bytes_ -= t->bytes_;
        t->inUse_ = true;
        resourceLoaded().dispatch(ResourceInfo{t->uri_, "texture", t->bytes_});
        return t;
    }
    return nullptr;
}

void RecentTextures::setBudget(std::size_t bytes) {
    budget_ = bytes;
    while (bytes_ > budget_ && !kept_.empty()) {
        bytes_ -= kept_.back()->bytes_;
        kept_.pop_back();  // fires its release
    }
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
    if (inUse_) resourceReleased().dispatch(ResourceInfo{uri_, "texture", bytes_});
    auto& c = cache();
    auto it = c.find(uri_);
    if (it != c.end() && it->second.expired()) c.erase(it);
}

bool Texture::ready() {
    if (!loaded_) {
        loaded_ = true;
        ResourceVariant variant = filterResource(uri_);
        scale_ = variant.scale.value_or(1);
        if (std::optional<Image> img = decode(variant.uri)) {
            image_ = std::move(*img);
            bytes_ = image_.rgba.size();
            markDirty({0, 0, image_.width, image_.height});
            inUse_ = true;
            resourceLoaded().dispatch(ResourceInfo{uri_, "texture", bytes_});
        }
    }
    return image_.width > 0 && image_.height > 0;
}

// The file's premultiplied pixels; nothing, with the error kept and printed, when it cannot be
// read or decoded.
std::optional<Image> Texture::decode(const std::string& fileUri) {
    auto bytes = readBytes(fileUri);
    std::string why;
    std::optional<Image> img;
    if (!bytes)
        why = "cannot read the file";
    else
        img = decodeImage(*bytes, &why);
    if (!img) {
        error_ = "Cannot load texture " + fileUri + ": " + why;
        print(error_);
        return std::nullopt;
    }
    premultiply(*img);
    return img;
}

void Texture::releasePixels() {
    if (uri_.empty() || image_.rgba.empty() || dirty_.w > 0) return;
    std::vector<std::uint8_t>().swap(image_.rgba);  // gives the memory back
}

bool Texture::ensurePixels() {
    if (!ready()) return false;
    if (!image_.rgba.empty()) return true;
    std::optional<Image> img = decode(filterResource(uri_).uri);
    if (!img || img->width != image_.width || img->height != image_.height) return false;
    image_ = std::move(*img);
    return true;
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
    if (!ensurePixels()) return;
    PixelRect r = clip(rect, image_.width, image_.height);
    if (r.w == 0) return;
    for (int y = r.y; y < r.y + r.h; ++y) std::memset(image_.pixel(r.x, y), 0, std::size_t(r.w) * 4);
    markDirty(r);
}

void Texture::upload(PixelRect rect, const std::uint8_t* rgba, int stride) {
    if (!ensurePixels()) return;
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
