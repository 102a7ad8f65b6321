// The disc made by newCircle: a fan of 32 triangles showing a circle of a texture.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "host/presentation.h"
#include "host/texture.h"

namespace velm::gfx {

/// A disc of `radius` around the node showing the texture circle of `tradius` around (tx, ty).
class Disc : public host::Presentation {
public:
    static constexpr int kSegments = 32;

    /// The texture radius defaults to the radius.
    static std::shared_ptr<Disc> create(std::shared_ptr<host::Texture> texture, double tx, double ty,
                                        double radius, std::optional<double> tradius = std::nullopt);
    /// The texture at `tex`, used without resolving.
    static std::shared_ptr<Disc> create(std::string_view tex, double tx, double ty, double radius,
                                        std::optional<double> tradius = std::nullopt);

    /// Moves the texture centre.
    void setTexPos(double x, double y) { tx_ = x, ty_ = y; }
    host::Vec2 texPos() const { return {tx_, ty_}; }

    void draw(host::DrawContext& dc) override;

private:
    Disc() = default;
    std::shared_ptr<host::Texture> texture_;
    double tx_ = 0, ty_ = 0, radius_ = 0, tradius_ = 0;
};

}  // namespace velm::gfx
