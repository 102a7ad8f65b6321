// Looks of the widgets: sheets loaded as animations, sprites shown as a node's own presentation,
// and mask colours.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/agent.h"
#include "host/scene.h"
#include "velm/gfx/animation.h"
#include "velm/gfx/sprite.h"

namespace velm::gameui3 {

/// The sheet at `uri` as an animation: `flag` 0 one action per frame, 1 actions grouped by name
/// at `fps` (the graphics module keeps interpreted sheets per URI and flag).
std::shared_ptr<Animation> animationOf(std::string_view uri, double fps, int flag);

/// A sprite of the animation on the agent's frames, looping `action`; it reports the size of
/// its action's frame.
std::shared_ptr<velm::Sprite> spriteOf(const std::shared_ptr<host::Agent>& agent,
                                       const std::shared_ptr<Animation>& animation,
                                       const std::string& action);

/// Sets the channels of the node's mask colour that `rgba` gives (red, green, blue, alpha in
/// 0..1, as many as it holds); the others stay.
void applyMaskColor(host::Node& node, const std::vector<double>& rgba);

}  // namespace velm::gameui3
