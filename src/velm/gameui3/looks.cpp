// Looks of the widgets: sheet animations, sized sprites and mask colours.
#include "velm/gameui3/looks.h"

#include "velm/runtime/uri.h"

namespace velm::gameui3 {

// Turns a sheet URI into an animation, an animation into a sprite, and a list of channels into a
// node's mask colour; a rate of zero or less is left unset.
std::shared_ptr<Animation> animationOf(std::string_view sheetUri, double fps, int flag) {
    SheetFps rate;
    if (fps > 0) rate.all = fps;
    return Animation::newWithPlist(Value(uri::absolute(sheetUri)), rate, flag);
}

std::shared_ptr<velm::Sprite> spriteOf(const std::shared_ptr<host::Agent>& agent,
                                       const std::shared_ptr<Animation>& animation,
                                       const std::string& action) {
    return sizedSprite(agent, animation, action);
}

void applyMaskColor(host::Node& node, const std::vector<double>& c) {
    // Starting from the node's present colour lets a short list work: {1, 0.5} changes red and
    // green and keeps blue and alpha.
    host::Color m = node.maskColor();
    if (c.size() > 0) m.r = static_cast<float>(c[0]);
    if (c.size() > 1) m.g = static_cast<float>(c[1]);
    if (c.size() > 2) m.b = static_cast<float>(c[2]);
    if (c.size() > 3) m.a = static_cast<float>(c[3]);
    node.setMaskColor(m);
}

}  // namespace velm::gameui3
