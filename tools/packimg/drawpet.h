// Pet armature parts: heads, bodies, limbs, tails and grade ornaments of the pet animals.
#pragma once

#include <cairo.h>

#include <nlohmann/json.hpp>

#include "draw.h"

namespace pack {

/// The recipe "petPart": `part` is head, body, arm, leg, tail, hat, cape, shadow or bubble;
/// `animal` (cat, chinchilla, panda, samoyed, husky, poodle, marten, turtle, bunny) picks the
/// shapes, `colour` the fur, `colour2` the markings and belly, `accent` the collar and
/// ornaments; `grade` 2 and 3 add a collar; heads take `face` open, blink or happy; tails take
/// `style` (long, bushy, curl, puff, stub); hats take `style` bow or crown.
void drawPetPart(cairo_t* cr, int w, int h, const nlohmann::json& spec, DrawContext& ctx);

}  // namespace pack
