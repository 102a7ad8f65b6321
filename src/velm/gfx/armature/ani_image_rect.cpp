// The node armature player's image: a textured quad of one sheet frame with anchor, skew and
// scale, and the GL blend factor names of exports.
#include <cmath>
#include <utility>

#include "velm/gfx/armature/node_armature.h"

namespace velm::ccs {

// Holds one sheet frame as a textured quad and draws it as two triangles. The constructor takes
// the position and the texture rectangle from the row and builds the corners once. setSkew and
// setScale just store their values; rebuildRender turns anchor, skew and scale into corners_, and
// draw takes its geometry from there, so a change shows after the next rebuildRender.
AniImageRect::AniImageRect(std::shared_ptr<host::Texture> texture, const velm::SheetFrame& row)
    : texture_(std::move(texture)),
      source_{row.texLeft, row.texTop, row.texRight, row.texBottom},
      dx_(row.left),
      dy_(row.top),
      dw_(row.texRight - row.texLeft),
      dh_(row.texBottom - row.texTop),
      trimmed_{row.right - row.left, row.bottom - row.top} {
    rebuildRender();
}

void AniImageRect::setSkew(double kx, double ky) {
    if (kx == skew_.x && ky == skew_.y) return;
    skew_ = {kx, ky};
}

void AniImageRect::setScale(double sx, double sy) {
    if (sx == scale_.x && sy == scale_.y) return;
    scale_ = {sx, sy};
}

void AniImageRect::rebuildRender() {
    const double ax = anchor_.x, ay = anchor_.y;
    const double sx = scale_.x, sy = scale_.y, kx = skew_.x, ky = skew_.y;
    const double w = dw_ * sx, h = dh_ * sy;
    // The scaled quad is centred on dx_ + ax * dw_ and dy_ + (1 - ay) * dh_, so ay counts up from
    // the bottom edge. With ax 0.5, dw_ 100 and sx 2, left is dx_ - 50 and right is dx_ + 150.
    const double left = dx_ + (2 * ax - sx) * dw_ / 2;
    const double top = dy_ + (2 - 2 * ay - sy) * dh_ / 2;
    const double right = left + w, bottom = top + h;
    const double a = 1 - ax, b = 1 - ay;
    // These shifts are how far skewing moves the edges from the plain rectangle; with both angles
    // 0 they are all 0.
    const double ypx1 = w * a * (1 - std::cos(ky)), ypy1 = w * a * std::sin(ky);
    const double xpx1 = h * b * std::sin(kx), xpy1 = h * b * (1 - std::cos(kx));
    const double ypx2 = w * ax * (1 - std::cos(ky)), ypy2 = w * ax * std::sin(ky);
    const double xpx2 = h * ay * std::sin(kx), xpy2 = h * ay * (1 - std::cos(kx));
    corners_ = {host::Vec2{left + xpx2 + ypx1, top + xpy2 + ypy1},
                host::Vec2{right + xpx2 - ypx2, top + xpy2 - ypy2},
                host::Vec2{left - xpx1 + ypx1, bottom - xpy1 + ypy1},
                host::Vec2{right - xpx1 - ypx2, bottom - xpy1 - ypy2}};
}

void AniImageRect::draw(host::DrawContext& dc) {
    // The names must follow the order in which rebuildRender fills corners_. The two triangles
    // share the top right to bottom left diagonal.
    const auto& [tl, tr, bl, br] = corners_;
    const host::Rect& s = source_;
    host::TexVertex v[6] = {{tl.x, tl.y, s.l, s.t}, {tr.x, tr.y, s.r, s.t}, {bl.x, bl.y, s.l, s.b},
                            {tr.x, tr.y, s.r, s.t}, {br.x, br.y, s.r, s.b}, {bl.x, bl.y, s.l, s.b}};
    dc.triangles(texture_, v);
}

std::shared_ptr<AniImageRect> newAniImageRect(std::string_view textureUri, const velm::SheetFrame& row) {
    return std::make_shared<AniImageRect>(host::Texture::fromUri(textureUri), row);
}

std::optional<std::string> blendFactorName(double n) {
    struct Entry {
        double number;
        const char* name;
    };
    static const Entry table[] = {{0, "zero"},          {1, "one"},           {768, "srcColor"},
                                  {769, "invSrcColor"}, {770, "srcAlpha"},    {771, "invSrcAlpha"},
                                  {772, "dstAlpha"},    {773, "invDstAlpha"}, {774, "dstColor"},
                                  {775, "invDestColor"}};
    // The match is exact: 770 gives "srcAlpha", while 770.5 or an unlisted number gives nullopt.
    for (const Entry& e : table)
        if (e.number == n) return std::string(e.name);
    return std::nullopt;
}

}  // namespace velm::ccs
