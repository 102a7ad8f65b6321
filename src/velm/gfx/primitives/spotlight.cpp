// The spotlight's texture mapping, its shared clamping sampler and its node and stage forms.
#include "velm/gfx/primitives/spotlight.h"

#include "host/console.h"
#include "host/display.h"
#include "velm/runtime/display_ex.h"
#include "velm/runtime/uri.h"
#include "velm/runtime/value.h"

namespace velm::gfx {

// Covers the content area with one textured rectangle whose texture coordinates are shifted so
// that the image lands at the chosen point. The node functions create the spotlight and attach the
// shared clamping sampler, which draw relies on because its coordinates can run past the image.
// The stage form adds an offset to x and logs the content size.
std::shared_ptr<SpotLight> SpotLight::create(std::string_view image, double x, double y, bool stageForm) {
    std::shared_ptr<SpotLight> s(new SpotLight());
    s->texture_ = host::Texture::fromUri(uri::absolute(image));
    s->centre_ = {stageForm ? x + 100 : x, y};
    s->stageForm_ = stageForm;
    return s;
}

const std::shared_ptr<const host::SamplerEffect>& SpotLight::sampler() {
    // Built on the first call and then shared by every caller; the initialisation of a local
    // static is thread-safe.
    static const std::shared_ptr<const host::SamplerEffect> effect = [] {
        host::SamplerState st;
        st.wrapU = st.wrapV = host::Wrap::clampToEdge;
        return std::make_shared<const host::SamplerEffect>(st);
    }();
    return effect;
}

void SpotLight::draw(host::DrawContext& dc) {
    const host::Display& d = host::display();
    double W = d.contentWidth(), H = d.contentHeight();
    if (stageForm_)
        host::print("------------width, heig\t" + Value(W).toString() + "\t" + Value(H).toString());
    // The flag is set before the texture is asked, so measuring is tried once; if ready returns
    // false, the size stays 0 and the resource scale 1.
    if (!measured_) {
        measured_ = true;
        if (texture_->ready()) {
            w_ = texture_->width();
            h_ = texture_->height();
            s_ = texture_->resourceScale();
        }
    }
    // With anchor 0 and both scales 1, a content width of 800, x at 300 and an image 200 wide give
    // dx 100 and texture coordinates from -200 to 600, so the image itself covers 200 to 400.
    double dx = (0.5 + anchor_.x) * w_, dy = (0.5 + anchor_.y) * h_;
    double x = centre_.x, y = centre_.y, s = s_, sx = scale_.x, sy = scale_.y;
    dc.texturedRect(
        texture_, {0, 0, W, H},
        {(-x * s + dx) / sx, (-y * s + dy) / sy, ((W - x) * s + dx) / sx, ((H - y) * s + dy) / sy});
}

namespace {
std::shared_ptr<host::Node> attach(host::Node& parent, std::shared_ptr<SpotLight> spot) {
    auto node = parent.newPresentationNode(std::move(spot));
    node->addEffect(SpotLight::sampler());
    return node;
}
}  // namespace

std::shared_ptr<host::Node> newSpotLightImage(host::Node& parent, std::string_view image, double x,
                                              double y) {
    return attach(parent, SpotLight::create(image, x, y));
}

std::shared_ptr<host::Node> newSpotLightImage(host::Stage2D& stage, std::string_view image, double x,
                                              double y) {
    return attach(*stage.root(), SpotLight::create(image, x, y, true));
}

SpotLightStage newSpotLightStage(std::optional<std::string_view> image, double x, double y) {
    SpotLightStage out;
    out.stage = display::newStage2D();
    // Without an image the stage is still returned and spot stays null.
    if (image) out.spot = newSpotLightImage(*out.stage, *image, x, y);
    return out;
}

}  // namespace velm::gfx
