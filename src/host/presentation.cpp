// The registry of presentation constructors and the host's image presentation.
#include "host/presentation.h"

#include <stdexcept>

#include "host/context.h"

namespace host {

void PresentationRegistry::add(std::string_view className, std::string_view suffix,
                               PresentationFactory factory) {
    std::string name = "new";
    name += className;
    name += suffix;
    factories_[name] = std::move(factory);
}

// The map's `std::less<>` allows a lookup by view without building a string. The pointer refers to
// the map's own entry: it stays valid while other names are added, and registering the same name
// again changes the factory it points to.
const PresentationFactory* PresentationRegistry::find(std::string_view constructorName) const {
    auto it = factories_.find(constructorName);
    return it == factories_.end() ? nullptr : &it->second;
}

std::vector<std::string> PresentationRegistry::names() const {
    std::vector<std::string> out;
    for (auto& [name, f] : factories_) out.push_back(name);
    return out;
}

PresentationRegistry& presentations() { return context().presentations; }

ImageRectArgs ImageRectArgs::from(const PresentationArgs& args) {
    ImageRectArgs out;
    if (!args.empty()) {
        // The pointer form of `any_cast` gives null on a type mismatch instead of throwing, so
        // this chain tests the types in turn. The match is exact: a `const char*` is not taken as
        // a URI.
        if (auto* t = std::any_cast<std::shared_ptr<Texture>>(&args[0]))
            out.texture = *t;
        else if (auto* uri = std::any_cast<std::string>(&args[0]))
            out.texture = Texture::fromUri(*uri);
    }
    // Catches no arguments, a first argument of another type and a null texture pointer alike.
    if (!out.texture) throw std::runtime_error("newImageRect needs a texture or a URI");
    if (args.size() > 1) {
        // A second argument that is not a Rect is ignored, leaving the whole texture as the
        // source.
        if (auto* r = std::any_cast<Rect>(&args[1])) out.source = *r;
    }
    return out;
}

void registerHostPresentations(PresentationRegistry& registry) {
    registry.add("ImageRect", "", [](const PresentationArgs& args) -> std::shared_ptr<Presentation> {
        auto a = ImageRectArgs::from(args);
        return std::make_shared<ImageRect>(std::move(a.texture), a.source);
    });
}

ImageRect::ImageRect(std::shared_ptr<Texture> texture, std::optional<Rect> source)
    : texture_(std::move(texture)), source_(source) {}

// Replaces the source as well, so omitting it goes back to the whole texture. Unlike setSrcRect,
// this keeps a destination set earlier.
void ImageRect::setTexture(std::shared_ptr<Texture> texture, std::optional<Rect> source) {
    texture_ = std::move(texture);
    source_ = source;
}

void ImageRect::setSrcRect(const Rect& source) {
    source_ = source;
    dest_.reset();
}

Rect ImageRect::destRect() const {
    if (dest_) return *dest_;
    // With no size known yet the rectangle collapses to nothing at the origin. A 100 by 50 image
    // with anchor (0, 0) gives (-50, -25, 50, 25).
    Vec2 sz = size().value_or(Vec2{});
    Vec2 o = anchorOffset(sz, anchor_);
    return {o.x, o.y, o.x + sz.x, o.y + sz.y};
}

std::optional<Vec2> ImageRect::size() const {
    std::optional<Vec2> sz;
    // A source rectangle gives the size even before the texture is ready; without one the size
    // stays unknown until then.
    if (source_)
        sz = Vec2{source_->width(), source_->height()};
    else if (texture_ && texture_->ready())
        sz = Vec2{double(texture_->width()), double(texture_->height())};
    // Must agree with the swap in draw, or destRect would differ from what is drawn.
    if (sz && flag_ == 5) std::swap(sz->x, sz->y);
    return sz;
}

void ImageRect::draw(DrawContext& dc) {
    if (!texture_ || !texture_->ready()) return;
    Rect src = source_ ? *source_ : Rect{0, 0, double(texture_->width()), double(texture_->height())};
    bool turned = flag_ == 5;
    Vec2 sz = turned ? Vec2{src.height(), src.width()} : Vec2{src.width(), src.height()};
    Vec2 o = anchorOffset(sz, anchor_);
    Rect dst = dest_ ? *dest_ : Rect{o.x, o.y, o.x + sz.x, o.y + sz.y};
    // Flips come after `dst` is worked out, so they reverse only the source edges that are sampled
    // and leave the drawn rectangle as it was.
    if (flipX_) std::swap(src.l, src.r);
    if (flipY_) std::swap(src.t, src.b);
    if (!turned) {
        dc.texturedRect(texture_, dst, src);
        return;
    }
    // Image point (x, y) shows source point (y, x).
    const TexVertex tl{dst.l, dst.t, src.l, src.t}, tr{dst.r, dst.t, src.l, src.b},
        br{dst.r, dst.b, src.r, src.b}, bl{dst.l, dst.b, src.r, src.t};
    // Two triangles sharing the diagonal from top left to bottom right. A source 40 wide and 100
    // high fills an image 100 wide and 40 high.
    const TexVertex v[6] = {tl, tr, br, tl, br, bl};
    dc.triangles(texture_, v);
}

}  // namespace host
