// Image recipes drawn with cairo: candies, pets, skies, clouds, buttons, panels, bars, icons, logos,
// armature parts.
// Every recipe draws with the same light: from the upper left, a soft shadow below, a dark outline
// of the fill colour and a white gloss, so the pieces read well at phone sizes.
#include "draw.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>

#include "drawkit.h"
#include "drawpet.h"

namespace pack {
namespace {

using nlohmann::json;
using namespace kit;

/// A rounded star: the star's corners softened by a thick round-joined stroke of the same path.
void candyShape(cairo_t* cr, const std::string& shape, double cx, double cy, double R) {
    // Only builds the path, centred on (cx, cy) with R as the half size; both callers pass it
    // straight on to glossyFill, so nothing may be drawn in between.
    if (shape == "round") {
        ellipse(cr, cx, cy, R, R * 0.94);
    } else if (shape == "heart") {
        cairo_new_sub_path(cr);
        // Starts at the bottom tip, climbs the left side to the dip at 0.55 R above the centre,
        // then comes down the right side with the same offsets mirrored. A change to one half
        // needs the same change in the other.
        cairo_move_to(cr, cx, cy + R * 0.95);
        cairo_curve_to(cr, cx - R * 0.35, cy + R * 0.6, cx - R * 1.05, cy + R * 0.15, cx - R * 1.0,
                       cy - R * 0.35);
        cairo_curve_to(cr, cx - R * 0.95, cy - R * 0.95, cx - R * 0.2, cy - R * 1.05, cx, cy - R * 0.55);
        cairo_curve_to(cr, cx + R * 0.2, cy - R * 1.05, cx + R * 0.95, cy - R * 0.95, cx + R * 1.0,
                       cy - R * 0.35);
        cairo_curve_to(cr, cx + R * 1.05, cy + R * 0.15, cx + R * 0.35, cy + R * 0.6, cx, cy + R * 0.95);
        cairo_close_path(cr);
    } else if (shape == "square") {
        roundedRect(cr, cx - R * 0.88, cy - R * 0.88, R * 1.76, R * 1.76, R * 0.45);
    } else if (shape == "drop") {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, cx, cy - R);
        cairo_curve_to(cr, cx + R * 0.35, cy - R * 0.45, cx + R * 0.9, cy - R * 0.05, cx + R * 0.9,
                       cy + R * 0.3);
        // The arc begins exactly where the curve before it ends, at (cx + 0.9 R, cy + 0.3 R), so
        // no joining line appears. With y pointing down, the angles 0 to pi run through the
        // bottom, which makes the drop reach 1.2 R below the centre.
        cairo_arc(cr, cx, cy + R * 0.3, R * 0.9, 0, kPi);
        cairo_curve_to(cr, cx - R * 0.9, cy - R * 0.05, cx - R * 0.35, cy - R * 0.45, cx, cy - R);
        cairo_close_path(cr);
    } else if (shape == "star") {
        star(cr, cx, cy + R * 0.06, R * 1.02, R * 0.55);
    } else if (shape == "diamond") {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, cx, cy - R);
        cairo_line_to(cr, cx + R * 0.9, cy);
        cairo_line_to(cr, cx, cy + R);
        cairo_line_to(cr, cx - R * 0.9, cy);
        cairo_close_path(cr);
    } else {
        throw std::runtime_error("unknown candy shape " + shape);
    }
}

// The shadow goes first so that the candy covers its upper part. On a 100 by 100 image R is 40 and
// the centre is (50, 47), raised by 3 pixels to leave room for the shadow at y = 85.
void drawCandy(cairo_t* cr, int w, int h, const Params& a) {
    double s = std::min(w, h), cx = w / 2.0, cy = h / 2.0 - s * 0.03, R = s * 0.4;
    shadow(cr, cx, cy + R * 0.95, R * 0.8, R * 0.18, 0.25);
    candyShape(cr, a.str("shape", "round"), cx, cy, R);
    glossyFill(cr, a.colour("colour", "purple"), cx, cy, R, s * 0.035);
}

