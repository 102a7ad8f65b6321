// Registration of the library's presentations by name, and the textured-rectangle primitive.
#pragma once

#include <memory>

#include "host/presentation.h"
#include "host/renderer.h"
#include "host/texture.h"

namespace velm::gfx {

/// Registers every presentation of the library with its constructors: newRect, newRectWithSize,
/// newProgressBar, newProgressBarWithTexture, newProgressBar1, newProgressBar1WithTexture,
/// newCycledScroll, newScale9Sprite, newScale9, newWheelProgress, newBarProgress and newCircle.
/// Arguments follow the classes' `new...` functions in order; numbers as double (or int),
/// texts as std::string, textures as std::shared_ptr<host::Texture> or a URI text, agents as
/// std::shared_ptr<host::Agent>, source rectangles as host::Rect; an empty std::any or a missing
/// trailing argument is absent. A later registration of a name replaces the earlier one.
void registerPresentations(host::PresentationRegistry& registry = host::presentations());

/// Two textured triangles (l,t)-(r,t)-(r,b) and (l,t)-(r,b)-(l,b) showing the texture points
/// (tl,tt), (tr,tt), (tr,tb), (tl,tb) at the matching corners.
void drawRectWithTexture(host::DrawContext& dc, const std::shared_ptr<host::Texture>& texture, double l,
                         double t, double r, double b, double tl, double tt, double tr, double tb);

}  // namespace velm::gfx
