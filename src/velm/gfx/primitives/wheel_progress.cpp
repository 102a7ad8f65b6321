// The pie reveal: up to five full triangles of the square and one partial triangle.
#include "velm/gfx/primitives/wheel_progress.h"

#include <cmath>

#include "velm/runtime/uri.h"
#include "velm/runtime/value.h"

namespace velm::gfx {

// Reveals a texture as a clockwise pie that starts at the top centre. setValue turns the value
// into triangles through sector and caches them with texture coordinates, and draw submits that
// cache. r_ must be set before setValue, which uses it for those coordinates.
std::shared_ptr<WheelProgress> WheelProgress::create(std::shared_ptr<host::Texture> texture,
                                                     std::optional<double> textureSize, double value) {
    if (!textureSize) throw Error("texture size must be a number.");
    std::shared_ptr<WheelProgress> w(new WheelProgress());
    w->texture_ = std::move(texture);
    w->r_ = *textureSize / 2;
    w->setValue(value);
    return w;
}

std::shared_ptr<WheelProgress> WheelProgress::create(std::string_view img, std::optional<double> textureSize,
                                                     double value) {
    if (!textureSize) throw Error("texture size must be a number.");
    return create(host::Texture::fromUri(uri::absolute(img)), textureSize, value);
}

std::vector<host::Vec2> WheelProgress::sector(double v) {
    // The square's corners clockwise from the top centre; piece k is (centre, edge[k], edge[k+1]).
    static const host::Vec2 edge[6] = {{0, -1}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}, {0, -1}};
    std::vector<host::Vec2> out;
    // Written as a negation so that NaN is rejected along with negative values.
    if (!(v >= 0)) return out;
    int full;
    host::Vec2 tip;
    const double tau = 2 * M_PI;
    // The tip is where the ray at angle tau * v meets the square's edge. At v 0.25 one piece is
    // full and the tip is (1, 0), giving two triangles that cover the upper right quarter.
    if (v < 1.0 / 8)
        full = 0, tip = {std::tan(tau * v), -1};
    else if (v < 3.0 / 8)
        full = 1, tip = {1, std::tan(tau * (v - 0.25))};
    else if (v < 5.0 / 8)
        full = 2, tip = {std::tan(tau * (0.5 - v)), 1};
    else if (v < 7.0 / 8)
        full = 3, tip = {-1, std::tan(tau * (0.75 - v))};
    else if (v < 1)
        full = 4, tip = {std::tan(tau * v), -1};
    else
        full = 5;
    for (int k = 0; k < full; ++k) out.insert(out.end(), {{0, 0}, edge[k], edge[k + 1]});
    if (full < 5) out.insert(out.end(), {{0, 0}, edge[full], tip});
    return out;
}

void WheelProgress::setValue(double v) {
    value_ = v;
    vertices_.clear();
    // Positions stay in the -1 to 1 square; only texture coordinates scale with the texture. At
    // size 64, r_ is 32 and the corner (1, -1) maps to (64, 0).
    for (host::Vec2 p : sector(v)) vertices_.push_back({p.x, p.y, (p.x + 1) * r_, (p.y + 1) * r_});
}

void WheelProgress::draw(host::DrawContext& dc) {
    if (!vertices_.empty()) dc.triangles(texture_, vertices_);
}

}  // namespace velm::gfx
