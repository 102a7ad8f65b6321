// Nine-slice images: Scale9Sprite (texture URI as given) and Scale9 (URI resolved under "res://").
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string_view>

#include "host/presentation.h"
#include "host/texture.h"

namespace velm::gfx {

/// Cut lines in texture pixels from the left and top: l and r are x positions, t and b y
/// positions. Absent ones default to a third and two thirds of the texture size.
struct Scale9Cuts {
    std::optional<double> l, t, r, b;
};

/// A texture of texW by texH drawn at w by h: the corners keep their pixel size, the middle
/// column and row stretch. Drawn row by row from the top, left to right.
class Scale9Sprite : public host::Presentation {
public:
    struct Slice {
        host::Rect dst;
        host::Rect src;
    };

    /// An absent texture size is the texture's own. Raises "need arg width" / "need arg height"
    /// when w or h is absent.
    static std::shared_ptr<Scale9Sprite> create(std::shared_ptr<host::Texture> texture,
                                                std::optional<double> texW, std::optional<double> texH,
                                                std::optional<double> w, std::optional<double> h,
                                                Scale9Cuts cuts = {});
    /// The texture at `uri`, used without resolving.
    static std::shared_ptr<Scale9Sprite> create(std::string_view uri, std::optional<double> texW,
                                                std::optional<double> texH, std::optional<double> w,
                                                std::optional<double> h, Scale9Cuts cuts = {});

    /// An absent side keeps the old one; with none ever given raises "need arg width" or
    /// "need arg height".
    void setSize(std::optional<double> w, std::optional<double> h);
    void setAnchor(double ax = 0, double ay = 0) override;

    /// The nine rectangles, row by row from the top, left to right.
    const std::array<Slice, 9>& slices() const { return slices_; }
    const std::shared_ptr<host::Texture>& texture() const { return texture_; }

    void draw(host::DrawContext& dc) override;

protected:
    Scale9Sprite() = default;
    void init(std::shared_ptr<host::Texture> texture, std::optional<double> texW, std::optional<double> texH,
              std::optional<double> w, std::optional<double> h, Scale9Cuts cuts);
    void rebuild();

    std::shared_ptr<host::Texture> texture_;
    double texW_ = 0, texH_ = 0;
    std::optional<double> w_, h_;
    double l_ = 0, t_ = 0, r_ = 0, b_ = 0;
    std::array<Slice, 9> slices_{};
};

/// The same geometry and operations; the URI is resolved against "res://".
class Scale9 final : public Scale9Sprite {
public:
    static std::shared_ptr<Scale9> create(std::shared_ptr<host::Texture> texture, std::optional<double> texW,
                                          std::optional<double> texH, std::optional<double> w,
                                          std::optional<double> h, Scale9Cuts cuts = {});
    static std::shared_ptr<Scale9> create(std::string_view uri, std::optional<double> texW,
                                          std::optional<double> texH, std::optional<double> w,
                                          std::optional<double> h, Scale9Cuts cuts = {});

private:
    Scale9() = default;
};

}  // namespace velm::gfx