// Paints back to front, as later paint covers earlier paint: shadow, ears behind the head, head, a
// dog's hanging ears, eye patches, muzzle and features. On a 100 pixel square R is 33 and the
// centre is (50, 56); it sits low because a rabbit's ears reach up to about y = 2.
void drawPet(cairo_t* cr, int w, int h, const Params& a) {
    double s = std::min(w, h), cx = w / 2.0, cy = h / 2.0 + s * 0.06, R = s * 0.33;
    Rgb base = lighter(a.colour("colour", "purple"), 0.15);
    Rgb line = darker(base, 0.55), inner = {1.0, 0.75, 0.8};
    double lw = s * 0.025;
    std::string animal = a.str("animal", "cat");
    shadow(cr, cx, cy + R * 1.05, R * 0.9, R * 0.16, 0.25);
    // Ears behind the head.
    if (animal == "cat") {
        // `side` multiplies the horizontal offsets, so one set of numbers gives both ears. The
        // rabbit and dog also multiply the rotation by it, to lean the two ears opposite ways.
        for (int side : {-1, 1}) {
            cairo_move_to(cr, cx + side * R * 0.95, cy - R * 0.2);
            cairo_line_to(cr, cx + side * R * 0.85, cy - R * 1.25);
            cairo_line_to(cr, cx + side * R * 0.2, cy - R * 0.85);
            cairo_close_path(cr);
            flat(cr, base, line, lw);
            cairo_move_to(cr, cx + side * R * 0.8, cy - R * 0.45);
            cairo_line_to(cr, cx + side * R * 0.76, cy - R * 1.0);
            cairo_line_to(cr, cx + side * R * 0.4, cy - R * 0.8);
            cairo_close_path(cr);
            source(cr, inner);
            cairo_fill(cr);
        }
    } else if (animal == "bear" || animal == "panda") {
        // A panda's ears have fixed dark colours; the recipe's colour reaches only its head.
        Rgb ear = animal == "panda" ? Rgb{0.2, 0.18, 0.22} : base;
        for (int side : {-1, 1}) {
            ellipse(cr, cx + side * R * 0.72, cy - R * 0.75, R * 0.33, R * 0.33);
            flat(cr, ear, line, lw);
            ellipse(cr, cx + side * R * 0.72, cy - R * 0.75, R * 0.17, R * 0.17);
            source(cr, animal == "panda" ? Rgb{0.4, 0.36, 0.4} : inner);
            cairo_fill(cr);
        }
    } else if (animal == "rabbit") {
        for (int side : {-1, 1}) {
            // The ear is drawn round its own origin. Restoring before the next turn of the loop
            // matters: without it the second ear would be placed relative to the first, already
            // shifted and rotated one. The positive angle on the right side tips the ear's top
            // outwards.
            cairo_save(cr);
            cairo_translate(cr, cx + side * R * 0.38, cy - R * 1.05);
            cairo_rotate(cr, side * 0.18);
            ellipse(cr, 0, 0, R * 0.22, R * 0.6);
            flat(cr, base, line, lw);
            ellipse(cr, 0, R * 0.05, R * 0.11, R * 0.42);
            source(cr, inner);
            cairo_fill(cr);
            cairo_restore(cr);
        }
    } else if (animal == "frog") {
        for (int side : {-1, 1}) {
            // These bumps share their centres with the frog's eyes, whose offsets of 0.48 R and
            // 0.78 R are repeated in `ex` and `ey` below. Move both together.
            ellipse(cr, cx + side * R * 0.48, cy - R * 0.78, R * 0.32, R * 0.3);
            flat(cr, base, line, lw);
        }
    } else if (animal != "dog") {
        // A dog passes through the chain with nothing drawn, as its ears come after the head. Any
        // other name stops here.
        throw std::runtime_error("unknown animal " + animal);
    }
    // Head.
    ellipse(cr, cx, cy, R, R * 0.9);
    // The inner circle is shifted up and to the left, which puts the highlight there. The outer
    // circle is 1.1 R, larger than the head, so the gradient is still slightly lighter than `base`
    // at parts of the rim.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx - R * 0.3, cy - R * 0.4, R * 0.1, cx, cy, R * 1.1);
    stop(p, 0, lighter(base, 0.45));
    stop(p, 1, base);
    cairo_set_source(cr, p);
    // The path has to survive the fill, because the outline stroke below uses the same one.
    cairo_fill_preserve(cr);
    // Cairo holds its own reference while the pattern is the source, so ours can be dropped as
    // soon as the fill is done. Each created pattern needs such a destroy, or it leaks.
    cairo_pattern_destroy(p);
    source(cr, line);
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
    // Drawn after the head so that the ears overlap its sides. The negative angle on the right
    // side swings the lower end outwards, and the left ear mirrors it.
    if (animal == "dog") {
        for (int side : {-1, 1}) {
            cairo_save(cr);
            cairo_translate(cr, cx + side * R * 0.92, cy - R * 0.2);
            cairo_rotate(cr, side * -0.35);
            ellipse(cr, 0, 0, R * 0.25, R * 0.5);
            flat(cr, darker(base, 0.2), line, lw);
            cairo_restore(cr);
        }
    }
    double ey = animal == "frog" ? cy - R * 0.78 : cy - R * 0.08;
    double ex = animal == "frog" ? R * 0.48 : R * 0.38;
    // The patches must precede the eyes, which are drawn on top of them. The panda's eyes are also
    // smaller, 0.1 R against 0.13 R, to sit within a patch 0.2 R in half width.
    if (animal == "panda") {
        for (int side : {-1, 1}) {
            cairo_save(cr);
            cairo_translate(cr, cx + side * ex, ey + R * 0.02);
            cairo_rotate(cr, side * 0.5);
            ellipse(cr, 0, 0, R * 0.2, R * 0.26);
            source(cr, {0.2, 0.18, 0.22});
            cairo_fill(cr);
            cairo_restore(cr);
        }
    }
    // Muzzle, eyes, cheeks, nose and mouth.
    if (animal == "dog" || animal == "bear") {
        ellipse(cr, cx, cy + R * 0.32, R * 0.36, R * 0.26);
        source(cr, lighter(base, 0.6));
        cairo_fill(cr);
    }
    for (int side : {-1, 1}) eye(cr, cx + side * ex, ey, R * (animal == "panda" ? 0.1 : 0.13));
    for (int side : {-1, 1}) {
        ellipse(cr, cx + side * R * 0.6, cy + R * 0.28, R * 0.15, R * 0.09);
        // Partly transparent, so the cheeks tint whatever head colour lies below.
        source(cr, {1.0, 0.45, 0.55}, 0.45);
        cairo_fill(cr);
    }
    source(cr, {0.25, 0.15, 0.18});
    ellipse(cr, cx, cy + R * 0.2, R * 0.09, R * 0.065);
    cairo_fill(cr);
    cairo_set_line_width(cr, lw * 0.9);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, cx - R * 0.2, cy + R * 0.33);
    // Two curves meeting at (cx, cy + 0.3 R), just under the nose, give a mouth with two lobes.
    // The second mirrors the first.
    cairo_curve_to(cr, cx - R * 0.15, cy + R * 0.45, cx - R * 0.02, cy + R * 0.45, cx, cy + R * 0.3);
    cairo_curve_to(cr, cx + R * 0.02, cy + R * 0.45, cx + R * 0.15, cy + R * 0.45, cx + R * 0.2,
                   cy + R * 0.33);
    cairo_stroke(cr);
}

