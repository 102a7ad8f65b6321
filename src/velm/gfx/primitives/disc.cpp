// The textured disc's fan.
#include "velm/gfx/primitives/disc.h"

#include <cmath>
#include <vector>

namespace velm::gfx {

// Draws a textured disc as triangles around the node's origin. The factories store a centre and
// radius for the texture beside the radius on screen, and draw computes the vertices afresh from
// them, so a moved texture centre shows at the next draw.
std::shared_ptr<Disc> Disc::create(std::shared_ptr<host::Texture> texture, double tx, double ty,
                                   double radius, std::optional<double> tradius) {
    std::shared_ptr<Disc> d(new Disc());
    d->texture_ = std::move(texture);
    d->tx_ = tx;
    d->ty_ = ty;
    d->radius_ = radius;
    d->tradius_ = tradius.value_or(radius);
    return d;
}

std::shared_ptr<Disc> Disc::create(std::string_view tex, double tx, double ty, double radius,
                                   std::optional<double> tradius) {
    return create(host::Texture::fromUri(tex), tx, ty, radius, tradius);
}

void Disc::draw(host::DrawContext& dc) {
    std::vector<host::TexVertex> v;
    v.reserve(kSegments * 3);
    auto at = [&](double a) {
        double c = std::cos(a), s = std::sin(a);
        // One angle serves both circles, so radius 50 with tradius 100 shows the texture at half
        // size.
        return host::TexVertex{radius_ * c, radius_ * s, tx_ + tradius_ * c, ty_ + tradius_ * s};
    };
    // Triangle k spans the angles of k - 1 and k, so neighbours share a rim point; the first
    // covers 0 to 11.25 degrees.
    for (int k = 1; k <= kSegments; ++k) {
        v.push_back({0, 0, tx_, ty_});
        v.push_back(at(2 * M_PI * (k - 1) / kSegments));
        v.push_back(at(2 * M_PI * k / kSegments));
    }
    dc.triangles(texture_, v);
}

}  // namespace velm::gfx
