// The spotlight: an image covering the whole content area with its centre at a chosen point.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/presentation.h"
#include "host/scene.h"
#include "host/texture.h"

namespace velm::gfx {

/// Draws the content rectangle (0, 0)-(W, H) of its node's space with the image placed so
/// that its centre lies at (x, y); outside the image its border pixels extend (clamp to edge).
/// The image size and resource scale are read on the first draw.
class SpotLight : public host::Presentation {
public:
    /// `image` is resolved against "res://"; the resource filter chooses the variant.
    /// The stage form places the centre at (x + 100, y) and prints the content size every draw.
    static std::shared_ptr<SpotLight> create(std::string_view image, double x, double y,
                                             bool stageForm = false);

    /// The spotlight's own scale of the image (not the node's display scale).
    void setScale(double sx, double sy) { scale_ = {sx, sy}; }
    host::Vec2 getScale() const { return scale_; }
    void setAnchor(double ax, double ay) override { anchor_ = {ax, ay}; }
    host::Vec2 centre() const { return centre_; }
    const std::shared_ptr<host::Texture>& texture() const { return texture_; }

    void draw(host::DrawContext& dc) override;

    /// The sampler effect every spotlight node carries: both wraps clamp to edge.
    static const std::shared_ptr<const host::SamplerEffect>& sampler();

private:
    SpotLight() = default;
    std::shared_ptr<host::Texture> texture_;
    host::Vec2 centre_;
    host::Vec2 scale_{1, 1};
    bool stageForm_ = false;
    bool measured_ = false;
    double w_ = 0, h_ = 0, s_ = 1;
};

/// A new child of `parent` showing a spotlight of `image` centred at (x, y).
std::shared_ptr<host::Node> newSpotLightImage(host::Node& parent, std::string_view image, double x, double y);
/// The stage form: on the stage's root, centred at (x + 100, y).
std::shared_ptr<host::Node> newSpotLightImage(host::Stage2D& stage, std::string_view image, double x,
                                              double y);

struct SpotLightStage {
    std::shared_ptr<host::Stage2D> stage;
    std::shared_ptr<host::Node> spot;  // null without an image
};
/// A new 2D stage on top of the others and, with an image, a spotlight on it (the stage form).
SpotLightStage newSpotLightStage(std::optional<std::string_view> image = std::nullopt, double x = 0,
                                 double y = 0);

}  // namespace velm::gfx