void cloudPath(cairo_t* cr, double x, double y, double w, double h) {
    // Puffs along the top over a flat, rounded base.
    cairo_new_sub_path(cr);
    // The base and three puffs are separate sub-paths of one path, which the caller fills in one
    // go. Vertically they run from 0.02 h, the top of the middle puff, to 0.98 h, the foot of the
    // base.
    roundedRect(cr, x + w * 0.05, y + h * 0.5, w * 0.9, h * 0.48, h * 0.24);
    // Without a new sub-path, cairo_arc would draw a line from the current point to the start of
    // the circle.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w * 0.28, y + h * 0.55, h * 0.3, 0, 2 * kPi);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w * 0.5, y + h * 0.42, h * 0.4, 0, 2 * kPi);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w * 0.72, y + h * 0.56, h * 0.28, 0, 2 * kPi);
    // The pieces overlap, and the even-odd rule would turn places covered twice into holes.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void drawCloud(cairo_t* cr, int w, int h, const Params& a, double x, double y, double cw, double ch,
               double alpha) {
    Rgb shade = a.colour("shade", "cloudShade");
    // Drops any path the caller left behind, which would otherwise be filled as part of the cloud.
    cairo_new_path(cr);
    // The cloud is finished opaque in a group and then painted once with `alpha`, so the
    // transparency applies to it as a whole. The caller's clip still holds, which drawTitleLogo
    // relies on.
    cairo_push_group(cr);
    cloudPath(cr, x, y, cw, ch);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + ch);
    // Two equal stops keep the upper 60 percent pure white; only the lower part shades off.
    stop(p, 0, {1, 1, 1});
    stop(p, 0.6, {1, 1, 1});
    stop(p, 1, shade);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
}

void drawSky(cairo_t* cr, int w, int h, const Params& a) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    stop(p, 0, a.colour("top", "skyTop"));
    stop(p, 1, a.colour("bottom", "skyBottom"));
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    // A soft light in the upper left, where every recipe's light comes from.
    cairo_pattern_t* glow = cairo_pattern_create_radial(w * 0.15, h * 0.05, 0, w * 0.15, h * 0.05, w * 0.7);
    stop(glow, 0, {1, 1, 0.94}, 0.55);
    stop(glow, 1, {1, 1, 0.94}, 0);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
    // Each cloud takes its values in the order width, x, y, opacity from this one generator. An
    // added or moved next() call therefore shifts the look of all the clouds that follow.
    Placer place{std::uint32_t(a.num("seed", 1))};
    int clouds = int(a.num("clouds", 6));
    for (int i = 0; i < clouds; ++i) {
        double cw = w * (0.22 + 0.35 * place.next());
        double ch = cw * 0.45;
        // For values from 0 to 1, x runs from -0.25 cw to w - 0.75 cw, so up to a quarter of the
        // cloud's box hangs over either side.
        double x = place.next() * (w - cw * 0.5) - cw * 0.25;
        // Gives each cloud its own band of the height, with some play inside it. With 6 clouds and
        // h - ch = 600, cloud 2 lands between y = 200 and 230. A count of zero skips the loop, and
        // with it this division.
        double y = (double(i) + 0.3 * place.next()) / clouds * (h - ch);
        drawCloud(cr, w, h, a, x, y, cw, ch, 0.55 + 0.35 * place.next());
    }
}

void drawCloudImage(cairo_t* cr, int w, int h, const Params& a) {
    drawCloud(cr, w, h, a, w * 0.02, h * 0.02, w * 0.96, h * 0.96, 1.0);
}

void labelText(cairo_t* cr, const Params& a, double cx, double cy, double px, Rgb outline) {
    std::string text = a.str("label", "");
    // Without a label nothing is drawn, so buttons may leave it out.
    if (text.empty()) return;
    a.ctx.textPath(cr, a.str("font", "DejaVuSans-Bold.ttf"), text, px, cx, cy);
    // The outline is stroked before the white fill, which then covers the inner half of the
    // stroke. At px = 50 the line is 8 wide and 4 pixels of it stay visible round the letters.
    source(cr, outline);
    cairo_set_line_width(cr, px * 0.16);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    source(cr, {1, 1, 1});
    cairo_fill(cr);
}

void drawButton(cairo_t* cr, int w, int h, const Params& a) {
    std::string state = a.str("state", "normal");
    Rgb c = a.colour("colour", "green");
    // The grey replaces whatever colour was given. States other than "disabled" and "pressed" are
    // drawn like "normal", with no error.
    if (state == "disabled") c = {0.68, 0.68, 0.7};
    // `depth` is the height of the darker slab showing below the face. For h = 100 it is 8, the
    // face is 86 high and starts at y = 3, and the slab ends at 97. Pressing moves the face down
    // by 5.6 and leaves 2.4 pixels of slab visible.
    double depth = h * 0.08, pressed = state == "pressed" ? depth * 0.7 : 0;
    if (state == "pressed") c = darker(c, 0.12);
    double x = w * 0.03, y = h * 0.03, bw = w * 0.94, bh = h * 0.94 - depth, r = bh * 0.35;
    shadow(cr, w / 2.0, y + bh + depth * 0.6, bw * 0.5, depth * 1.2, 0.2);
    // The slab stays at the full depth in every state; only the face, its gloss and the label move
    // by `pressed`.
    roundedRect(cr, x, y + depth, bw, bh, r);
    source(cr, darker(c, 0.35));
    cairo_fill(cr);
    roundedRect(cr, x, y + pressed, bw, bh, r);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + bh);
    stop(p, 0, lighter(c, 0.35));
    stop(p, 1, c);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    source(cr, darker(c, 0.45));
    cairo_set_line_width(cr, std::max(1.5, h * 0.03));
    cairo_stroke(cr);
    roundedRect(cr, x + bw * 0.05, y + pressed + bh * 0.08, bw * 0.9, bh * 0.38, r * 0.7);
    source(cr, {1, 1, 1}, 0.3);
    cairo_fill(cr);
    // Uses the same `pressed` offset as the face, otherwise the label would slide against it.
    labelText(cr, a, w / 2.0, y + pressed + bh / 2, bh * 0.48, darker(c, 0.5));
}

void drawPanel(cairo_t* cr, int w, int h, const Params& a) {
    Rgb fill = a.colour("colour", "panel"), border = a.colour("border", "panelBorder");
    double bw = std::max(2.0, std::min(w, h) * 0.06), r = std::min(w, h) * a.num("radius", 0.3);
    // A stroke is centred on its path, so the rectangle is inset by half the border to keep the
    // whole line inside the image. For 200 by 100 the border is 6 wide, the path runs from x = 3
    // to 197, and the radius is 30 by default.
    roundedRect(cr, bw / 2, bw / 2, w - bw, h - bw, r);
    flat(cr, fill, border, bw);
    // Starts 1.5 border widths in, which leaves half a border width of plain fill between border
    // and gloss.
    roundedRect(cr, bw * 1.5, bw * 1.5, w - bw * 3, h * 0.35, r * 0.6);
    source(cr, {1, 1, 1}, 0.35);
    cairo_fill(cr);
}

