// BarProgress: the revealed rectangle for each direction, drawn as two textured triangles.
#include "velm/gfx/primitives/bar_progress.h"

#include "velm/runtime/uri.h"
#include "velm/runtime/value.h"

namespace velm::gfx {

// Builds a bar from a texture and a size, then draws the part its value reveals. The URI overload
// loads the texture and hands over to this one; draw asks unitRect for the visible part in a
// square from -1 to 1 and scales it by the half sizes kept here. No geometry is cached, so a new
// value shows at the next draw.
std::shared_ptr<BarProgress> BarProgress::create(std::shared_ptr<host::Texture> texture,
                                                 std::optional<double> textureSize, double height,
                                                 std::string direction, double value) {
    if (!textureSize) throw Error("texture size must be a number.");
    std::shared_ptr<BarProgress> b(new BarProgress());
    b->texture_ = std::move(texture);
    b->hw_ = *textureSize / 2;
    b->hh_ = height / 2;
    b->direction_ = std::move(direction);
    b->value_ = value;
    return b;
}

std::shared_ptr<BarProgress> BarProgress::create(std::string_view img, std::optional<double> textureSize,
                                                 double height, std::string direction, double value) {
    // Checked here as well, so that a missing size raises before the texture is requested.
    if (!textureSize) throw Error("texture size must be a number.");
    return create(host::Texture::fromUri(uri::absolute(img)), textureSize, height, std::move(direction),
                  value);
}

std::optional<host::Rect> BarProgress::unitRect(std::string_view direction, double v) {
    // Written as a negation so that NaN, which fails the comparison, is rejected along with
    // negative values.
    if (!(v >= 0)) return std::nullopt;
    bool known = direction == "right" || direction == "left" || direction == "up" || direction == "down";
    if (!known) return std::nullopt;
    if (v > 1) return host::Rect{-1, -1, 1, 1};
    if (direction == "right") return host::Rect{-1, -1, -1 + 2 * v, 1};
    // The right edge stays fixed and the left one moves: 0.25 gives l = 0.5, the rightmost quarter
    // of the width 2.
    if (direction == "left") return host::Rect{1 - 2 * v, -1, 1, 1};
    if (direction == "up") return host::Rect{-1, 1 - 2 * v, 1, 1};
    return host::Rect{-1, -1, 1, -1 + 2 * v};
}

void BarProgress::draw(host::DrawContext& dc) {
    auto u = unitRect(direction_, value_);
    if (!u) return;
    // Adding 1 moves the range -1..1 to 0..2, so the texture is cropped, not squeezed: with hw_ =
    // 50, l = 0.5 is drawn at 25 and samples 75.
    dc.texturedRect(texture_, {u->l * hw_, u->t * hh_, u->r * hw_, u->b * hh_},
                    {(u->l + 1) * hw_, (u->t + 1) * hh_, (u->r + 1) * hw_, (u->b + 1) * hh_});
}

}  // namespace velm::gfx
