// WheelProgress: a pie reveal of a square texture, clockwise from the top centre.
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "host/presentation.h"
#include "host/renderer.h"
#include "host/texture.h"

namespace velm::gfx {

/// Triangles in unit coordinates (the square [-1, 1]² centred on the node, y downwards); the
/// caller scales the node to pixel size. Corner (x, y) shows texture point ((x+1) r, (y+1) r)
/// with r half the texture size.
class WheelProgress : public host::Presentation {
public:
    /// Raises "texture size must be a number." without a texture size.
    static std::shared_ptr<WheelProgress> create(std::shared_ptr<host::Texture> texture,
                                                 std::optional<double> textureSize, double value = 1);
    /// The image URI is resolved against "res://".
    static std::shared_ptr<WheelProgress> create(std::string_view img, std::optional<double> textureSize,
                                                 double value = 1);

    void setValue(double v = 1);
    double getValue() const { return value_; }
    /// The revealed triangles' corners, three per triangle, in unit coordinates.
    static std::vector<host::Vec2> sector(double value);
    const std::vector<host::TexVertex>& vertices() const { return vertices_; }

    void draw(host::DrawContext& dc) override;

private:
    WheelProgress() = default;
    std::shared_ptr<host::Texture> texture_;
    double r_ = 0;
    double value_ = 1;
    std::vector<host::TexVertex> vertices_;
};

}  // namespace velm::gfx