void drawBar(cairo_t* cr, int w, int h, const Params& a) {
    Rgb c = a.colour("colour", "green");
    double r = h * 0.5, lw = std::max(1.5, h * 0.06);
    // The inset of half a line width keeps an outline of width `lw` on this path within the image.
    roundedRect(cr, lw / 2, lw / 2, w - lw, h - lw, r);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    stop(p, 0, lighter(c, 0.45));
    stop(p, 0.55, c);
    stop(p, 1, darker(c, 0.2));
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    if (a.num("stripes", 1) > 0) {
        source(cr, {1, 1, 1}, 0.18);
        // Each band is 0.45 h wide and its top lies 0.45 h to the right of its foot; the next one
        // starts 0.9 h further on. Starting at -h and running past w makes the slanted bands reach
        // both ends, with the clip cutting off the excess.
        for (double x = -h; x < w + h; x += h * 0.9) {
            cairo_move_to(cr, x, h);
            cairo_line_to(cr, x + h * 0.45, h);
            cairo_line_to(cr, x + h * 0.9, 0);
            cairo_line_to(cr, x + h * 0.45, 0);
            cairo_close_path(cr);
        }
        cairo_fill(cr);
    }
    roundedRect(cr, r * 0.5, h * 0.12, w - r, h * 0.3, h * 0.15);
    source(cr, {1, 1, 1}, 0.35);
    cairo_fill(cr);
    cairo_restore(cr);
    source(cr, darker(c, 0.5));
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
}

void drawDot(cairo_t* cr, int w, int h, const Params& a) {
    double s = std::min(w, h);
    // The radius is 0.4 s, which leaves a tenth of the image's shorter side free round the dot for
    // the line.
    ellipse(cr, w / 2.0, h / 2.0, s * 0.4, s * 0.4);
    glossyFill(cr, a.colour("colour", "yellow"), w / 2.0, h / 2.0, s * 0.4, s * 0.1);
}

void drawStar(cairo_t* cr, int w, int h, const Params& a) {
    double s = std::min(w, h), cx = w / 2.0, cy = h / 2.0;
    Rgb c = a.colour("colour", "#fff3a0");
    // The glow is painted first, under the star. It reaches zero alpha at 0.5 s, the nearest image
    // edge, so it isn't cut off in a visible line.
    cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, 0, cx, cy, s * 0.5);
    stop(glow, 0, c, 0.6);
    stop(glow, 1, c, 0);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
    // The star is the current path from here until the fill below; making the gradient in between
    // does not touch it.
    star(cr, cx, cy + s * 0.02, s * 0.42, s * 0.18);
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, s * 0.42);
    stop(p, 0, {1, 1, 1});
    stop(p, 1, c);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void drawPuff(cairo_t* cr, int w, int h, const Params& a) {
    double s = std::min(w, h), cx = w / 2.0, cy = h / 2.0;
    Rgb c = a.colour("colour", "#ffffff");
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, s * 0.5);
    // The colour stays the same at all three stops and only the alpha falls, so the rim does not
    // shift in hue as it fades. At 40 percent of the radius the alpha is already down to 0.6.
    stop(p, 0, c, 1);
    stop(p, 0.4, c, 0.6);
    stop(p, 1, c, 0);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
}

