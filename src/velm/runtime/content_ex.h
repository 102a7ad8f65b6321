// Screen fitting: the 720 by 1280 design is fitted to the height of the real screen.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "host/scene.h"

namespace velm::content {

struct Size {
    double width = 0, height = 0;
};

/// Only "fitHeight" exists; any other mode raises "not this mode:" + mode. Sets the logic size,
/// computes the real size from the host's view size, sets the host's content mode "fit" and
/// gives every later `newStage2D` a camera (x = width / 2, width = real width) and a linear,
/// clamp-to-edge sampler.
void setContentMode(std::string_view mode, double width, double height);

Size getLogicSize();
/// (smallest whole number not below view width / view height * height, height).
Size getRealSize();
Size getViewSize();
/// The design x at which the real screen begins: width / 2 - real width / 2.
double leftEdge();
/// The width fit of a design x: centre + (x - centre) / width * real width.
double widthFit(double x);

/// Horizontal scale real width / width + sx, vertical 1 + sy; mode "map" gives + 13 and 111.
/// A null node prints a notice and does nothing.
void fitScale(host::Node* node, std::string_view mode = "", double sx = 0, double sy = 0);
/// Moves the node's x to the width fit of its x.
void fitPosition(host::Node* node);
/// Places the tutorial's touch mask for a spot at design (x, y): modes "m" (default), "p", "s",
/// "ps"; then callback(x', y, 1, 1). Without a mode or a node: callback(0, 0, 0, 0) only.
void fitTouchMask(std::string_view mode, host::Node* node, double x, double y,
                  const std::function<void(double, double, double, double)>& callback);

}  // namespace velm::content
