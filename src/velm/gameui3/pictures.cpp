// Image and sprite widgets.
#include "host/texture.h"
#include "velm/gameui3/gameui3.h"
#include "velm/gameui3/looks.h"
#include "velm/gameui3/widgets.h"

namespace velm::gameui3 {

// Sizes image and sprite widgets from their picture and makes that picture the node's
// presentation. prepare writes the measured width and height over those in fields, finish fills in
// default colour and alpha, and toNode runs the base class first, because it then works on the
// node. The mask colour goes on last, with or without a picture.
void Image::prepare(BuildContext&) {
    if (fields.image) {
        auto [w, h] = getImageSize(toAbsUri(fields.image));
        fields.width = w, fields.height = h;
    }
}

void Image::finish(BuildContext&) {
    color = fields.color.value_or(std::vector<double>{1, 1, 1});
    alpha = alpha.value_or(1);
}

void Image::toNode(Selectors& selectors, const std::shared_ptr<host::Agent>& agent) {
    UIBase::toNode(selectors, agent);
    // Without a positive width and height the node gets no presentation, but anchor and mask
    // colour still apply.
    if (fields.image && width > 0 && height > 0) {
        auto image = std::make_shared<host::ImageRect>(host::Texture::fromUri(toAbsUri(fields.image)));
        image->setFlip(fields.flipx.value_or(false), fields.flipy.value_or(false));
        node->setPresentation(image);
    }
    if (anchorEnabled) node->setAnchor(anchorx, anchory);
    applyMaskColor(*node, color);
}

void Sprite::prepare(BuildContext&) {
    if (fields.sets) {
        auto [w, h] = getAniSize(toAbsUri(fields.sets), fields.action.value_or(""),
                                 fields.animFps.value_or(0), fields.animFlag.value_or(0));
        fields.width = w, fields.height = h;
    }
}

void Sprite::finish(BuildContext&) {
    color = fields.color.value_or(std::vector<double>{1, 1, 1, 1});
    alpha = alpha.value_or(1);
}

void Sprite::toNode(Selectors& selectors, const std::shared_ptr<host::Agent>& agent) {
    UIBase::toNode(selectors, agent);
    if (fields.sets) {
        fields.sets = toAbsUri(fields.sets);
        auto animation = animationOf(*fields.sets, fields.animFps.value_or(0), fields.animFlag.value_or(0));
        // Sets without an action name leave the node without presentation and anchor.
        if (fields.action && !fields.action->empty()) {
            sprite = spriteOf(agent, animation, *fields.action);
            node->setPresentation(sprite);
            bool fx = fields.flipx.value_or(false), fy = fields.flipy.value_or(false);
            sprite->setFlip(fx, fy);
            // Anchors count from the centre (0 is the middle), so mirroring a picture negates
            // them: 0.5 becomes -0.5.
            if (fx) anchorx = -anchorx;
            if (fy) anchory = -anchory;
            if (anchorEnabled) node->setAnchor(anchorx, anchory);
        }
    }
    applyMaskColor(*node, color);
}

}  // namespace velm::gameui3