/// A puff of the soft recipes: opaque in the middle, fading to nothing at radius r.
void softPuff(cairo_t* cr, double cx, double cy, double r) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    stop(p, 0, {1, 1, 1}, 1);
    // Solid out to 55 percent of the radius: with r = 40 the core is 22 pixels wide on each side.
    // That overlap of solid cores lets neighbouring puffs close up into one body.
    stop(p, 0.55, {1, 1, 1}, 1);
    stop(p, 1, {1, 1, 1}, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    // The fill also clears the path, so the arc of the next puff starts fresh with no line leading
    // to it.
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

/// Paints the shape drawn (as alpha) by `shape` in a white-to-`shade` gradient from top to bottom.
template <class Shape>
void paintSoft(cairo_t* cr, int h, Rgb top, Rgb shade, Shape shape) {
    // The group records opacity alone, so the colours set inside `shape` don't matter. Overlapping
    // puffs merge into a single mask first and the gradient is then laid through it once;
    // colouring each puff separately would show where they overlap.
    cairo_push_group_with_content(cr, CAIRO_CONTENT_ALPHA);
    shape();
    cairo_pattern_t* mask = cairo_pop_group(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    stop(p, 0, top);
    // Repeats `top`, so the shading begins only below 55 percent of the height.
    stop(p, 0.55, top);
    stop(p, 1, shade);
    cairo_set_source(cr, p);
    // Unlike a fill, this uses no path: the gradient is painted with the group's alpha deciding
    // how much shows.
    cairo_mask(cr, mask);
    cairo_pattern_destroy(p);
    // cairo_pop_group hands over ownership of the group's pattern, so it has to be released here
    // like the gradient.
    cairo_pattern_destroy(mask);
}

/// "softCloud": a cloud of overlapping soft puffs, round on every side, with no hard edge.
void drawSoftCloud(cairo_t* cr, int w, int h, const Params& a) {
    Placer place{std::uint32_t(a.num("seed", 7))};
    paintSoft(cr, h, {1, 1, 1}, a.colour("shade", "cloudShade"), [&] {
        // A low row of puffs and larger ones heaped in the middle, all inside the image.
        const double r0 = h * 0.3;
        for (int i = 0; i < 6; ++i) {
            // t runs from 0 to 1 over the six puffs, spreading their centres evenly from 0.18 w to
            // 0.82 w.
            double t = i / 5.0;
            softPuff(cr, w * (0.18 + 0.64 * t), h * (0.64 + 0.04 * place.next()),
                     r0 * (0.9 + 0.2 * place.next()));
        }
        // Each row holds x as a fraction of the width, then y and the radius as fractions of the
        // height. Stretching the image sideways therefore moves the puffs apart but does not widen
        // them.
        const double heap[4][3] = {
            {0.34, 0.46, 0.36}, {0.55, 0.38, 0.44}, {0.72, 0.5, 0.34}, {0.45, 0.56, 0.38}};
        for (const auto& p : heap) softPuff(cr, w * p[0], h * p[1], h * p[2]);
    });
}

/// "cloudBank": a wall of cloud, opaque but for a `margin` (pixels) on every side, where it is
/// puffed and soft, to close a screen between the single clouds.
void drawCloudBank(cairo_t* cr, int w, int h, const Params& a) {
    // The puffs are centred on the core's border with a radius of at most 0.95 margins, for random
    // values up to 1, so they end before the image does. For 1000 by 500 the default margin is 60
    // and r is 57, leaving 3 pixels clear.
    const double mx = a.num("margin", std::min(w, h) * 0.12), my = mx, r = mx * 0.95;
    Placer place{std::uint32_t(a.num("seed", 11))};
    paintSoft(cr, h, a.colour("colour", "#f0f8ff"), a.colour("shade", "#e3f0fb"), [&] {
        source(cr, {1, 1, 1});
        // This solid core is what makes the bank opaque; the puffs only have to hide its straight
        // border.
        cairo_rectangle(cr, mx, my, w - 2 * mx, h - 2 * my);
        cairo_fill(cr);
        // Puffs along the four sides of the core, so that its border is a soft, lumpy one.
        const double step = r * 0.9;
        auto side = [&](double x0, double y0, double x1, double y1) {
            const double len = std::hypot(x1 - x0, y1 - y0);
            // At least one interval, so the division by n below holds even for a side shorter than
            // a step. In the 1000 by 500 example the long side is 880 and the step 51.3, which
            // gives n = 17 and, counting both ends, 18 puffs.
            const int n = std::max(1, int(len / step));
            for (int i = 0; i <= n; ++i) {
                double t = double(i) / n;
                softPuff(cr, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, r * (0.8 + 0.2 * place.next()));
            }
        };
        // The four sides run once round the core. Each corner gets a puff from both sides that
        // meet there.
        side(mx, my, w - mx, my);
        side(w - mx, my, w - mx, h - my);
        side(w - mx, h - my, mx, h - my);
        side(mx, h - my, mx, my);
    });
}

/// "foam": a heap of soap foam, white bubbles with a blue rim that read on a pale panel.
void drawFoam(cairo_t* cr, int w, int h, const Params& a) {
    const double s = std::min(w, h);
    Rgb rim = a.colour("rim", "#6fa8dc"), tint = a.colour("tint", "#d4eaff");
    // Back to front: the lower bubbles overlap the upper ones.
    const double bubbles[7][3] = {{0.3, 0.38, 0.17},  {0.52, 0.3, 0.2},  {0.72, 0.42, 0.16}, {0.2, 0.6, 0.15},
                                  {0.44, 0.58, 0.21}, {0.7, 0.64, 0.17}, {0.56, 0.78, 0.13}};
    const double lw = std::max(1.5, s * 0.025);
    // Each row holds x as a fraction of the width, y of the height and the radius of the shorter
    // side, so bubbles stay round in an oblong image. The row order is the painting order, and
    // rearranging rows changes which bubble lies in front.
    for (const auto& b : bubbles) {
        const double cx = w * b[0], cy = h * b[1], r = s * b[2];
        // No new sub-path is needed, because the fill that ends each bubble leaves no current
        // point to join the arc to.
        cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
        cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.35, r * 0.1, cx, cy, r);
        stop(p, 0, {1, 1, 1});
        stop(p, 0.6, {1, 1, 1});
        stop(p, 1, tint);
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        source(cr, rim, 0.9);
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
        source(cr, {1, 1, 1}, 0.95);
        ellipse(cr, cx - r * 0.4, cy - r * 0.42, r * 0.22, r * 0.14);
        cairo_fill(cr);
    }
}

void drawWheel(cairo_t* cr, int w, int h, const Params& a) {
    double s = std::min(w, h), cx = w / 2.0, cy = h / 2.0;
    Rgb c = a.colour("colour", "yellow");
    cairo_arc(cr, cx, cy, s * 0.48, 0, 2 * kPi);
    // Runs against the direction of the outer arc, so under the winding rule the two cancel inside
    // and leave a hole. Both arcs meet at angle 0, where the line joining them and the closing
    // line coincide and enclose no area.
    cairo_arc_negative(cr, cx, cy, s * 0.3, 2 * kPi, 0);
    // The gradient spans just the ring, from its inner to its outer radius. For s = 100 that is 30
    // to 48, with the lightest band at 39, which makes the ring look rounded.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, s * 0.3, cx, cy, s * 0.48);
    stop(p, 0, darker(c, 0.1));
    stop(p, 0.5, lighter(c, 0.4));
    stop(p, 1, darker(c, 0.15));
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void drawIcon(cairo_t* cr, int w, int h, const Params& a) {
    double s = std::min(w, h), cx = w / 2.0, cy = h / 2.0;
    std::string symbol = a.str("symbol", "bolt");
    Rgb c = a.colour("colour", "yellow");
    // A negative red marks that no disc was given, as real components lie between 0 and 1. The
    // disc is then left out, not drawn in a default colour.
    Rgb disc = a.spec.contains("disc") ? a.ctx.colour(a.spec.at("disc")) : Rgb{-1, -1, -1};
    if (disc.r >= 0) {
        ellipse(cr, cx, cy, s * 0.46, s * 0.46);
        flat(cr, disc, lighter(disc, 0.35), s * 0.05);
    }
    double lw = s * 0.05;
    if (symbol == "bolt") {
        boltPath(cr, cx, cy, s * 0.9);
        glossyFill(cr, c, cx, cy, s * 0.4, lw);
    } else if (symbol == "bomb") {
        ellipse(cr, cx, cy + s * 0.06, s * 0.3, s * 0.3);
        glossyFill(cr, c, cx, cy + s * 0.06, s * 0.3, lw);
        // The spark at the upper right comes after the body, so it lies on top where they meet.
        source(cr, {1.0, 0.7, 0.2});
        star(cr, cx + s * 0.24, cy - s * 0.28, s * 0.12, s * 0.05, 6);
        cairo_fill(cr);
    } else if (symbol == "cross") {
        // `arm` is half the thickness and `len` half the length of each bar. At s = 100 the bars
        // are 22 thick and 64 long. The twelve corners go clockwise from the upper arm's left
        // corner.
        const double arm = 0.11, len = 0.32;
        const double pts[12][2] = {{-arm, -len}, {arm, -len}, {arm, -arm},  {len, -arm},
                                   {len, arm},   {arm, arm},  {arm, len},   {-arm, len},
                                   {-arm, arm},  {-len, arm}, {-len, -arm}, {-arm, -arm}};
        cairo_new_sub_path(cr);
        // After a new sub-path there is no current point, so the first cairo_line_to acts as a
        // move.
        for (const auto& p : pts) cairo_line_to(cr, cx + p[0] * s, cy + p[1] * s);
        cairo_close_path(cr);
        glossyFill(cr, c, cx, cy, s * 0.32, lw);
    } else if (symbol == "star") {
        star(cr, cx, cy, s * 0.4, s * 0.18);
        glossyFill(cr, c, cx, cy, s * 0.4, lw);
    } else {
        throw std::runtime_error("unknown symbol " + symbol);
    }
}

void drawPattern(cairo_t* cr, int w, int h, const Params& a) {
    // A light wall of paw prints, pale enough to take a tint.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    stop(p, 0, a.colour("top", "#ffffff"));
    stop(p, 1, a.colour("bottom", "#e9e9f0"));
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    // Must be above zero, as both loops below advance by it.
    double s = a.num("spacing", 120);
    source(cr, a.colour("colour", "#d8d8e4"), 0.6);
    int row = 0;
    // Rows are 0.8 spacings apart and odd rows start half a spacing further right. At 120 that
    // means rows every 96 pixels, beginning at x = 60 and x = 120 in turn. Running one spacing
    // past the right and lower edges lets cut-off prints fill the borders.
    for (double y = s * 0.5; y < h + s; y += s * 0.8, ++row) {
        for (double x = (row % 2 ? s : s * 0.5); x < w + s; x += s) {
            cairo_save(cr);
            cairo_translate(cr, x, y);
            // Alternate rows lean opposite ways. The save and restore round each print keep its
            // shift and rotation from adding to the next one's.
            cairo_rotate(cr, (row % 2 ? 0.3 : -0.3));
            pawPrint(cr, 0, 0, s * 0.35);
            cairo_restore(cr);
        }
    }
}

void drawMakerLogo(cairo_t* cr, int w, int h, const Params& a) {
    // An emblem (a chain of three candies on a rounded square) and the maker's name beside it.
    double e = h * 0.8, ex = h * 0.1, ey = (h - e) / 2;
    Rgb c1 = a.colour("colour", "blue"), c2 = a.colour("colour2", "purple");
    shadow(cr, ex + e / 2, ey + e * 0.98, e * 0.45, e * 0.06, 0.25);
    roundedRect(cr, ex, ey, e, e, e * 0.24);
    cairo_pattern_t* p = cairo_pattern_create_linear(ex, ey, ex + e, ey + e);
    stop(p, 0, lighter(c1, 0.15));
    stop(p, 1, c2);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    double pts[3][2] = {{0.25, 0.3}, {0.5, 0.72}, {0.75, 0.3}};
    cairo_set_line_width(cr, e * 0.1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    source(cr, {1, 1, 1}, 0.85);
    // The link is drawn before the candies, so they cover its ends and its bend. The first
    // cairo_line_to works as a move, the fill before it having cleared the path.
    for (int i = 0; i < 3; ++i) cairo_line_to(cr, ex + e * pts[i][0], ey + e * pts[i][1]);
    cairo_stroke(cr);
    const char* dots[3] = {"red", "yellow", "green"};
    for (int i = 0; i < 3; ++i) {
        double x = ex + e * pts[i][0], y = ey + e * pts[i][1];
        ellipse(cr, x, y, e * 0.13, e * 0.13);
        // The context's colour lookup takes a JSON value, hence the wrapping. This recipe passes
        // colour names, while drawTitleLogo passes numbers.
        glossyFill(cr, a.ctx.colour(json(dots[i])), x, y, e * 0.13, e * 0.025);
    }
    // The middle of the space to the right of the emblem. For 400 by 100 the emblem ends at x =
    // 90, so the text is centred at 245.
    double tx = ex + e + (w - ex - e) / 2;
    a.ctx.textPath(cr, a.str("font", "DejaVuSans-Bold.ttf"), a.str("text", "velm"), h * 0.46, tx, h * 0.44);
    source(cr, a.colour("ink", "ink"));
    cairo_fill(cr);
    a.ctx.textPath(cr, a.str("subfont", "DejaVuSans.ttf"), a.str("subtitle", "games"), h * 0.15, tx,
                   h * 0.78);
    source(cr, a.colour("ink2", "ink2"));
    cairo_fill(cr);
}

void drawTitleLogo(cairo_t* cr, int w, int h, const Params& a) {
    // The game's title in candy letters over a cloud, with a row of the five candies below.
    double bx = w * 0.03, by = h * 0.04, bw = w * 0.94, bh = h * 0.66;
    shadow(cr, w / 2.0, by + bh, bw * 0.48, h * 0.05, 0.25);
    roundedRect(cr, bx, by, bw, bh, bh * 0.3);
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, by, 0, by + bh);
    stop(sky, 0, a.colour("top", "skyTop"));
    stop(sky, 1, a.colour("bottom", "skyBottom"));
    cairo_set_source(cr, sky);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(sky);
    cairo_save(cr);
    cairo_clip(cr);
    // Both clouds reach beyond the rounded panel, and the clip trims them to its outline.
    drawCloud(cr, w, h, a, bx - bw * 0.05, by + bh * 0.55, bw * 0.45, bh * 0.55, 1.0);
    drawCloud(cr, w, h, a, bx + bw * 0.62, by + bh * 0.5, bw * 0.45, bh * 0.6, 1.0);
    cairo_restore(cr);
    // The path has to be built again: cairo_clip consumed it, and the restore brings back the clip
    // but no path. Stroking after the clouds also covers their cut edges.
    roundedRect(cr, bx, by, bw, bh, bh * 0.3);
    source(cr, darker(a.colour("top", "skyTop"), 0.3));
    cairo_set_line_width(cr, h * 0.015);
    cairo_stroke(cr);
    std::string text = a.str("text", "velmgame");
    std::string font = a.str("font", "DejaVuSans-Bold.ttf");
    double px = h * 0.28, baseline = h * 0.47;
    // Measure the word first (the path is dropped), then draw each letter in its own colour.
    double total = 0;
    // Each letter's advance is widened by 4 percent, the same factor that moves x in the drawing
    // loop. If the two differed, the word would no longer be centred. A letter here is one byte,
    // so the title has to be ASCII.
    for (char ch : text) {
        total += a.ctx.baselinePath(cr, font, std::string(1, ch), px, 0, 0) * 1.04;
        cairo_new_path(cr);
    }
    double x = (w - total) / 2;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Colours 1 to 5 repeat along the word: letters 0 and 5 both get colour 1.
        Rgb c = a.ctx.colour(json(int(i % 5) + 1));
        // With y pointing down, even letters sit lower and odd ones higher, by 3 pixels each for h
        // = 200.
        double wobble = (i % 2 ? -1 : 1) * h * 0.015;
        double advance = a.ctx.baselinePath(cr, font, std::string(1, text[i]), px, x, baseline + wobble);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // Three layers on one path, from widest to narrowest. For h = 200 px is 56, so the dark
        // line is about 12.3 wide and the white one 5.6. Outside the letter that leaves 2.8 pixels
        // of white, then about 3.4 of dark. The final fill clears the path for the next letter.
        source(cr, darker(c, 0.55));
        cairo_set_line_width(cr, px * 0.22);
        cairo_stroke_preserve(cr);
        source(cr, {1, 1, 1});
        cairo_set_line_width(cr, px * 0.1);
        cairo_stroke_preserve(cr);
        cairo_pattern_t* p = cairo_pattern_create_linear(0, baseline - px * 0.75, 0, baseline);
        stop(p, 0, lighter(c, 0.5));
        stop(p, 1, c);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        x += advance * 1.04;
    }
    const char* shapes[5] = {"round", "heart", "square", "drop", "star"};
    // Starting two gaps left of the middle puts the third of the five candies at the centre. For h
    // = 200 R is 17 and the gap 45.9.
    double R = h * 0.085, gap = R * 2.7, startX = w / 2.0 - 2 * gap;
    for (int i = 0; i < 5; ++i) {
        double cx = startX + i * gap, cy = h * 0.84;
        shadow(cr, cx, cy + R, R * 0.8, R * 0.2, 0.25);
        candyShape(cr, shapes[i], cx, cy, R);
        glossyFill(cr, a.ctx.colour(json(i + 1)), cx, cy, R, R * 0.09);
    }
}

}  // namespace

