// BarProgress: a textured bar revealed from one side in unit coordinates.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/presentation.h"
#include "host/texture.h"

namespace velm::gfx {

/// One rectangle (l, t, r, b) in unit coordinates; corner (x, y) is drawn at pixel (x hw, y hh)
/// and shows texture point ((x+1) hw, (y+1) hh). A value below 0 or an unknown direction draws
/// nothing; a value above 1 the whole bar.
class BarProgress : public host::Presentation {
public:
    /// hw = textureSize / 2, hh = height / 2; raises "texture size must be a number." without a
    /// texture size. Directions: "right" (default), "left", "up", "down".
    static std::shared_ptr<BarProgress> create(std::shared_ptr<host::Texture> texture,
                                               std::optional<double> textureSize, double height = 0,
                                               std::string direction = "right", double value = 1);
    /// The image URI is resolved against "res://".
    static std::shared_ptr<BarProgress> create(std::string_view img, std::optional<double> textureSize,
                                               double height = 0, std::string direction = "right",
                                               double value = 1);

    void setValue(double v = 1) { value_ = v; }
    double getValue() const { return value_; }
    /// The rectangle in unit coordinates for a direction and value; none when nothing shows.
    static std::optional<host::Rect> unitRect(std::string_view direction, double value);

    void draw(host::DrawContext& dc) override;

private:
    BarProgress() = default;
    std::shared_ptr<host::Texture> texture_;
    double hw_ = 0, hh_ = 0;
    std::string direction_;
    double value_ = 1;
};

}  // namespace velm::gfx
