// The image-rectangle patch for host builds 127 and later.
#include "velm/gfx/image_rect_build127.h"

#include <string>

#include "host/console.h"
#include "velm/runtime/stdlib_ex.h"
#include "velm/runtime/value.h"

namespace velm::gfx {

namespace {

// Swaps the registry's "ImageRect" maker for one that builds the patched image, logs its
// rectangles and shifts it once. A later change of source passes through the same shift, which
// starts from the destination as it then stands.
std::string rectText(const host::Rect& r) {
    return Value(r.l).toString() + ", " + Value(r.t).toString() + ", " + Value(r.r).toString() + ", " +
           Value(r.b).toString();
}

// Without a source rectangle the whole texture counts; its offset is 0, 0, so the shift moves
// nothing.
host::Rect sourceOf(const host::ImageRect& image) {
    if (image.source()) return *image.source();
    auto sz = image.size().value_or(host::Vec2{});
    return {0, 0, sz.x, sz.y};
}

}  // namespace

void Build127ImageRect::shiftBySource() {
    host::Rect dest = destRect();
    host::Rect src = sourceOf(*this);
    // A destination at 5, 5 with a source starting at 10, 20 moves to 15, 25.
    setDestRect(dest.l + src.l, dest.t + src.t, dest.width(), dest.height());
}

void Build127ImageRect::setSrcRect(const host::Rect& source) {
    // The base must store the new source first, since the shift reads it back.
    host::ImageRect::setSrcRect(source);
    shiftBySource();
}

bool installImageRectBuild127(host::PresentationRegistry& registry) {
    Value build = getGlobal(kHostBuildGlobal);
    if (!build.isNumber() || build.asNumber() < 127) return false;
    registry.add("ImageRect", "",
                 [](const host::PresentationArgs& args) -> std::shared_ptr<host::Presentation> {
                     auto a = host::ImageRectArgs::from(args);
                     auto image = std::make_shared<Build127ImageRect>(std::move(a.texture), a.source);
                     host::print("ImageRect destination " + rectText(image->destRect()) + ", source " +
                                 rectText(sourceOf(*image)));
                     // The inherited constructor does no shift, so it is done here.
                     image->shiftBySource();
                     host::print("ImageRect destination set to " + rectText(image->destRect()));
                     return image;
                 });
    return true;
}

}  // namespace velm::gfx