namespace {

/// Parts of armatures, each on its own so that bones can move it: "blob" (a shaded ellipse
/// filling the image, with an optional lighter "belly"), "face" (two eyes and a smile), "ring"
/// (a glowing ring), "arrows" (a double arrow along the image's longer side), "egg" (a spotted egg).
void drawPart(cairo_t* cr, int w, int h, const Params& a) {
    std::string shape = a.str("shape", "blob");
    double s = std::min(w, h), cx = w / 2.0, cy = h / 2.0;
    if (shape == "blob") {
        Rgb base = a.colour("colour", "grey");
        double lw = std::max(2.0, s * 0.06);
        // The inset is a full line width, of which the stroke uses half. On a 100 pixel square the
        // line is 6 wide, the radii are 44 and the outline ends 47 from the centre.
        double rx = w / 2.0 - lw, ry = h / 2.0 - lw;
        ellipse(cr, cx, cy, rx, ry);
        cairo_pattern_t* p = cairo_pattern_create_radial(cx - rx * 0.3, cy - ry * 0.4, s * 0.05, cx, cy,
                                                         std::max(rx, ry) * 1.1);
        stop(p, 0, lighter(base, 0.45));
        stop(p, 1, base);
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        source(cr, darker(base, 0.55));
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
        // Laid over the finished body and outline. Its lowest point is 0.8 ry below the centre, so
        // it stays within the body.
        if (a.spec.contains("belly")) {
            ellipse(cr, cx, cy + ry * 0.2, rx * 0.62, ry * 0.6);
            source(cr, a.colour("belly", "panel"));
            cairo_fill(cr);
        }
    } else if (shape == "face") {
        // Sizes follow the height and sideways positions follow the width, so a wider image sets
        // the features further apart without enlarging the eyes.
        double r = h * 0.2;
        for (int side : {-1, 1}) eye(cr, cx + side * w * 0.27, h * 0.35, r);
        for (int side : {-1, 1}) {
            ellipse(cr, cx + side * w * 0.4, h * 0.72, r * 0.8, r * 0.45);
            source(cr, {1.0, 0.45, 0.55}, 0.5);
            cairo_fill(cr);
        }
        source(cr, {0.25, 0.15, 0.18});
        cairo_set_line_width(cr, std::max(1.5, h * 0.07));
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, cx - w * 0.1, h * 0.66);
        cairo_curve_to(cr, cx - w * 0.05, h * 0.86, cx + w * 0.05, h * 0.86, cx + w * 0.1, h * 0.66);
        cairo_stroke(cr);
    } else if (shape == "ring") {
        Rgb c = a.colour("colour", "#fff3a0");
        // Goes from the widest stroke to the narrowest, 0.17 s down to 0.05 s, on the same circle.
        // The faint layers add up towards the middle, three of them covering about 58 percent, and
        // the near-opaque white line comes last. The reverse order would tint that line.
        for (int i = 3; i >= 0; --i) {
            source(cr, i == 0 ? Rgb{1, 1, 1} : c, i == 0 ? 0.95 : 0.25);
            cairo_set_line_width(cr, s * (0.05 + 0.04 * i));
            cairo_arc(cr, cx, cy, s * 0.36, 0, 2 * kPi);
            cairo_stroke(cr);
        }
    } else if (shape == "arrows") {
        bool across = w >= h;
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        // The arrow is laid out along the x axis, and a quarter turn makes it vertical for tall
        // images.
        if (!across) cairo_rotate(cr, kPi / 2);
        // L stops 2 pixels short of each end, and t scales the thickness with the shorter side.
        // For 200 by 50, L is 98 and t is 8: heads 17.6 long and 25.6 high on a shaft 8.8 thick.
        double L = std::max(w, h) / 2.0 - 2, t = s * 0.16;
        cairo_move_to(cr, -L, 0);
        cairo_line_to(cr, -L + t * 2.2, -t * 1.6);
        cairo_line_to(cr, -L + t * 2.2, -t * 0.55);
        cairo_line_to(cr, L - t * 2.2, -t * 0.55);
        cairo_line_to(cr, L - t * 2.2, -t * 1.6);
        cairo_line_to(cr, L, 0);
        cairo_line_to(cr, L - t * 2.2, t * 1.6);
        cairo_line_to(cr, L - t * 2.2, t * 0.55);
        cairo_line_to(cr, -L + t * 2.2, t * 0.55);
        cairo_line_to(cr, -L + t * 2.2, t * 1.6);
        cairo_close_path(cr);
        flat(cr, {1, 1, 1}, a.colour("colour", "ink"), std::max(1.5, t * 0.35));
        cairo_restore(cr);
    } else if (shape == "egg") {
        Rgb c = a.colour("colour", "purple");
        double lw = std::max(2.0, s * 0.04);
        double rx = w * 0.36, ry = h * 0.44;
        shadow(cr, cx, h - ry * 0.2, rx * 0.9, ry * 0.12, 0.25);
        cairo_move_to(cr, cx, cy - ry);
        // The sides reach their joint 0.4 ry below the centre, which puts the wide part of the egg
        // low and leaves the top narrower.
        cairo_curve_to(cr, cx + rx * 0.9, cy - ry, cx + rx * 1.05, cy + ry * 0.35, cx + rx, cy + ry * 0.4);
        cairo_curve_to(cr, cx + rx * 0.9, cy + ry * 0.95, cx - rx * 0.9, cy + ry * 0.95, cx - rx,
                       cy + ry * 0.4);
        cairo_curve_to(cr, cx - rx * 1.05, cy + ry * 0.35, cx - rx * 0.9, cy - ry, cx, cy - ry);
        cairo_close_path(cr);
        flat(cr, lighter(c, 0.75), darker(c, 0.4), lw);
        // Each row holds x as a fraction of rx, y of ry and the radius of rx. Using rx for both
        // radii keeps the spots round on an egg taller than it is wide.
        const double spots[4][3] = {
            {-0.35, -0.3, 0.18}, {0.3, -0.05, 0.22}, {-0.2, 0.35, 0.16}, {0.15, -0.6, 0.12}};
        for (const auto& sp : spots) {
            ellipse(cr, cx + sp[0] * rx, cy + sp[1] * ry, sp[2] * rx, sp[2] * rx);
            source(cr, c);
            cairo_fill(cr);
        }
    } else {
        throw std::runtime_error("unknown part shape " + shape);
    }
}

}  // namespace

