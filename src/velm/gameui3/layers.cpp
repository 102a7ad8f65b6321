// Layers, nine-slice images, particle emitters and pop-up layers.
#include "velm/gameui3/gameui3.h"
#include "velm/gameui3/looks.h"
#include "velm/gameui3/widgets.h"
#include "velm/gfx/primitives/rect.h"
#include "velm/gfx/primitives/scale9.h"
#include "velm/runtime/content_ex.h"
#include "velm/runtime/transition.h"

namespace velm::gameui3 {

// Turns layer, nine-slice and particle records into node content, and animates the scale of pop-up
// layers. The toNode methods call UIBase::toNode first because they then work on the node. Some of
// their input is set earlier: Layer::finish copies the colour, and Scale9Sprite::prepare resolves
// the image and its size, so both must run before toNode. Pop-up animations hold their widget
// weakly and may outlast it.
void Layer::finish(BuildContext&) { color = fields.color; }

void Layer::toNode(Selectors& selectors, const std::shared_ptr<host::Agent>& agent) {
    UIBase::toNode(selectors, agent);
    // A layer without a colour gets no rectangle and also skips the anchor code below.
    if (!color) return;
    auto rect = gfx::Rect::newWithSize(width, height);
    // A colour layer as large as the design screen is the veil over a screen: it covers the whole
    // window, the strips beside the design on a wider one included, also after a resize.
    const content::Size screen = content::getLogicSize();
    // Both sides must reach the logic size: on a 960 by 640 screen, a 960 by 600 layer gets false.
    rect->setFillsSurface(width >= screen.width && height >= screen.height);
    node->setPresentation(rect);
    if (anchorEnabled)
        node->setAnchor(anchorx, anchory);
    else
        node->setAnchor(-0.5, 0.5);
    applyMaskColor(*node, *color);
}

void Layer::playTrailer(std::function<void()>) {}

void Scale9Sprite::prepare(BuildContext&) {
    // Nine-slice drawing needs an image file of its own. A record that names only a sheet and an
    // action is refused, with both names in the message.
    if (!fields.image)
        throw Error("scale9当前仅支持直接使用图片,无法使用plist序列帧" + fields.sets.value_or("") + ":" +
                    fields.action.value_or(""));
    image = toAbsUri(fields.image);
    auto [w, h] = getImageSize(image);
    textureWidth = w, textureHeight = h;
}

void Scale9Sprite::toNode(Selectors& selectors, const std::shared_ptr<host::Agent>& agent) {
    UIBase::toNode(selectors, agent);
    auto inset = fields.inset.value_or(std::array<double, 4>{0, 0, 0, 0});
    gfx::Scale9Cuts cuts;
    // Insets are distances from the edges, while cuts are positions in the texture, hence the
    // subtraction: insets 10, 8, 10, 8 on a 100 by 60 texture give cuts 10, 8, 90, 52. Four zeros
    // keep the default cuts.
    if (inset[0] != 0 || inset[1] != 0 || inset[2] != 0 || inset[3] != 0)
        cuts = {inset[0], inset[1], textureWidth - inset[2], textureHeight - inset[3]};
    if (!(textureWidth > 0 && textureHeight > 0)) throw Error("Scale9Spite need a image.");
    node->setPresentation(gfx::Scale9Sprite::create(image, textureWidth, textureHeight, width, height, cuts));
    if (anchorEnabled) node->setAnchor(anchorx, anchory);
    applyMaskColor(*node, fields.color.value_or(std::vector<double>{1, 1, 1}));
}

void ParticleEmitter::toNode(Selectors& selectors, const std::shared_ptr<host::Agent>& agent) {
    UIBase::toNode(selectors, agent);
    node->setVisible(true);
    // Copied, because the record is shared and the description is moved into the emitter below.
    ParticleDesc desc = fields.psd ? *fields.psd : ParticleDesc{};
    std::string texture = fields.textureFileName ? toAbsUri(fields.textureFileName) : std::string();
    // The emitter belongs to the stage: it stays where it starts and outlives the widget.
    host::Node* on = node.get();
    // Without a stage, the topmost ancestor takes the place of the stage root.
    if (auto stage = node->stage())
        on = stage->root().get();
    else
        while (on->parent()) on = on->parent();
    emit = ParticleEmit::create(*on, std::move(desc), agent, texture, 5, {});
    // The emitter hangs on another node, so the widget's origin is handed over in world
    // coordinates.
    host::Vec2 world = node->localToWorld({0, 0});
    emit->setParticlePosition(world.x, world.y);
    emit->setRotation(node->rotation());
}

// Shows the layer before the transition starts to drive its scale, so it appears even when the
// agent is gone. A missing popType also differs from "normal" and returns early.
void PopupLayer::popup(double time) {
    if (removedCall("popup")) return;
    if (fields.popType != "normal") return;
    show();
    if (auto agent = rta.lock()) {
        std::weak_ptr<UIBase> weak = self();
        transition::popup(agent, transition::setter([weak](double v) {
                              if (auto w = weak.lock()) w->setScale(v);
                          }),
                          time);
    }
}

// Hiding is left to the transition's closing callback, so the layer stays visible while its scale
// is still changing.
void PopupLayer::popdown(double time) {
    if (removedCall("popdown")) return;
    if (fields.popType != "normal") return;
    auto agent = rta.lock();
    if (!agent) return;
    std::weak_ptr<UIBase> weak = self();
    transition::popup(agent, transition::setter([weak](double v) {
                          if (auto w = weak.lock()) w->setScale(v);
                      }),
                      time, true, [weak](const transition::Handle&) {
                          if (auto w = weak.lock()) w->hide();
                      });
}

}  // namespace velm::gameui3
