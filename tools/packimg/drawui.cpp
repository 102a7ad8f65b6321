// Image recipes of the interface sheets: stacked layers of other recipes, glossy text, and the
// symbols of props, rewards, ranks and moods (gems, keys, potions, tools, medals, faces, ...).
// Symbols are drawn in units of the image's shorter side around its centre, in the common look.
#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>

#include "draw.h"
#include "drawkit.h"

namespace pack {
namespace {

using nlohmann::json;
using namespace kit;

// Colour components run from 0 to 1, as cairo takes them. kInk serves as outline and pupil colour,
// so it changes the potion's arrow, the monster's eyes and the default rim of the "text" symbol
// together.
const Rgb kInk{0.23, 0.2, 0.31};
const Rgb kWood{0.72, 0.47, 0.25};
const Rgb kSteel{0.72, 0.76, 0.82};
// The fallback fill of several symbols and of drawText, and also the gift's ribbon, which stays
// gold whatever colour the recipe gives.
const Rgb kGold{1.0, 0.78, 0.2};

/// One image's drawing frame: the centre and the unit (the shorter side).
struct Unit {
    // cx and cy are in pixels, while the arguments of the methods are shares of s. A point within
    // 0.5 of the centre on both axes stays inside the image.
    double cx, cy, s;
    // x() and y() map positions and d() maps lengths, and they must not be swapped, since the
    // first two add the centre. In a 200 by 100 image s is 100 and cx is 100, so x(0.4) gives 140
    // but d(0.4) gives 40.
    double x(double u) const { return cx + u * s; }
    double y(double u) const { return cy + u * s; }
    double d(double u) const { return u * s; }
};

// The fallback applies only when the key is absent; a value that is present always goes through
// the context, even if it is null.
Rgb colourOf(const json& spec, DrawContext& ctx, const char* key, Rgb fallback) {
    return spec.contains(key) ? ctx.colour(spec.at(key)) : fallback;
}

// A value that is present must be a JSON string, or get throws. A medal's label is therefore
// written "2" and not 2.
std::string textOf(const json& spec, const char* key, const std::string& fallback) {
    return spec.contains(key) ? spec.at(key).get<std::string>() : fallback;
}

// Only lays down the outline and leaves it as the current path; the caller paints it.
void gemPath(cairo_t* cr, const Unit& u) {
    cairo_move_to(cr, u.x(-0.22), u.y(-0.3));
    cairo_line_to(cr, u.x(0.22), u.y(-0.3));
    cairo_line_to(cr, u.x(0.4), u.y(-0.08));
    cairo_line_to(cr, u.x(0), u.y(0.38));
    cairo_line_to(cr, u.x(-0.4), u.y(-0.08));
    cairo_close_path(cr);
}

// The shadow comes first because cairo paints later shapes over earlier ones; the other symbols
// with a shadow keep the same order.
void gem(cairo_t* cr, const Unit& u, Rgb c) {
    shadow(cr, u.x(0), u.y(0.4), u.d(0.3), u.d(0.06), 0.25);
    gemPath(cr, u);
    glossyFill(cr, c, u.cx, u.cy, u.d(0.4), u.d(0.035));
    // Facets.
    source(cr, darker(c, 0.45), 0.6);
    cairo_set_line_width(cr, u.d(0.02));
    // The horizontal line and the zigzag from the top edge to the lower point and back go into one
    // stroke. The ink is translucent, so separate strokes would show darker spots where the lines
    // meet.
    cairo_move_to(cr, u.x(-0.4), u.y(-0.08));
    cairo_line_to(cr, u.x(0.4), u.y(-0.08));
    cairo_move_to(cr, u.x(-0.1), u.y(-0.3));
    cairo_line_to(cr, u.x(-0.16), u.y(-0.08));
    cairo_line_to(cr, u.x(0), u.y(0.38));
    cairo_line_to(cr, u.x(0.16), u.y(-0.08));
    cairo_line_to(cr, u.x(0.1), u.y(-0.3));
    cairo_stroke(cr);
    source(cr, {1, 1, 1}, 0.9);
    star(cr, u.x(0.2), u.y(-0.22), u.d(0.08), u.d(0.025), 4);
    cairo_fill(cr);
}

void key(cairo_t* cr, const Unit& u, Rgb c) {
    shadow(cr, u.x(0), u.y(0.38), u.d(0.34), u.d(0.06), 0.25);
    cairo_save(cr);
    // The origin moves to the image centre before the turn, so the key spins around its own
    // middle. The shadow above is already painted and stays level.
    cairo_translate(cr, u.cx, u.cy);
    // With y growing downwards a negative angle turns anticlockwise, so the bit at the right end
    // of the shaft points up and right and the ring lies down and left.
    cairo_rotate(cr, -kPi / 4);
    // The centre is zero here because the translation has already supplied it; using u inside the
    // turned frame would add the centre twice.
    Unit k{0, 0, u.s};
    cairo_new_sub_path(cr);
    cairo_arc(cr, k.x(-0.24), 0, k.d(0.17), 0, 2 * kPi);
    // Without a new subpath cairo would draw a line from the end of the outer circle to the start
    // of the inner one.
    cairo_new_sub_path(cr);
    // The hole runs against the outer circle, so under the winding rule the two cancel and the
    // ring stays open. The shaft starts at -0.1 and the hole ends at -0.17, so the shaft does not
    // reach into it.
    cairo_arc_negative(cr, k.x(-0.24), 0, k.d(0.07), 2 * kPi, 0);
    roundedRect(cr, k.x(-0.1), k.y(-0.05), k.d(0.54), k.d(0.1), k.d(0.03));
    roundedRect(cr, k.x(0.26), k.y(0), k.d(0.07), k.d(0.16), k.d(0.02));
    roundedRect(cr, k.x(0.36), k.y(0), k.d(0.07), k.d(0.12), k.d(0.02));
    // Shaft and teeth overlap between y 0 and 0.05. The even-odd rule would punch those overlaps
    // out, so the rule is set explicitly; cairo_restore undoes it afterwards.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    glossyFill(cr, c, k.x(-0.05), 0, k.d(0.4), k.d(0.03));
    cairo_restore(cr);
}

void coin(cairo_t* cr, const Unit& u, Rgb c) {
    shadow(cr, u.x(0), u.y(0.42), u.d(0.32), u.d(0.06), 0.25);
    ellipse(cr, u.cx, u.cy, u.d(0.4), u.d(0.4));
    glossyFill(cr, c, u.cx, u.cy, u.d(0.4), u.d(0.04));
    source(cr, darker(c, 0.3), 0.8);
    cairo_set_line_width(cr, u.d(0.035));
    // The engraved ring at radius 0.3 lies inside the coin's edge at 0.4 and leaves room for the
    // star, whose points reach 0.2.
    cairo_arc(cr, u.cx, u.cy, u.d(0.3), 0, 2 * kPi);
    cairo_stroke(cr);
    star(cr, u.cx, u.y(0.01), u.d(0.2), u.d(0.09));
    flat(cr, lighter(c, 0.45), darker(c, 0.35), u.d(0.025));
}

void medal(cairo_t* cr, const Unit& u, Rgb c, const json& spec, DrawContext& ctx) {
    // Two ribbons, then the disc with its number.
    const Rgb ribbon[2] = {{0.94, 0.26, 0.35}, {0.23, 0.55, 0.94}};
    // side mirrors the shape, and side > 0 turns it into an index: the left ribbon takes colour 0
    // and the right one colour 1. Both end on the same lower edge, so the right one, painted last,
    // lies on top there.
    for (int side : {-1, 1}) {
        cairo_move_to(cr, u.x(side * 0.05), u.y(-0.46));
        cairo_line_to(cr, u.x(side * 0.27), u.y(-0.46));
        cairo_line_to(cr, u.x(side * 0.1), u.y(-0.02));
        cairo_line_to(cr, u.x(side * -0.1), u.y(-0.02));
        cairo_close_path(cr);
        flat(cr, ribbon[side > 0], darker(ribbon[side > 0], 0.4), u.d(0.025));
    }
    // From here cy and R are in pixels, so they go to the drawing calls without u.x or u.d. The
    // disc spans -0.18 to 0.42 in units and covers the ribbon ends at -0.02, which is why it is
    // drawn after them.
    double cy = u.y(0.12), R = u.d(0.3);
    shadow(cr, u.cx, cy + R, R * 0.8, R * 0.18, 0.25);
    // Sixteen shallow points, with the inner radius at 0.86 of the outer, give the disc a
    // scalloped rim instead of a star shape.
    star(cr, u.cx, cy, R, R * 0.86, 16);
    glossyFill(cr, c, u.cx, cy, R, u.d(0.03));
    ellipse(cr, u.cx, cy, R * 0.68, R * 0.68);
    source(cr, darker(c, 0.2), 0.5);
    cairo_fill(cr);
    outlinedText(cr, ctx, "DejaVuSans-Bold.ttf", textOf(spec, "label", "1"), R * 1.0, u.cx, cy, {1, 1, 1},
                 darker(c, 0.55));
}

void shovel(cairo_t* cr, const Unit& u) {
    shadow(cr, u.x(0), u.y(0.42), u.d(0.34), u.d(0.06), 0.25);
    cairo_save(cr);
    cairo_translate(cr, u.cx, u.cy);
    // A positive quarter-of-pi turn is clockwise on screen: the blade, drawn below the centre,
    // swings to the lower left and the grip to the upper right.
    cairo_rotate(cr, kPi / 4);
    Unit k{0, 0, u.s};
    roundedRect(cr, k.x(-0.04), k.y(-0.46), k.d(0.08), k.d(0.5), k.d(0.03));
    flat(cr, kWood, darker(kWood, 0.5), k.d(0.025));
    roundedRect(cr, k.x(-0.12), k.y(-0.5), k.d(0.24), k.d(0.08), k.d(0.04));
    flat(cr, kWood, darker(kWood, 0.5), k.d(0.025));
    // The blade begins at 0.02 while the shaft ends at 0.04, so the blade, painted later, hides
    // the shaft's end. Moving either one needs that overlap kept.
    cairo_move_to(cr, k.x(-0.2), k.y(0.02));
    cairo_line_to(cr, k.x(0.2), k.y(0.02));
    cairo_curve_to(cr, k.x(0.22), k.y(0.26), k.x(0.12), k.y(0.4), k.x(0), k.y(0.48));
    cairo_curve_to(cr, k.x(-0.12), k.y(0.4), k.x(-0.22), k.y(0.26), k.x(-0.2), k.y(0.02));
    cairo_close_path(cr);
    glossyFill(cr, kSteel, 0, k.y(0.22), k.d(0.26), k.d(0.03));
    cairo_restore(cr);
}

void broom(cairo_t* cr, const Unit& u) {
    shadow(cr, u.x(0), u.y(0.42), u.d(0.34), u.d(0.06), 0.25);
    cairo_save(cr);
    cairo_translate(cr, u.cx, u.cy);
    // Turns 36 degrees anticlockwise, which brings the bristles to the lower right.
    cairo_rotate(cr, -kPi / 5);
    Unit k{0, 0, u.s};
    roundedRect(cr, k.x(-0.035), k.y(-0.5), k.d(0.07), k.d(0.6), k.d(0.03));
    flat(cr, kWood, darker(kWood, 0.5), k.d(0.025));
    Rgb straw{1.0, 0.84, 0.35};
    cairo_move_to(cr, k.x(-0.1), k.y(0.05));
    cairo_line_to(cr, k.x(0.1), k.y(0.05));
    cairo_curve_to(cr, k.x(0.2), k.y(0.2), k.x(0.26), k.y(0.35), k.x(0.26), k.y(0.47));
    cairo_line_to(cr, k.x(-0.26), k.y(0.47));
    cairo_curve_to(cr, k.x(-0.26), k.y(0.35), k.x(-0.2), k.y(0.2), k.x(-0.1), k.y(0.05));
    cairo_close_path(cr);
    glossyFill(cr, straw, 0, k.y(0.27), k.d(0.26), k.d(0.03));
    source(cr, darker(straw, 0.35), 0.7);
    cairo_set_line_width(cr, k.d(0.015));
    // Each strand starts at half of t and ends at 1.4 times t, so the strands fan out downwards.
    // For t = 0.15 the line runs from x 0.075 to x 0.21.
    for (double t : {-0.15, -0.05, 0.05, 0.15}) {
        cairo_move_to(cr, k.x(t * 0.5), k.y(0.16));
        cairo_line_to(cr, k.x(t * 1.4), k.y(0.45));
    }
    cairo_stroke(cr);
    // The binding is drawn last to cover the top of the straw. It ends at y 0.15, just above the
    // strands, which start at 0.16.
    roundedRect(cr, k.x(-0.13), k.y(0.08), k.d(0.26), k.d(0.07), k.d(0.03));
    flat(cr, {0.94, 0.26, 0.35}, darker({0.94, 0.26, 0.35}, 0.45), k.d(0.02));
    cairo_restore(cr);
}

// cx, cy and size are pixels, already converted by the caller; u only scales the outline. The head
// takes the upper half of size and the stem the lower half.
void arrowUp(cairo_t* cr, const Unit& u, double cx, double cy, double size) {
    cairo_move_to(cr, cx, cy - size * 0.5);
    cairo_line_to(cr, cx + size * 0.42, cy);
    cairo_line_to(cr, cx + size * 0.17, cy);
    cairo_line_to(cr, cx + size * 0.17, cy + size * 0.5);
    cairo_line_to(cr, cx - size * 0.17, cy + size * 0.5);
    cairo_line_to(cr, cx - size * 0.17, cy);
    cairo_line_to(cr, cx - size * 0.42, cy);
    cairo_close_path(cr);
    flat(cr, {1, 1, 1}, kInk, u.d(0.03));
}

/// A round flask of liquid colour c with a cork, and a white mark on it.
void potion(cairo_t* cr, const Unit& u, Rgb c, const std::string& mark) {
    shadow(cr, u.x(0), u.y(0.44), u.d(0.3), u.d(0.06), 0.25);
    Rgb glass{0.86, 0.93, 1.0};
    cairo_new_sub_path(cr);
    // The arc starts 0.45 radians right of the top and ends 0.45 left of it, leaving an opening
    // for the neck. The next lines run from its left end, near x -0.13, up to the neck, and
    // closing the path draws the right side.
    cairo_arc(cr, u.x(0), u.y(0.13), u.d(0.3), -kPi / 2 + 0.45, 3 * kPi / 2 - 0.45);
    cairo_line_to(cr, u.x(-0.1), u.y(-0.3));
    cairo_line_to(cr, u.x(0.1), u.y(-0.3));
    cairo_close_path(cr);
    flat(cr, glass, darker(glass, 0.55), u.d(0.035));
    // The liquid has radius 0.25 inside glass of radius 0.3 and sits 0.02 lower, so the rim of
    // glass is 0.03 thick at the bottom and wider above.
    ellipse(cr, u.x(0), u.y(0.15), u.d(0.25), u.d(0.25));
    glossyFill(cr, c, u.x(0), u.y(0.15), u.d(0.25), u.d(0.001));
    // The cork reaches down to -0.29 and so covers the neck's upper edge at -0.3.
    roundedRect(cr, u.x(-0.12), u.y(-0.44), u.d(0.24), u.d(0.15), u.d(0.04));
    flat(cr, kWood, darker(kWood, 0.5), u.d(0.03));
    if (mark == "bolt") {
        boltPath(cr, u.x(0), u.y(0.16), u.d(0.34));
        flat(cr, {1, 1, 1}, darker(c, 0.5), u.d(0.025));
    } else if (mark == "up") {
        arrowUp(cr, u, u.x(0), u.y(0.16), u.d(0.3));
    } else if (mark == "star") {
        star(cr, u.x(0), u.y(0.17), u.d(0.15), u.d(0.07));
        flat(cr, {1, 1, 1}, darker(c, 0.5), u.d(0.025));
    } else if (mark == "sword") {
        cairo_save(cr);
        // Once the origin is moved to the mark's place, u.x and u.y would add the centre again.
        // The sword therefore uses only u.d, with the sign written in front.
        cairo_translate(cr, u.x(0), u.y(0.16));
        // Turns the upright blade clockwise, so its tip points to the upper right.
        cairo_rotate(cr, kPi / 4);
        cairo_move_to(cr, 0, -u.d(0.19));
        cairo_line_to(cr, u.d(0.04), -u.d(0.14));
        cairo_line_to(cr, u.d(0.04), u.d(0.06));
        cairo_line_to(cr, u.d(0.1), u.d(0.06));
        cairo_line_to(cr, u.d(0.1), u.d(0.1));
        cairo_line_to(cr, u.d(0.03), u.d(0.1));
        cairo_line_to(cr, u.d(0.03), u.d(0.18));
        cairo_line_to(cr, -u.d(0.03), u.d(0.18));
        cairo_line_to(cr, -u.d(0.03), u.d(0.1));
        cairo_line_to(cr, -u.d(0.1), u.d(0.1));
        cairo_line_to(cr, -u.d(0.1), u.d(0.06));
        cairo_line_to(cr, -u.d(0.04), u.d(0.06));
        cairo_line_to(cr, -u.d(0.04), -u.d(0.14));
        cairo_close_path(cr);
        flat(cr, {1, 1, 1}, darker(c, 0.5), u.d(0.022));
        cairo_restore(cr);
    } else if (!mark.empty()) {
        // An empty mark means a plain flask; any other name not handled above stops the drawing,
        // so a misspelt mark does not pass as a plain flask.
        throw std::runtime_error("unknown potion mark " + mark);
    }
}

void shield(cairo_t* cr, const Unit& u, Rgb c) {
    shadow(cr, u.x(0), u.y(0.44), u.d(0.3), u.d(0.06), 0.25);
    // k scales the outline around the unit's centre, so one shape serves for the body and for the
    // inner border. At 0.7 the lower tip moves from 0.44 to 0.308. The path is left for the caller
    // to paint.
    auto path = [&](double k) {
        cairo_move_to(cr, u.x(0), u.y(-0.42 * k));
        cairo_curve_to(cr, u.x(0.16 * k), u.y(-0.32 * k), u.x(0.3 * k), u.y(-0.32 * k), u.x(0.38 * k),
                       u.y(-0.32 * k));
        cairo_curve_to(cr, u.x(0.38 * k), u.y(0.05 * k), u.x(0.3 * k), u.y(0.3 * k), u.x(0), u.y(0.44 * k));
        cairo_curve_to(cr, u.x(-0.3 * k), u.y(0.3 * k), u.x(-0.38 * k), u.y(0.05 * k), u.x(-0.38 * k),
                       u.y(-0.32 * k));
        cairo_curve_to(cr, u.x(-0.3 * k), u.y(-0.32 * k), u.x(-0.16 * k), u.y(-0.32 * k), u.x(0),
                       u.y(-0.42 * k));
        cairo_close_path(cr);
    };
    path(1);
    glossyFill(cr, c, u.cx, u.cy, u.d(0.42), u.d(0.035));
    path(0.7);
    source(cr, {1, 1, 1}, 0.8);
    cairo_set_line_width(cr, u.d(0.04));
    cairo_stroke(cr);
    star(cr, u.x(0), u.y(-0.02), u.d(0.13), u.d(0.06));
    source(cr, {1, 1, 1}, 0.9);
    cairo_fill(cr);
}

void refresh(cairo_t* cr, const Unit& u, Rgb c) {
    shadow(cr, u.x(0), u.y(0.44), u.d(0.3), u.d(0.06), 0.25);
    // Two arcs chasing each other, each with its arrow head.
    for (int half = 0; half < 2; ++half) {
        // The second pass is shifted by half a turn. Each band runs from 0.35 to about 2.74
        // radians plus that shift, which leaves a gap of 0.75 before the next band. The arrow head
        // extends about 0.46 radians into it, so a longer head needs a larger gap.
        double a0 = half * kPi + 0.35, a1 = a0 + kPi - 0.75, R = u.d(0.3), t = u.d(0.1);
        cairo_new_sub_path(cr);
        cairo_arc(cr, u.cx, u.cy, R + t / 2, a0, a1);
        // Going back along the inner radius with the negative arc turns the two arcs into one
        // closed band; the connecting line at its end comes from cairo itself.
        cairo_arc_negative(cr, u.cx, u.cy, R - t / 2, a1, a0);
        cairo_close_path(cr);
        double hx = u.cx + R * std::cos(a1), hy = u.cy + R * std::sin(a1);
        // (tx, ty) points along the circle in the direction of travel and (nx, ny) outwards from
        // the centre. With both, the same head shape fits at either end angle.
        double tx = -std::sin(a1), ty = std::cos(a1), nx = std::cos(a1), ny = std::sin(a1);
        cairo_move_to(cr, hx + nx * t * 1.3, hy + ny * t * 1.3);
        cairo_line_to(cr, hx + tx * t * 1.5, hy + ty * t * 1.5);
        cairo_line_to(cr, hx - nx * t * 1.3, hy - ny * t * 1.3);
        cairo_close_path(cr);
    }
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // Painted once after the loop, so both bands and both heads share one fill and one set of
    // highlights.
    glossyFill(cr, c, u.cx, u.cy, u.d(0.42), u.d(0.03));
}

void plus(cairo_t* cr, const Unit& u, Rgb c) {
    // arm is half the thickness of a bar and len half its length. The corners below go clockwise
    // from the top left of the upper bar.
    const double arm = 0.13, len = 0.4;
    const double pts[12][2] = {{-arm, -len}, {arm, -len}, {arm, -arm},  {len, -arm},
                               {len, arm},   {arm, arm},  {arm, len},   {-arm, len},
                               {-arm, arm},  {-len, arm}, {-len, -arm}, {-arm, -arm}};
    cairo_new_sub_path(cr);
    // After cairo_new_sub_path there is no current point, so the first cairo_line_to acts as a
    // move and the loop needs no special first step.
    for (const auto& p : pts) cairo_line_to(cr, u.x(p[0]), u.y(p[1]));
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    glossyFill(cr, c, u.cx, u.cy, u.d(0.4), u.d(0.05));
}

void gift(cairo_t* cr, const Unit& u, Rgb c) {
    shadow(cr, u.x(0), u.y(0.42), u.d(0.38), u.d(0.06), 0.25);
    Rgb ribbon = kGold;
    roundedRect(cr, u.x(-0.34), u.y(-0.08), u.d(0.68), u.d(0.48), u.d(0.06));
    glossyFill(cr, c, u.cx, u.y(0.16), u.d(0.4), u.d(0.03));
    // The lid overlaps the box, whose top is at -0.08, by 0.02 and is wider on both sides, so it
    // must be painted after the box.
    roundedRect(cr, u.x(-0.4), u.y(-0.22), u.d(0.8), u.d(0.16), u.d(0.05));
    glossyFill(cr, lighter(c, 0.1), u.cx, u.y(-0.14), u.d(0.4), u.d(0.03));
    // The band runs from -0.22 to 0.4, exactly from the lid's top to the box's bottom. If either
    // height changes, this one has to follow.
    roundedRect(cr, u.x(-0.07), u.y(-0.22), u.d(0.14), u.d(0.62), u.d(0.02));
    flat(cr, ribbon, darker(ribbon, 0.45), u.d(0.02));
    for (int side : {-1, 1}) {
        ellipse(cr, u.x(side * 0.13), u.y(-0.3), u.d(0.12), u.d(0.08));
        flat(cr, ribbon, darker(ribbon, 0.45), u.d(0.025));
    }
    // The knot comes last and hides the inner ends of the two loops, which stop 0.01 from the
    // middle.
    ellipse(cr, u.x(0), u.y(-0.27), u.d(0.06), u.d(0.06));
    flat(cr, ribbon, darker(ribbon, 0.45), u.d(0.025));
}

// R is a share of the unit and not pixels, unlike the R in medal. Every feature is placed as a
// fraction of it around u's centre, so a caller moves the face by passing a shifted Unit.
void face(cairo_t* cr, const Unit& u, double R, bool happy) {
    for (int side : {-1, 1}) eye(cr, u.x(side * R * 0.38), u.y(-R * 0.12), u.d(R * 0.12));
    for (int side : {-1, 1}) {
        ellipse(cr, u.x(side * R * 0.6), u.y(R * 0.2), u.d(R * 0.14), u.d(R * 0.08));
        source(cr, {1.0, 0.45, 0.55}, 0.5);
        cairo_fill(cr);
    }
    source(cr, {0.25, 0.15, 0.18});
    cairo_set_line_width(cr, u.d(R * 0.08));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // y grows downwards, so control points below the ends make a smile and control points above
    // them a frown. The smile's middle reaches about 0.43 of R, against 0.22 at its corners.
    if (happy) {
        cairo_move_to(cr, u.x(-R * 0.3), u.y(R * 0.22));
        cairo_curve_to(cr, u.x(-R * 0.15), u.y(R * 0.5), u.x(R * 0.15), u.y(R * 0.5), u.x(R * 0.3),
                       u.y(R * 0.22));
    } else {
        cairo_move_to(cr, u.x(-R * 0.25), u.y(R * 0.45));
        cairo_curve_to(cr, u.x(-R * 0.12), u.y(R * 0.25), u.x(R * 0.12), u.y(R * 0.25), u.x(R * 0.25),
                       u.y(R * 0.45));
    }
    cairo_stroke(cr);
}

void mood(cairo_t* cr, const Unit& u, bool happy, Rgb c) {
    shadow(cr, u.x(0), u.y(0.44), u.d(0.3), u.d(0.06), 0.25);
    ellipse(cr, u.cx, u.cy, u.d(0.42), u.d(0.42));
    glossyFill(cr, c, u.cx, u.cy, u.d(0.42), u.d(0.04));
    face(cr, u, 0.42, happy);
    if (!happy) {
        // A tear below the left eye.
        double x = u.x(-0.2), y = u.y(0.05);
        cairo_move_to(cr, x, y);
        cairo_curve_to(cr, x + u.d(0.06), y + u.d(0.08), x + u.d(0.06), y + u.d(0.14), x, y + u.d(0.14));
        cairo_curve_to(cr, x - u.d(0.06), y + u.d(0.14), x - u.d(0.06), y + u.d(0.08), x, y);
        flat(cr, {0.6, 0.85, 1.0}, {0.2, 0.45, 0.8}, u.d(0.015));
    }
}

/// A little spirit: a glowing wisp with a face (the yellow and blue feed of the pets).
void spirit(cairo_t* cr, const Unit& u, Rgb c) {
    cairo_pattern_t* glow = cairo_pattern_create_radial(u.cx, u.y(0.06), 0, u.cx, u.y(0.06), u.d(0.5));
    stop(glow, 0, lighter(c, 0.5), 0.7);
    stop(glow, 1, c, 0);
    cairo_set_source(cr, glow);
    cairo_arc(cr, u.cx, u.y(0.06), u.d(0.5), 0, 2 * kPi);
    cairo_fill(cr);
    // cairo_set_source holds its own reference, so the one from the create call must be dropped
    // here or the gradient leaks.
    cairo_pattern_destroy(glow);
    cairo_move_to(cr, u.x(0.1), u.y(-0.42));
    cairo_curve_to(cr, u.x(0.02), u.y(-0.26), u.x(0.3), u.y(-0.16), u.x(0.3), u.y(0.1));
    // From 0 to pi the arc passes through the bottom, since y grows downwards. The curves before
    // and after it end on the arc's two ends at x 0.3 and -0.3, so the outline has no step.
    cairo_arc(cr, u.x(0), u.y(0.1), u.d(0.3), 0, kPi);
    cairo_curve_to(cr, u.x(-0.3), u.y(-0.14), u.x(-0.05), u.y(-0.22), u.x(0.1), u.y(-0.42));
    cairo_close_path(cr);
    glossyFill(cr, c, u.cx, u.y(0.06), u.d(0.32), u.d(0.03));
    // The face needs its own frame because the wisp's body hangs below the image centre; the scale
    // stays the same.
    face(cr, Unit{u.cx, u.y(0.12), u.s}, 0.28, true);
}

void sack(cairo_t* cr, const Unit& u, Rgb c) {
    shadow(cr, u.x(0), u.y(0.44), u.d(0.36), u.d(0.06), 0.25);
    // The cloth keeps a fixed colour; c goes to the contents and the badge.
    Rgb cloth{0.86, 0.66, 0.42};
    cairo_move_to(cr, u.x(-0.14), u.y(-0.18));
    cairo_curve_to(cr, u.x(-0.45), u.y(0.0), u.x(-0.44), u.y(0.42), u.x(0), u.y(0.42));
    cairo_curve_to(cr, u.x(0.44), u.y(0.42), u.x(0.45), u.y(0.0), u.x(0.14), u.y(-0.18));
    cairo_close_path(cr);
    glossyFill(cr, cloth, u.cx, u.y(0.14), u.d(0.4), u.d(0.03));
    // What the sack holds, spilling from its mouth.
    for (double dx : {-0.14, 0.14, 0.0}) {
        ellipse(cr, u.x(dx), u.y(dx == 0.0 ? -0.3 : -0.24), u.d(0.12), u.d(0.12));
        glossyFill(cr, c, u.x(dx), u.y(-0.26), u.d(0.12), u.d(0.02));
    }
    // The tie covers the sack's upper edge at -0.18, where the balls and the cloth meet.
    roundedRect(cr, u.x(-0.17), u.y(-0.2), u.d(0.34), u.d(0.07), u.d(0.03));
    flat(cr, {0.94, 0.26, 0.35}, darker({0.94, 0.26, 0.35}, 0.45), u.d(0.02));
    ellipse(cr, u.x(0), u.y(0.14), u.d(0.12), u.d(0.12));
    source(cr, c);
    cairo_fill(cr);
    star(cr, u.x(0), u.y(0.145), u.d(0.08), u.d(0.035));
    source(cr, {1, 1, 1}, 0.9);
    cairo_fill(cr);
}

void monster(cairo_t* cr, const Unit& u, Rgb c) {
    shadow(cr, u.x(0), u.y(0.44), u.d(0.34), u.d(0.06), 0.25);
    // The horns are painted before the body, which then overlaps their bases.
    for (int side : {-1, 1}) {
        cairo_move_to(cr, u.x(side * 0.3), u.y(-0.18));
        cairo_curve_to(cr, u.x(side * 0.38), u.y(-0.34), u.x(side * 0.36), u.y(-0.42), u.x(side * 0.3),
                       u.y(-0.48));
        cairo_line_to(cr, u.x(side * 0.14), u.y(-0.26));
        cairo_close_path(cr);
        flat(cr, {1.0, 0.93, 0.75}, {0.5, 0.4, 0.3}, u.d(0.025));
    }
    ellipse(cr, u.cx, u.y(0.06), u.d(0.4), u.d(0.36));
    glossyFill(cr, c, u.cx, u.y(0.06), u.d(0.4), u.d(0.035));
    for (int side : {-1, 1}) {
        ellipse(cr, u.x(side * 0.15), u.y(-0.02), u.d(0.1), u.d(0.1));
        flat(cr, {1, 1, 1}, darker(c, 0.5), u.d(0.02));
        // The pupils sit at 0.13 inside eyes centred at 0.15, so both look slightly inwards.
        ellipse(cr, u.x(side * 0.13), u.y(0.0), u.d(0.045), u.d(0.05));
        source(cr, kInk);
        cairo_fill(cr);
        // Angry brows.
        cairo_move_to(cr, u.x(side * 0.27), u.y(-0.15));
        // The inner end is lower than the outer one, -0.09 against -0.15, and this slope makes the
        // look angry.
        cairo_line_to(cr, u.x(side * 0.06), u.y(-0.09));
        source(cr, darker(c, 0.6));
        cairo_set_line_width(cr, u.d(0.04));
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
    cairo_move_to(cr, u.x(-0.18), u.y(0.18));
    cairo_curve_to(cr, u.x(-0.08), u.y(0.3), u.x(0.08), u.y(0.3), u.x(0.18), u.y(0.18));
    // Closing the path draws the straight upper lip from corner to corner; the fangs below hang
    // from just under it.
    cairo_close_path(cr);
    flat(cr, {0.45, 0.1, 0.18}, darker(c, 0.6), u.d(0.02));
    for (int side : {-1, 1}) {
        cairo_move_to(cr, u.x(side * 0.12), u.y(0.19));
        cairo_line_to(cr, u.x(side * 0.07), u.y(0.19));
        cairo_line_to(cr, u.x(side * 0.095), u.y(0.245));
        cairo_close_path(cr);
        source(cr, {1, 1, 1});
        cairo_fill(cr);
    }
}

/// A pale light of rays, white so that it takes a tint.
void rays(cairo_t* cr, const Unit& u, int count) {
    // The drawing goes to a temporary group so that the rays and the core can be faded together at
    // the end. The matching cairo_pop_group must stay in this function.
    cairo_push_group(cr);
    for (int i = 0; i < count; ++i) {
        // Each ray fills 55 percent of its slice. With 12 rays a slice is 30 degrees, the ray 16.5
        // and the gap 13.5. With a count of zero or less the loop does not run, so nothing is
        // divided by zero and only the core is drawn.
        double a = 2 * kPi * i / count, half = kPi / count * 0.55;
        cairo_move_to(cr, u.cx, u.cy);
        cairo_arc(cr, u.cx, u.cy, u.d(0.5), a - half, a + half);
        cairo_close_path(cr);
    }
    source(cr, {1, 1, 1}, 0.55);
    cairo_fill(cr);
    cairo_pattern_t* core = cairo_pattern_create_radial(u.cx, u.cy, 0, u.cx, u.cy, u.d(0.5));
    stop(core, 0, {1, 1, 1}, 1);
    stop(core, 0.35, {1, 1, 1}, 0.5);
    stop(core, 1, {1, 1, 1}, 0);
    cairo_set_source(cr, core);
    // Painting without a path is fine here, because the gradient has reached zero alpha at its
    // radius and stays transparent beyond it.
    cairo_paint(cr);
    cairo_pattern_destroy(core);
    // The caller owns the returned pattern, so it is destroyed at the end along with the fade.
    cairo_pattern_t* group = cairo_pop_group(cr);
    // Fade the whole towards the edge.
    cairo_pattern_t* fade = cairo_pattern_create_radial(u.cx, u.cy, 0, u.cx, u.cy, u.d(0.5));
    cairo_pattern_add_color_stop_rgba(fade, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(fade, 1, 0, 0, 0, 0);
    cairo_set_source(cr, group);
    // A mask uses only the alpha of its pattern, so the black in the stops has no effect on the
    // colour. Halfway out the alpha is 0.5.
    cairo_mask(cr, fade);
    cairo_pattern_destroy(fade);
    cairo_pattern_destroy(group);
}

/// Break particles: a chip of material, a leaf and a drop.
void shard(cairo_t* cr, const Unit& u, Rgb c) {
    // Uneven corners, listed clockwise, make the chip look broken; all stay within 0.42 of the
    // centre on each axis.
    const double pts[6][2] = {{-0.3, -0.36}, {0.16, -0.42}, {0.42, -0.04},
                              {0.22, 0.36},  {-0.2, 0.4},   {-0.42, 0.02}};
    cairo_new_sub_path(cr);
    for (const auto& p : pts) cairo_line_to(cr, u.x(p[0]), u.y(p[1]));
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    glossyFill(cr, c, u.cx, u.cy, u.d(0.42), u.d(0.05));
}

void leaf(cairo_t* cr, const Unit& u, Rgb c) {
    cairo_move_to(cr, u.x(-0.4), u.y(0.4));
    cairo_curve_to(cr, u.x(-0.4), u.y(-0.2), u.x(0.0), u.y(-0.4), u.x(0.42), u.y(-0.42));
    cairo_curve_to(cr, u.x(0.4), u.y(0.0), u.x(0.2), u.y(0.4), u.x(-0.4), u.y(0.4));
    cairo_close_path(cr);
    glossyFill(cr, c, u.cx, u.cy, u.d(0.42), u.d(0.05));
    cairo_move_to(cr, u.x(-0.4), u.y(0.4));
    // The vein starts at the stalk and stops at 0.25, short of the tip at 0.42.
    cairo_line_to(cr, u.x(0.25), u.y(-0.25));
    source(cr, darker(c, 0.45), 0.8);
    cairo_set_line_width(cr, u.d(0.05));
    cairo_stroke(cr);
}

void droplet(cairo_t* cr, const Unit& u, Rgb c) {
    cairo_move_to(cr, u.x(0), u.y(-0.44));
    cairo_curve_to(cr, u.x(0.12), u.y(-0.2), u.x(0.32), u.y(-0.04), u.x(0.32), u.y(0.12));
    // The lower half circle begins and ends where the side curves do, at x 0.32 and -0.32.
    // Changing its radius alone would put a straight step in the outline.
    cairo_arc(cr, u.x(0), u.y(0.12), u.d(0.32), 0, kPi);
    cairo_curve_to(cr, u.x(-0.32), u.y(-0.04), u.x(-0.12), u.y(-0.2), u.x(0), u.y(-0.44));
    cairo_close_path(cr);
    glossyFill(cr, c, u.cx, u.y(0.08), u.d(0.36), u.d(0.05));
}

}  // namespace

/// "layers": each entry of `layers` is a recipe of its own, drawn in its `box` [x, y, w, h]
/// (the whole image when absent), in order.
void drawLayers(cairo_t* cr, int w, int h, const json& spec, DrawContext& ctx) {
    for (const json& layer : spec.at("layers")) {
        // The box is in pixels of this image, so a recipe with boxes is tied to the size it is
        // drawn at.
        double x = 0, y = 0, lw = w, lh = h;
        if (layer.contains("box")) {
            const json& b = layer.at("box");
            x = b.at(0).get<double>(), y = b.at(1).get<double>(), lw = b.at(2).get<double>(),
            lh = b.at(3).get<double>();
        }
        // Sizes below one pixel are refused, which also ensures that the rounding below yields at
        // least 1.
        if (lw < 1 || lh < 1) throw std::runtime_error("bad layer box");
        // The shift and the clip last for this layer only; without the save and restore the boxes
        // would add up and the clip regions shrink from layer to layer.
        cairo_save(cr);
        cairo_translate(cr, x, y);
        // The clip comes after the shift, so it starts at 0, 0 in the layer's own coordinates and
        // keeps the layer from painting outside its box.
        cairo_rectangle(cr, 0, 0, lw, lh);
        cairo_clip(cr);
        cairo_new_path(cr);
        // The recipe gets whole pixels while the clip keeps the exact size: a box 10.6 wide is
        // drawn as 11 and cut at 10.6.
        drawRecipe(cr, int(std::lround(lw)), int(std::lround(lh)), layer, ctx);
        cairo_restore(cr);
    }
}

/// "text": `text` in `font` at `px` (a share of the height), filled with `colour` over an outline.
void drawText(cairo_t* cr, int w, int h, const json& spec, DrawContext& ctx) {
    Rgb c = colourOf(spec, ctx, "colour", kGold);
    // With the default share, an image 200 high gets text of 140 pixels, whatever its width.
    double px = h * (spec.contains("px") ? spec.at("px").get<double>() : 0.7);
    // The outline defaults to a darker tone of the fill, so giving only the colour still yields a
    // matching rim. A recipe without text throws.
    outlinedText(cr, ctx, textOf(spec, "font", "DejaVuSans-Bold.ttf"), spec.at("text").get<std::string>(), px,
                 w / 2.0, h / 2.0, c, colourOf(spec, ctx, "outline", darker(c, 0.6)));
}

/// "symbol": one of the symbols above, on an optional `disc` of colour, with `colour`.
void drawSymbol(cairo_t* cr, int w, int h, const json& spec, DrawContext& ctx) {
    Unit u{w / 2.0, h / 2.0, double(std::min(w, h))};
    std::string name = spec.at("symbol").get<std::string>();
    if (spec.contains("disc")) {
        Rgb disc = ctx.colour(spec.at("disc"));
        shadow(cr, u.x(0), u.y(0.45), u.d(0.36), u.d(0.05), 0.25);
        ellipse(cr, u.cx, u.cy, u.d(0.46), u.d(0.46));
        glossyFill(cr, disc, u.cx, u.cy, u.d(0.46), u.d(0.03));
        // The shrink follows the disc, which needs the full unit. A point 0.5 from the centre then
        // lands at 0.36, inside the disc's 0.46.
        u.s *= 0.72;
    }
    // Each branch supplies its own fallback colour, while the shovel, the broom and the rays
    // ignore the recipe's colour. A new symbol needs a branch here, or its name ends in the
    // exception below.
    if (name == "gem")
        gem(cr, u, colourOf(spec, ctx, "colour", {0.25, 0.82, 0.95}));
    else if (name == "key")
        key(cr, u, colourOf(spec, ctx, "colour", kGold));
    else if (name == "coin")
        coin(cr, u, colourOf(spec, ctx, "colour", kGold));
    else if (name == "medal")
        medal(cr, u, colourOf(spec, ctx, "colour", kGold), spec, ctx);
    else if (name == "shovel")
        shovel(cr, u);
    else if (name == "broom")
        broom(cr, u);
    else if (name == "potion")
        potion(cr, u, colourOf(spec, ctx, "colour", {0.94, 0.26, 0.35}), textOf(spec, "mark", ""));
    else if (name == "shield")
        shield(cr, u, colourOf(spec, ctx, "colour", {0.23, 0.55, 0.94}));
    else if (name == "refresh")
        refresh(cr, u, colourOf(spec, ctx, "colour", {0.25, 0.77, 0.42}));
    else if (name == "plus")
        plus(cr, u, colourOf(spec, ctx, "colour", {0.25, 0.77, 0.42}));
    else if (name == "gift")
        gift(cr, u, colourOf(spec, ctx, "colour", {0.94, 0.26, 0.35}));
    else if (name == "happy" || name == "sorrow")
        mood(cr, u, name == "happy",
             colourOf(spec, ctx, "colour", name == "happy" ? kGold : Rgb{0.55, 0.75, 1.0}));
    else if (name == "spirit")
        spirit(cr, u, colourOf(spec, ctx, "colour", kGold));
    else if (name == "sack")
        sack(cr, u, colourOf(spec, ctx, "colour", kGold));
    else if (name == "monster")
        monster(cr, u, colourOf(spec, ctx, "colour", {0.61, 0.36, 0.9}));
    else if (name == "shard")
        shard(cr, u, colourOf(spec, ctx, "colour", kSteel));
    else if (name == "leaf")
        leaf(cr, u, colourOf(spec, ctx, "colour", {0.25, 0.77, 0.42}));
    else if (name == "droplet")
        droplet(cr, u, colourOf(spec, ctx, "colour", {0.6, 0.85, 1.0}));
    else if (name == "rays")
        rays(cr, u, spec.contains("count") ? spec.at("count").get<int>() : 12);
    else if (name == "paw") {
        // pawPrint is given no colour, so the source has to be set before the call.
        source(cr, colourOf(spec, ctx, "colour", {1, 1, 1}));
        pawPrint(cr, u.cx, u.cy, u.d(0.8));
    } else if (name == "text") {
        Rgb c = colourOf(spec, ctx, "colour", {1, 1, 1});
        // Here px is a share of the unit and not of the height as in drawText, so it also shrinks
        // on a disc. In an image 100 wide and 300 high the default gives 70 pixels, where drawText
        // gives 210.
        outlinedText(cr, ctx, textOf(spec, "font", "DejaVuSans-Bold.ttf"), spec.at("text").get<std::string>(),
                     u.d(spec.contains("px") ? spec.at("px").get<double>() : 0.7), u.cx, u.cy, c,
                     colourOf(spec, ctx, "outline", kInk));
    } else
        throw std::runtime_error("unknown symbol " + name);
}

/// "shadow": a soft dark ellipse filling the image, for figures to stand on.
void drawShadow(cairo_t* cr, int w, int h, const json& spec, DrawContext&) {
    // The radii are half the width and half the height, so a 200 by 50 image gets an ellipse of
    // 100 by 25. The default alpha is stronger than the 0.25 used under the symbols.
    shadow(cr, w / 2.0, h / 2.0, w / 2.0, h / 2.0,
           spec.contains("alpha") ? spec.at("alpha").get<double>() : 0.45);
}

}  // namespace pack