Rgb parseColour(const std::string& hex) {
    if (hex.size() != 7 || hex[0] != '#') throw std::runtime_error("bad colour " + hex);
    // Reads the i-th pair of digits after the '#', so part(1) starts at character 3. "#ff8000"
    // gives red 1, green about 0.502 and blue 0.
    auto part = [&](int i) {
        return double(std::stoi(hex.substr(std::size_t(1 + 2 * i), 2), nullptr, 16)) / 255;
    };
    return {part(0), part(1), part(2)};
}

void drawRecipe(cairo_t* cr, int w, int h, const json& spec, DrawContext& ctx) {
    using Fn = void (*)(cairo_t*, int, int, const Params&);
    // Built on the first call and shared by later ones. All entries have one signature; the
    // lambdas adapt functions that take the spec and context separately, and capture nothing so
    // that they convert to plain pointers. A new recipe needs an entry here to be reachable.
    static const std::map<std::string, Fn> recipes = {
        {"petPart", [](cairo_t* cr, int w, int h, const Params& a) { drawPetPart(cr, w, h, a.spec, a.ctx); }},
        {"candy", drawCandy},
        {"pet", drawPet},
        {"sky", drawSky},
        {"cloud", drawCloudImage},
        {"button", drawButton},
        {"panel", drawPanel},
        {"bar", drawBar},
        {"dot", drawDot},
        {"star", drawStar},
        {"puff", drawPuff},
        {"softCloud", drawSoftCloud},
        {"cloudBank", drawCloudBank},
        {"foam", drawFoam},
        {"wheel", drawWheel},
        {"icon", drawIcon},
        {"makerLogo", drawMakerLogo},
        {"titleLogo", drawTitleLogo},
        {"pattern", drawPattern},
        {"part", drawPart},
        {"board",
         [](cairo_t* cr, int w, int h, const Params& a) { drawBoardPiece(cr, w, h, a.spec, a.ctx); }},
        {"scene",
         [](cairo_t* cr, int w, int h, const Params& a) { drawScenePiece(cr, w, h, a.spec, a.ctx); }},
        {"layers", [](cairo_t* cr, int w, int h, const Params& a) { drawLayers(cr, w, h, a.spec, a.ctx); }},
        {"text", [](cairo_t* cr, int w, int h, const Params& a) { drawText(cr, w, h, a.spec, a.ctx); }},
        {"symbol", [](cairo_t* cr, int w, int h, const Params& a) { drawSymbol(cr, w, h, a.spec, a.ctx); }},
        {"shadow", [](cairo_t* cr, int w, int h, const Params& a) { drawShadow(cr, w, h, a.spec, a.ctx); }},
    };
    // A spec without "draw", or with one that is not a string, throws from the JSON library before
    // anything is drawn.
    std::string name = spec.at("draw").get<std::string>();
    auto it = recipes.find(name);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_BEST);
    if (it == recipes.end()) throw std::runtime_error("unknown recipe " + name);
    // The Params object is a temporary that lasts until the recipe returns, so a recipe must not
    // keep a reference to it.
    it->second(cr, w, h, Params{spec, ctx});
}

}  // namespace pack
