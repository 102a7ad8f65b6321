// Recipes "board": the battle's pieces: monster bodies and parts, obstacles, walls and debris.
#include <functional>
#include <map>
#include <stdexcept>

#include "drawkit.h"

namespace pack {
namespace {

using namespace kit;

// --- Monsters: a body per kind (the mouth drawn in, the eyes a bone of their own) and parts.

void mouth(cairo_t* cr, double cx, double cy, double w, double h, int fangs) {
    // The lip line lies at cy and both lower control points at cy + h, so the curve reaches only
    // three quarters of h. The tongue ends at 0.73 h, just inside it.
    cairo_move_to(cr, cx - w / 2, cy);
    cairo_curve_to(cr, cx - w / 3, cy + h, cx + w / 3, cy + h, cx + w / 2, cy);
    cairo_close_path(cr);
    flat(cr, {0.35, 0.08, 0.14}, {0.2, 0.05, 0.08}, std::max(1.5, h * 0.12));
    source(cr, {1, 0.5, 0.6});
    ellipse(cr, cx, cy + h * 0.55, w * 0.18, h * 0.18);
    cairo_fill(cr);
    for (int i = 0; i < fangs; ++i) {
        // Spreads the fangs evenly from 0.3 w left of the centre to 0.3 w right of it. Three fangs
        // on a 100 px mouth sit at -30, 0 and 30. A single fang is centred by its own case, which
        // also avoids dividing by zero, and with none the loop does not run.
        double fx = cx - w * 0.3 + (fangs == 1 ? w * 0.3 : i * w * 0.6 / (fangs - 1));
        cairo_move_to(cr, fx - w * 0.07, cy);
        cairo_line_to(cr, fx, cy + h * 0.38);
        cairo_line_to(cr, fx + w * 0.07, cy);
        cairo_close_path(cr);
        source(cr, {1, 1, 1});
        cairo_fill(cr);
    }
}

// Picks one body by kind and then lays the cheeks over it. The number is cut to an integer, a
// missing one means 1, and a value outside 1 to 4 gives the puffball.
void monster(cairo_t* cr, int w, int h, const Params& a) {
    Rgb c = a.colour("colour", "purple");
    int kind = int(a.num("kind", 1));
    // Outline width and shading radius follow the shorter side, while the shapes use w and h
    // separately. A wide image therefore stretches the body without thickening its line.
    double cx = w / 2.0, cy = h / 2.0, s = std::min(w, h), lw = s * 0.035, R = s * 0.42;
    if (kind == 1) {  // a round jelly with a belly
        ellipse(cr, cx, cy + h * 0.03, w * 0.44, h * 0.42);
        shaded(cr, c, cx, cy, R, lw);
        ellipse(cr, cx, cy + h * 0.2, w * 0.26, h * 0.18);
        source(cr, lighter(c, 0.55), 0.8);
        cairo_fill(cr);
        mouth(cr, cx, cy + h * 0.1, w * 0.3, h * 0.16, 2);
    } else if (kind == 2) {  // a flame-tipped imp
        // The outline starts and ends at the flame tip. The control points near the tip differ on
        // the left and right, which makes the flame lean instead of standing symmetrical.
        cairo_move_to(cr, cx, h * 0.03);
        cairo_curve_to(cr, cx + w * 0.12, h * 0.2, cx + w * 0.46, h * 0.35, cx + w * 0.44, h * 0.65);
        cairo_curve_to(cr, cx + w * 0.42, h * 0.98, cx - w * 0.42, h * 0.98, cx - w * 0.44, h * 0.65);
        cairo_curve_to(cr, cx - w * 0.46, h * 0.35, cx - w * 0.05, h * 0.3, cx, h * 0.03);
        cairo_close_path(cr);
        shaded(cr, c, cx, cy + h * 0.1, R, lw);
        mouth(cr, cx, cy + h * 0.22, w * 0.32, h * 0.14, 2);
    } else if (kind == 3) {  // a squat one-eyed toad
        roundedRect(cr, w * 0.04, h * 0.18, w * 0.92, h * 0.78, h * 0.36);
        shaded(cr, c, cx, cy, R, lw);
        for (int i = 0; i < 3; ++i) {
            // Three spots at 0.22, 0.50 and 0.78 of the width, the middle one slightly lower. Both
            // radii come from w, so the spots keep their proportions when the body is stretched.
            ellipse(cr, w * (0.22 + 0.28 * i), h * (0.3 + 0.05 * (i % 2)), w * 0.05, w * 0.04);
            source(cr, darker(c, 0.25), 0.6);
            cairo_fill(cr);
        }
        mouth(cr, cx, cy + h * 0.16, w * 0.56, h * 0.2, 4);
    } else if (kind == 4) {  // a ghost with a wavy hem
        cairo_move_to(cr, w * 0.08, h * 0.5);
        // With y pointing down, going from pi to 2 pi passes over the top, so this draws the dome
        // from left to right. Cairo joins the current point to the start of the arc by a line,
        // which forms the upper left edge.
        cairo_arc(cr, cx, h * 0.48, w * 0.42, kPi, 2 * kPi);
        cairo_line_to(cr, w * 0.92, h * 0.9);
        // The hem runs back from right to left in four waves of 0.21 w, from 0.92 w to 0.08 w, so
        // that closing the path draws a straight left side. Wave count and wave width must change
        // together: 4 times 0.21 has to stay 0.84.
        for (int i = 0; i < 4; ++i) {
            double x0 = w * (0.92 - 0.21 * i), x1 = x0 - w * 0.21;
            cairo_curve_to(cr, x0 - w * 0.05, h * 0.8, x1 + w * 0.05, h * 1.0, x1, h * 0.9);
        }
        cairo_close_path(cr);
        shaded(cr, lighter(c, 0.2), cx, cy, R, lw);
        // The ghost gets a small round mouth of its own instead of the fanged one.
        ellipse(cr, cx, cy + h * 0.14, w * 0.08, h * 0.09);
        flat(cr, {0.3, 0.1, 0.2}, {0.2, 0.05, 0.1}, lw * 0.6);
    } else {  // a spiky puffball
        cairo_new_sub_path(cr);
        // 28 points at steps of pi / 14 make one full turn, and the odd ones are pulled in to 0.86
        // R, which gives 14 spikes. The count must stay even, or two outer points would meet where
        // the outline closes.
        for (int i = 0; i < 28; ++i) {
            double ang = i * kPi / 14, r = i % 2 ? R * 0.86 : R * 1.0;
            // R is based on the shorter side, and w / s and h / s stretch it back to the image.
            // For 200 by 100, R is 42 and the radii become 84 and 42, that is 0.42 of each side.
            cairo_line_to(cr, cx + r * std::cos(ang) * w / s, cy + h * 0.03 + r * std::sin(ang) * h / s);
        }
        cairo_close_path(cr);
        shaded(cr, c, cx, cy, R, lw);
        ellipse(cr, cx, cy + h * 0.12, w * 0.24, h * 0.16);
        source(cr, lighter(c, 0.6), 0.7);
        cairo_fill(cr);
        mouth(cr, cx, cy + h * 0.1, w * 0.36, h * 0.16, 3);
    }
    // Cheeks.
    for (int side : {-1, 1}) {
        // Drawn last and half transparent, so the body colour shows through the blush whatever the
        // kind.
        ellipse(cr, cx + side * w * 0.26, cy + h * 0.08, w * 0.06, h * 0.035);
        source(cr, {1.0, 0.45, 0.55}, 0.45);
        cairo_fill(cr);
    }
}

/// One or two eyes under angry brows (the bone that blinks).
void eyes(cairo_t* cr, int w, int h, const Params& a) {
    int count = int(a.num("count", 2));
    // The radius is held by the width available per eye and by the height. Two eyes in 130 by 100
    // allow 25 from the width and 36 from the height, so 25 is used.
    double r = std::min(w / (count * 2.6), h * 0.36), cy = h * 0.6;
    for (int i = 0; i < count; ++i) {
        // A single eye sits in the middle, a pair at a quarter and three quarters of the width.
        double x = count == 1 ? w / 2.0 : w * (0.25 + 0.5 * i);
        ellipse(cr, x, cy, r * 1.25, r * 1.3);
        flat(cr, {1, 1, 1}, {0.2, 0.15, 0.2}, std::max(1.5, r * 0.12));
        // The offset has the same sign in both eyes, so the pair looks in one direction instead of
        // squinting.
        eye(cr, x + r * 0.1, cy + r * 0.15, r * 0.62);
        if (a.num("brows", 1) > 0) {
            // Tilts the brows inwards: the first falls to the right, the second mirrors it, and a
            // lone brow stays level. With r = 20 the first brow starts 37 px above the eye centre
            // and ends 25 px above it.
            double dir = count == 1 ? 0 : (i == 0 ? 1 : -1);
            cairo_move_to(cr, x - r * 1.2, cy - r * 1.55 - dir * r * 0.3);
            cairo_line_to(cr, x + r * 1.2, cy - r * 1.55 + dir * r * 0.3);
            source(cr, {0.2, 0.12, 0.18});
            cairo_set_line_width(cr, r * 0.35);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
        }
    }
}

void horn(cairo_t* cr, int w, int h, const Params& a) {
    Rgb c = a.colour("colour", "#fff0c8");
    // The base is the flat edge that closes the path near the bottom, and the tip points to the
    // upper right.
    cairo_move_to(cr, w * 0.15, h * 0.96);
    cairo_curve_to(cr, w * 0.1, h * 0.5, w * 0.5, h * 0.2, w * 0.85, h * 0.04);
    cairo_curve_to(cr, w * 0.7, h * 0.35, w * 0.85, h * 0.7, w * 0.88, h * 0.96);
    cairo_close_path(cr);
    // The floor of 1.5 px keeps the outline visible on small images; it applies below a width of
    // about 22 px.
    shaded(cr, c, w / 2.0, h / 2.0, std::max(w, h) * 0.5, std::max(1.5, w * 0.07));
}

void wing(cairo_t* cr, int w, int h, const Params& a) {
    Rgb c = a.colour("colour", "red");
    // The wing is attached at the left, where the path starts, and spreads to the right. A
    // mirrored wing has to come from flipping the image.
    cairo_move_to(cr, w * 0.04, h * 0.55);
    cairo_curve_to(cr, w * 0.3, h * 0.05, w * 0.7, h * 0.02, w * 0.96, h * 0.1);
    cairo_curve_to(cr, w * 0.85, h * 0.35, w * 0.9, h * 0.55, w * 0.96, h * 0.8);
    for (int i = 0; i < 3; ++i) {
        // Three scallops of 0.3 w lead back from 0.96 w to 0.06 w, ending at 0.80, 0.72 and 0.64
        // of the height. The trailing edge thus rises towards the root, and closing the path adds
        // just a short link.
        double x0 = w * (0.96 - 0.3 * i), x1 = x0 - w * 0.3;
        cairo_curve_to(cr, x0 - w * 0.08, h * 0.65, x1 + w * 0.08, h * 0.65, x1, h * (0.8 - 0.08 * i));
    }
    cairo_close_path(cr);
    shaded(cr, c, w / 2.0, h / 2.0, std::max(w, h) * 0.5, std::max(1.5, h * 0.05));
}

void antenna(cairo_t* cr, int w, int h, const Params& a) {
    Rgb c = a.colour("colour", "green"), tip = a.colour("tip", "yellow");
    cairo_move_to(cr, w / 2.0, h * 0.98);
    cairo_curve_to(cr, w * 0.3, h * 0.7, w * 0.7, h * 0.45, w / 2.0, h * 0.3);
    source(cr, darker(c, 0.3));
    cairo_set_line_width(cr, w * 0.16);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    // The ball comes after the stalk so that it hides the stalk's upper end. Both radii use w,
    // which keeps it round in a tall image.
    ellipse(cr, w / 2.0, h * 0.2, w * 0.36, w * 0.36);
    shaded(cr, tip, w / 2.0, h * 0.2, w * 0.36, w * 0.07);
}

// --- Obstacles.

void stump(cairo_t* cr, int w, int h, const Params&) {
    Rgb bark{0.55, 0.36, 0.2}, wood{0.93, 0.76, 0.5};
    shadow(cr, w / 2.0, h * 0.88, w * 0.42, h * 0.08, 0.3);
    cairo_move_to(cr, w * 0.14, h * 0.3);
    cairo_line_to(cr, w * 0.12, h * 0.82);
    cairo_curve_to(cr, w * 0.3, h * 0.95, w * 0.7, h * 0.95, w * 0.88, h * 0.82);
    cairo_line_to(cr, w * 0.86, h * 0.3);
    cairo_close_path(cr);
    shaded(cr, bark, w / 2.0, h * 0.6, w * 0.4, w * 0.035);
    // The cut face spans 0.14 w to 0.86 w at 0.3 h, exactly the upper corners of the bark. Moving
    // one without the other would open a gap at the rim.
    ellipse(cr, w / 2.0, h * 0.3, w * 0.36, h * 0.14);
    flat(cr, wood, darker(bark, 0.3), w * 0.035);
    for (double r : {0.24, 0.13}) {
        // The factor 0.4 flattens the rings about as much as the cut face, whose ratio is 0.14 to
        // 0.36, so they appear to lie in the same plane.
        ellipse(cr, w / 2.0, h * 0.3, w * r, h * r * 0.4);
        source(cr, darker(wood, 0.25));
        cairo_set_line_width(cr, w * 0.02);
        cairo_stroke(cr);
    }
}

void crate(cairo_t* cr, int w, int h, const Params& a) {
    Rgb c = a.colour("colour", "#c98a4b");
    // The margin m sets both frames: the outer box is inset once, the inner frame twice, and the
    // brace below runs between two corners of the inner frame.
    double m = w * 0.1, lw = w * 0.035;
    shadow(cr, w / 2.0, h * 0.9, w * 0.42, h * 0.07, 0.3);
    roundedRect(cr, m, m, w - 2 * m, h - 2 * m, w * 0.1);
    shaded(cr, c, w / 2.0, h / 2.0, w * 0.4, lw);
    roundedRect(cr, m * 2, m * 2, w - 4 * m, h - 4 * m, w * 0.05);
    source(cr, darker(c, 0.45));
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
    cairo_move_to(cr, m * 2, m * 2);
    cairo_line_to(cr, w - m * 2, h - m * 2);
    // The brace only changes the line width and reuses the dark colour set for the inner frame.
    cairo_set_line_width(cr, w * 0.08);
    cairo_stroke(cr);
}

/// Cracks over a piece: level 1 a few, level 2 many.
void crack(cairo_t* cr, int w, int h, const Params& a) {
    Placer place{std::uint32_t(a.num("seed", 5))};
    // Three cracks per level, so level 1 starts them 120 degrees apart and level 2 at 60 degrees,
    // before the random offset. Level 0 adds no lines.
    int lines = int(a.num("level", 1)) * 3;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (int i = 0; i < lines; ++i) {
        double x = w * 0.5, y = h * 0.5, ang = i * 2 * kPi / lines + place.next() * 0.6;
        cairo_move_to(cr, x, y);
        for (int k = 0; k < 3; ++k) {
            double len = w * (0.1 + 0.06 * place.next());
            // The turn is added to the running angle, so a crack wanders on from its last
            // direction instead of choosing a new one for each of its three segments.
            ang += (place.next() - 0.5) * 0.9;
            x += std::cos(ang) * len, y += std::sin(ang) * len;
            cairo_line_to(cr, x, y);
        }
    }
    // All cracks are one path stroked twice: a wide pale line, then a dark one about half as wide,
    // which leaves a light rim on both sides. Stroking them together also keeps the translucent
    // colour from building up at the centre, where they all meet. The first stroke must preserve
    // the path for the second.
    source(cr, {1, 1, 1}, 0.5);
    cairo_set_line_width(cr, w * 0.045);
    cairo_stroke_preserve(cr);
    source(cr, {0.18, 0.1, 0.06}, 0.85);
    cairo_set_line_width(cr, w * 0.022);
    cairo_stroke(cr);
}

void snowblock(cairo_t* cr, int w, int h, const Params&) {
    Rgb snow{0.93, 0.97, 1.0};
    shadow(cr, w / 2.0, h * 0.9, w * 0.42, h * 0.07, 0.3);
    cairo_move_to(cr, w * 0.08, h * 0.85);
    cairo_curve_to(cr, w * 0.02, h * 0.4, w * 0.2, h * 0.12, w * 0.45, h * 0.14);
    cairo_curve_to(cr, w * 0.6, h * 0.05, w * 0.95, h * 0.2, w * 0.92, h * 0.55);
    cairo_curve_to(cr, w * 0.98, h * 0.7, w * 0.95, h * 0.85, w * 0.9, h * 0.87);
    cairo_close_path(cr);
    // Runs from white at the top of the image to pale blue at the bottom, so the block looks lit
    // from above.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    stop(p, 0, {1, 1, 1});
    stop(p, 1, {0.72, 0.84, 0.96});
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern while it is the source, so the local one
    // can be dropped here.
    cairo_pattern_destroy(p);
    source(cr, {0.5, 0.65, 0.85});
    cairo_set_line_width(cr, w * 0.03);
    cairo_stroke(cr);
    for (int i = 0; i < 3; ++i) {
        ellipse(cr, w * (0.3 + 0.2 * i), h * (0.35 + 0.1 * (i % 2)), w * 0.04, w * 0.04);
        source(cr, snow, 0.9);
        cairo_fill(cr);
    }
}

void grass(cairo_t* cr, int w, int h, const Params& a) {
    Rgb c = a.colour("colour", "green");
    Placer place{std::uint32_t(a.num("seed", 1))};
    // The count starts at 7, which also keeps the division by blades - 1 below away from zero.
    int blades = 7 + int(place.next() * 4);
    shadow(cr, w / 2.0, h * 0.88, w * 0.42, h * 0.07, 0.25);
    for (int i = 0; i < blades; ++i) {
        // Spreads the roots evenly from 0.14 w to 0.86 w; seven blades stand 0.12 w apart. Height
        // and lean draw from the same sequence in a fixed order, so adding or swapping a draw
        // changes the tufts for existing seeds.
        double x = w * (0.14 + 0.72 * i / (blades - 1)), top = h * (0.1 + 0.35 * place.next());
        double lean = (place.next() - 0.5) * w * 0.3;
        cairo_move_to(cr, x - w * 0.06, h * 0.88);
        // One edge rises to the tip and the next curve returns to the root. The lean grows with
        // height, so the root stays in place while the tip bends sideways.
        cairo_curve_to(cr, x - w * 0.02, h * 0.5, x + lean * 0.5, top + h * 0.1, x + lean, top);
        cairo_curve_to(cr, x + lean * 0.4, top + h * 0.15, x + w * 0.05, h * 0.5, x + w * 0.06, h * 0.88);
        cairo_close_path(cr);
        // Every second blade is lighter, which keeps overlapping blades apart.
        shaded(cr, i % 2 ? c : lighter(c, 0.2), w / 2.0, h / 2.0, w * 0.4, w * 0.02);
    }
}

void slug(cairo_t* cr, int w, int h, const Params& a) {
    Rgb c = a.colour("colour", "#9ccf4a");
    shadow(cr, w / 2.0, h * 0.86, w * 0.44, h * 0.07, 0.3);
    for (int side : {-1, 1}) {
        // The eye stalks come before the body, so the body's outline covers the lower ends where
        // they overlap. The stalks spread from 0.05 w at the foot to 0.12 w at the eyes on either
        // side.
        cairo_move_to(cr, w * 0.68 + side * w * 0.05, h * 0.5);
        cairo_line_to(cr, w * 0.7 + side * w * 0.12, h * 0.18);
        source(cr, darker(c, 0.3));
        cairo_set_line_width(cr, w * 0.04);
        cairo_stroke(cr);
        ellipse(cr, w * 0.7 + side * w * 0.12, h * 0.16, w * 0.07, w * 0.07);
        flat(cr, {1, 1, 1}, darker(c, 0.4), w * 0.02);
        eye(cr, w * 0.71 + side * w * 0.12, h * 0.17, w * 0.035);
    }
    cairo_move_to(cr, w * 0.06, h * 0.84);
    cairo_curve_to(cr, w * 0.2, h * 0.6, w * 0.5, h * 0.62, w * 0.62, h * 0.5);
    cairo_curve_to(cr, w * 0.75, h * 0.38, w * 0.95, h * 0.45, w * 0.94, h * 0.7);
    cairo_curve_to(cr, w * 0.93, h * 0.86, w * 0.5, h * 0.88, w * 0.06, h * 0.84);
    cairo_close_path(cr);
    shaded(cr, c, w / 2.0, h * 0.7, w * 0.45, w * 0.03);
    // Zero fangs leaves just the lips and the tongue.
    mouth(cr, w * 0.8, h * 0.66, w * 0.12, h * 0.08, 0);
}

void goo(cairo_t* cr, int w, int h, const Params& a) {
    Rgb c = a.colour("colour", "#b7f0a0");
    // Starting at the upper left, the outline goes over the top, down into a drip on the right,
    // back along the belly, and into a second, shorter drip on the left.
    cairo_move_to(cr, w * 0.1, h * 0.3);
    cairo_curve_to(cr, w * 0.2, h * 0.05, w * 0.8, h * 0.05, w * 0.9, h * 0.3);
    cairo_curve_to(cr, w * 0.98, h * 0.6, w * 0.85, h * 0.7, w * 0.8, h * 0.92);
    cairo_curve_to(cr, w * 0.76, h * 0.98, w * 0.7, h * 0.98, w * 0.68, h * 0.75);
    cairo_curve_to(cr, w * 0.55, h * 0.8, w * 0.45, h * 0.78, w * 0.36, h * 0.72);
    cairo_curve_to(cr, w * 0.33, h * 0.9, w * 0.24, h * 0.92, w * 0.22, h * 0.72);
    cairo_curve_to(cr, w * 0.05, h * 0.68, w * 0.02, h * 0.5, w * 0.1, h * 0.3);
    cairo_close_path(cr);
    flat(cr, c, darker(c, 0.35), w * 0.03, 0.72);
    for (int i = 0; i < 3; ++i) {
        ellipse(cr, w * (0.3 + 0.18 * i), h * (0.28 + 0.12 * (i % 2)), w * 0.06, w * 0.045);
        source(cr, {1, 1, 1}, 0.7);
        cairo_fill(cr);
    }
}

void tooth(cairo_t* cr, int w, int h, const Params&) {
    shadow(cr, w / 2.0, h * 0.9, w * 0.36, h * 0.06, 0.3);
    // The two upper curves meet in a dip at the middle of the crown. Further down the outline
    // forms two roots with a notch between them at 0.55 h.
    cairo_move_to(cr, w * 0.18, h * 0.3);
    cairo_curve_to(cr, w * 0.15, h * 0.05, w * 0.45, h * 0.05, w * 0.5, h * 0.16);
    cairo_curve_to(cr, w * 0.55, h * 0.05, w * 0.85, h * 0.05, w * 0.82, h * 0.3);
    cairo_curve_to(cr, w * 0.8, h * 0.55, w * 0.72, h * 0.9, w * 0.64, h * 0.88);
    cairo_curve_to(cr, w * 0.58, h * 0.86, w * 0.56, h * 0.55, w * 0.5, h * 0.55);
    cairo_curve_to(cr, w * 0.44, h * 0.55, w * 0.42, h * 0.86, w * 0.36, h * 0.88);
    cairo_curve_to(cr, w * 0.28, h * 0.9, w * 0.2, h * 0.55, w * 0.18, h * 0.3);
    cairo_close_path(cr);
    shaded(cr, {0.98, 0.97, 0.92}, w / 2.0, h * 0.4, w * 0.4, w * 0.03);
    for (int side : {-1, 1}) eye(cr, w * 0.5 + side * w * 0.13, h * 0.34, w * 0.04);
}

void stone(cairo_t* cr, int w, int h, const Params& a) {
    Rgb c = a.colour("colour", "#9a98a6");
    shadow(cr, w / 2.0, h * 0.88, w * 0.42, h * 0.07, 0.3);
    // Corners as fractions of width and height, listed in order around the stone. Reordering them
    // would make the outline cross itself.
    const double pts[8][2] = {{0.2, 0.3},   {0.45, 0.14}, {0.75, 0.2},  {0.9, 0.45},
                              {0.86, 0.78}, {0.55, 0.88}, {0.18, 0.82}, {0.08, 0.55}};
    cairo_new_sub_path(cr);
    // After a new sub-path there is no current point, so the first line_to acts as a move_to and
    // no special case is needed.
    for (const auto& p : pts) cairo_line_to(cr, w * p[0], h * p[1]);
    cairo_close_path(cr);
    shaded(cr, c, w / 2.0, h / 2.0, w * 0.42, w * 0.035);
    cairo_move_to(cr, w * 0.3, h * 0.45);
    cairo_line_to(cr, w * 0.45, h * 0.55);
    cairo_line_to(cr, w * 0.42, h * 0.7);
    source(cr, darker(c, 0.4));
    cairo_set_line_width(cr, w * 0.025);
    cairo_stroke(cr);
}

void key(cairo_t* cr, int w, int h, const Params&) {
    Rgb gold{1.0, 0.8, 0.25};
    double lw = w * 0.03;
    cairo_save(cr);
    // Turns the drawing about the image centre: move the centre to the origin, rotate, move back.
    // The key is described lying flat with its ring on the left, and the turn of 45 degrees lifts
    // the shaft's end to the upper right.
    cairo_translate(cr, w / 2.0, h / 2.0);
    cairo_rotate(cr, -kPi / 4);
    cairo_translate(cr, -w / 2.0, -h / 2.0);
    cairo_new_sub_path(cr);
    cairo_arc(cr, w * 0.3, h * 0.5, w * 0.2, 0, 2 * kPi);
    // Without a new sub-path cairo would draw a line from the outer circle to the inner one.
    cairo_new_sub_path(cr);
    // The inner circle runs the opposite way, so under the winding rule it cancels the outer one
    // and leaves a hole in the ring.
    cairo_arc_negative(cr, w * 0.3, h * 0.5, w * 0.09, 2 * kPi, 0);
    roundedRect(cr, w * 0.45, h * 0.44, w * 0.48, h * 0.12, h * 0.04);
    roundedRect(cr, w * 0.72, h * 0.52, w * 0.08, h * 0.16, h * 0.02);
    roundedRect(cr, w * 0.84, h * 0.52, w * 0.08, h * 0.2, h * 0.02);
    // The bits overlap the shaft. The even-odd rule would punch holes there, whereas winding fills
    // them as one piece.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    shaded(cr, gold, w * 0.4, h * 0.5, w * 0.4, lw);
    // Brings back both the unrotated axes and the earlier fill rule.
    cairo_restore(cr);
}

void gem(cairo_t* cr, int w, int h, const Params& a) {
    Rgb c = a.colour("colour", "#4fd2ff");
    double lw = w * 0.03;
    cairo_move_to(cr, w * 0.25, h * 0.18);
    cairo_line_to(cr, w * 0.75, h * 0.18);
    cairo_line_to(cr, w * 0.94, h * 0.4);
    cairo_line_to(cr, w * 0.5, h * 0.92);
    cairo_line_to(cr, w * 0.06, h * 0.4);
    cairo_close_path(cr);
    shaded(cr, c, w / 2.0, h / 2.0, w * 0.45, lw);
    // The facets are one path: a line across the widest part, then a zigzag from the top edge to
    // the lower point and back up. A single stroke keeps the translucent lines equally bright
    // where they meet.
    cairo_move_to(cr, w * 0.06, h * 0.4);
    cairo_line_to(cr, w * 0.94, h * 0.4);
    cairo_move_to(cr, w * 0.35, h * 0.18);
    cairo_line_to(cr, w * 0.3, h * 0.4);
    cairo_line_to(cr, w * 0.5, h * 0.92);
    cairo_line_to(cr, w * 0.7, h * 0.4);
    cairo_line_to(cr, w * 0.65, h * 0.18);
    source(cr, lighter(c, 0.5), 0.8);
    cairo_set_line_width(cr, lw * 0.7);
    cairo_stroke(cr);
    star(cr, w * 0.3, h * 0.3, w * 0.1, w * 0.03, 4);
    source(cr, {1, 1, 1});
    cairo_fill(cr);
}

void chest(cairo_t* cr, int w, int h, const Params& a) {
    Rgb wood = a.colour("colour", "#b5652d"), gold{1.0, 0.8, 0.25};
    // Only "lid" selects the lid; a missing part or another name draws the base. Lid and base are
    // separate images with the same side edges, 0.06 w and 0.94 w, so they line up when stacked.
    bool lid = a.str("part", "base") == "lid";
    double lw = w * 0.03;
    if (lid) {
        cairo_move_to(cr, w * 0.06, h * 0.92);
        cairo_curve_to(cr, w * 0.06, h * 0.1, w * 0.94, h * 0.1, w * 0.94, h * 0.92);
        cairo_close_path(cr);
        shaded(cr, wood, w / 2.0, h / 2.0, w * 0.45, lw);
        roundedRect(cr, w * 0.42, h * 0.2, w * 0.16, h * 0.72, w * 0.03);
    } else {
        shadow(cr, w / 2.0, h * 0.9, w * 0.46, h * 0.08, 0.3);
        roundedRect(cr, w * 0.06, h * 0.05, w * 0.88, h * 0.8, w * 0.06);
        shaded(cr, wood, w / 2.0, h / 2.0, w * 0.45, lw);
        roundedRect(cr, w * 0.42, h * 0.05, w * 0.16, h * 0.8, w * 0.03);
    }
    // Paints the strap whose outline either branch above left as the current path. A new branch
    // would have to end with such an outline too.
    shaded(cr, gold, w / 2.0, h / 2.0, w * 0.2, lw * 0.8);
    // The lock plate and keyhole belong to the base alone, and come after the strap so that they
    // lie on it.
    if (!lid) {
        roundedRect(cr, w * 0.4, h * 0.12, w * 0.2, h * 0.26, w * 0.04);
        shaded(cr, gold, w / 2.0, h * 0.25, w * 0.1, lw * 0.8);
        ellipse(cr, w / 2.0, h * 0.24, w * 0.03, w * 0.04);
        source(cr, {0.3, 0.18, 0.08});
        cairo_fill(cr);
    }
}

void cannon(cairo_t* cr, int w, int h, const Params& a) {
    Rgb c = a.colour("colour", "#5b5f73"), wood{0.6, 0.38, 0.2};
    shadow(cr, w / 2.0, h * 0.9, w * 0.44, h * 0.07, 0.3);
    cairo_save(cr);
    // Puts the origin at the barrel's pivot, so the coordinates up to the restore are relative to
    // it and may be negative. The turn of -0.5 radians raises the muzzle on the right by about 29
    // degrees.
    cairo_translate(cr, w * 0.45, h * 0.55);
    cairo_rotate(cr, -0.5);
    roundedRect(cr, -w * 0.2, -h * 0.15, w * 0.62, h * 0.3, h * 0.13);
    shaded(cr, c, w * 0.1, 0, w * 0.35, w * 0.03);
    // The dark muzzle is centred on the barrel's end, since -0.2 w + 0.62 w = 0.42 w. Changing the
    // barrel's length means moving it as well.
    ellipse(cr, w * 0.42, 0, w * 0.05, h * 0.14);
    flat(cr, {0.12, 0.1, 0.14}, darker(c, 0.5), w * 0.02);
    cairo_restore(cr);
    // The wheel is drawn after the restore, in image coordinates, and covers part of the barrel.
    ellipse(cr, w * 0.38, h * 0.72, w * 0.17, w * 0.17);
    shaded(cr, wood, w * 0.38, h * 0.72, w * 0.17, w * 0.03);
    ellipse(cr, w * 0.38, h * 0.72, w * 0.05, w * 0.05);
    source(cr, darker(wood, 0.5));
    cairo_fill(cr);
}

void pitch(cairo_t* cr, int w, int h, const Params&) {
    Rgb tar{0.2, 0.17, 0.24};
    cairo_move_to(cr, w * 0.12, h * 0.6);
    cairo_curve_to(cr, w * 0.05, h * 0.3, w * 0.4, h * 0.2, w * 0.55, h * 0.28);
    cairo_curve_to(cr, w * 0.8, h * 0.15, w * 0.98, h * 0.45, w * 0.88, h * 0.65);
    cairo_curve_to(cr, w * 0.85, h * 0.9, w * 0.3, h * 0.92, w * 0.12, h * 0.6);
    cairo_close_path(cr);
    flat(cr, tar, {0.08, 0.06, 0.1}, w * 0.03);
    for (int i = 0; i < 3; ++i) {
        // Three pale glints in a shallow zigzag, drawn over the tar to make the flat fill look
        // wet.
        ellipse(cr, w * (0.3 + 0.2 * i), h * (0.45 + 0.08 * (i % 2)), w * 0.07, w * 0.05);
        source(cr, {0.5, 0.45, 0.6}, 0.6);
        cairo_fill(cr);
    }
}

void cage(cairo_t* cr, int w, int h, const Params& a) {
    Rgb c = a.colour("colour", "#c9ccd8");
    double lw = w * 0.05;
    roundedRect(cr, w * 0.06, h * 0.06, w * 0.88, h * 0.88, w * 0.12);
    for (int i = 1; i < 4; ++i) {
        // Bars at 0.28, 0.50 and 0.72 of the width split the frame into four equal gaps. Another
        // number of bars needs another step than 0.22.
        cairo_move_to(cr, w * (0.06 + 0.22 * i), h * 0.06);
        cairo_line_to(cr, w * (0.06 + 0.22 * i), h * 0.94);
    }
    cairo_move_to(cr, w * 0.06, h * 0.5);
    cairo_line_to(cr, w * 0.94, h * 0.5);
    source(cr, darker(c, 0.5));
    cairo_set_line_width(cr, lw * 1.6);
    // Frame and bars are stroked together, first dark and wide, then light and narrower. At w =
    // 100 that is 8 px under 5 px, a rim of 1.5 px per side. Stroking bar by bar instead would
    // leave dark rims across the crossings.
    cairo_stroke_preserve(cr);
    source(cr, c);
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
}

/// Walls lie along the image's long side: a branch, snow bricks, lava rock or ice.
void wall(cairo_t* cr, int w, int h, const Params& a) {
    std::string style = a.str("style", "branch");
    // The line width follows h because that is the wall's thickness; a longer wall keeps the same
    // outline.
    double lw = std::max(1.5, h * 0.08);
    if (style == "branch") {
        roundedRect(cr, w * 0.02, h * 0.25, w * 0.96, h * 0.5, h * 0.25);
        shaded(cr, {0.55, 0.36, 0.2}, w / 2.0, h / 2.0, w * 0.5, lw);
        ellipse(cr, w * 0.66, h * 0.28, h * 0.22, h * 0.12);
        flat(cr, {0.5, 0.8, 0.3}, {0.25, 0.45, 0.15}, lw * 0.5);
        ellipse(cr, w * 0.3, h * 0.72, h * 0.2, h * 0.1);
        flat(cr, {0.5, 0.8, 0.3}, {0.25, 0.45, 0.15}, lw * 0.5);
        // The branch is complete here. The other styles share the slab below and add their details
        // to it.
        return;
    }
    // A style that is not listed still draws the slab in the ice colour, but gets neither joints
    // nor the ice highlight.
    Rgb c = style == "snow"   ? Rgb{0.92, 0.96, 1.0}
            : style == "lava" ? Rgb{0.35, 0.18, 0.16}
                              : Rgb{0.65, 0.88, 1.0};
    roundedRect(cr, w * 0.02, h * 0.12, w * 0.96, h * 0.76, h * 0.2);
    shaded(cr, c, w / 2.0, h / 2.0, w * 0.5, lw);
    if (style == "snow" || style == "lava") {
        int bricks = 4;
        for (int i = 1; i < bricks; ++i) {
            // Three joints at 0.26, 0.50 and 0.74 of the width divide the slab into four equal
            // bricks.
            cairo_move_to(cr, w * (0.02 + 0.96 * i / bricks), h * 0.12);
            cairo_line_to(cr, w * (0.02 + 0.96 * i / bricks), h * 0.88);
        }
        source(cr, style == "snow" ? Rgb{0.6, 0.72, 0.9} : Rgb{1.0, 0.45, 0.1});
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
    }
    if (style == "lava") {
        cairo_move_to(cr, w * 0.05, h * 0.55);
        // Eight steps of 0.1125 w carry the glowing crack from 0.05 w to 0.95 w, up at odd steps
        // and down at even ones. It is stroked after the joints, so it passes over them.
        for (int i = 1; i <= 8; ++i) cairo_line_to(cr, w * (0.05 + 0.1125 * i), h * (i % 2 ? 0.35 : 0.62));
        source(cr, {1.0, 0.6, 0.15});
        cairo_set_line_width(cr, lw * 0.9);
        cairo_stroke(cr);
    } else if (style == "ice") {
        // A short white streak near the top of the left half serves as the reflection on the ice.
        cairo_move_to(cr, w * 0.1, h * 0.32);
        cairo_line_to(cr, w * 0.5, h * 0.32);
        source(cr, {1, 1, 1}, 0.8);
        cairo_set_line_width(cr, lw);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
}

/// A flying chip of a broken piece.
void chip(cairo_t* cr, int w, int h, const Params& a) {
    Rgb c = a.colour("colour", "#c98a4b");
    // Four uneven corners make a splinter rather than a neat square. The default colour is the
    // crate's, so other pieces have to pass their own.
    cairo_move_to(cr, w * 0.1, h * 0.4);
    cairo_line_to(cr, w * 0.6, h * 0.08);
    cairo_line_to(cr, w * 0.92, h * 0.5);
    cairo_line_to(cr, w * 0.45, h * 0.92);
    cairo_close_path(cr);
    shaded(cr, c, w / 2.0, h / 2.0, w * 0.45, std::max(1.5, w * 0.08));
}

// --- The board itself: the tray under the cells and the ledge over the spawn row.

/// The tray under the board: a rounded panel with a soft checker of cell tiles (90 px cells,
/// starting `inset` px from the top-left corner), spring or winter colours.
void tray(cairo_t* cr, int w, int h, const Params& a) {
    // A season other than "winter" is treated as spring.
    bool winter = a.str("season", "spring") == "winter";
    Rgb base = winter ? Rgb{0.78, 0.86, 0.95} : Rgb{0.62, 0.82, 0.46};
    Rgb light = lighter(base, 0.35), dark = darker(base, 0.12);
    // Cell size and line width are fixed pixels and do not scale with the image, so the image size
    // decides how many cells appear.
    double inset = a.num("inset", 5), cell = 90, lw = 6;
    // Inset by half the line width, because a stroke lies half outside its path and would
    // otherwise be cut off at the image edge.
    roundedRect(cr, lw / 2, lw / 2, w - lw, h - lw, 28);
    flat(cr, base, darker(base, 0.45), lw, 0.92);
    // Only tiles that fit completely are drawn. With inset 5 a width of 640 gives seven columns,
    // as 5 + 7 * 90 = 635, while an eighth would need 725.
    for (int r = 0; inset + (r + 1) * cell <= h; ++r)
        for (int c = 0; inset + (c + 1) * cell <= w; ++c) {
            // Leaving 4 px free on each side makes tiles of 82 px with 8 px of the tray showing
            // between neighbours.
            roundedRect(cr, inset + c * cell + 4, inset + r * cell + 4, cell - 8, cell - 8, 14);
            // The parity of row plus column alternates the two shades, and the partial opacity
            // lets the tray's colour through.
            source(cr, (r + c) % 2 ? light : dark, 0.55);
            cairo_fill(cr);
        }
}

/// The ledge over the spawn row that new pieces slide out from under: a log or a snow bank.
void ledge(cairo_t* cr, int w, int h, const Params& a) {
    bool winter = a.str("season", "spring") == "winter";
    Rgb c = winter ? Rgb{0.93, 0.96, 1.0} : Rgb{0.62, 0.42, 0.24};
    shadow(cr, w / 2.0, h * 0.86, w * 0.46, h * 0.1, 0.25);
    roundedRect(cr, w * 0.01, h * 0.12, w * 0.98, h * 0.66, h * 0.33);
    shaded(cr, c, w / 2.0, h * 0.4, w * 0.5, std::max(2.0, h * 0.05));
    for (int i = 1; i < 6; ++i) {
        // Five marks at sixths of the width, leaving both rounded ends free. Their size follows h,
        // so a longer ledge spaces them out without stretching them.
        double x = w * i / 6.0;
        ellipse(cr, x, h * 0.45, h * 0.08, h * 0.05);
        // Snow takes a much weaker darkening than wood, so the marks read as soft dents in winter
        // and as knots in spring.
        source(cr, darker(c, winter ? 0.12 : 0.35), 0.6);
        cairo_fill(cr);
    }
}

}  // namespace

// Looks up the function named by "shape" and runs it with the spec wrapped in Params, through
// which it reads its numbers, strings and colours. A missing or unknown shape throws before
// anything is drawn.
void drawBoardPiece(cairo_t* cr, int w, int h, const nlohmann::json& spec, DrawContext& ctx) {
    using Fn = void (*)(cairo_t*, int, int, const Params&);
    // Built once, on the first call. A new piece needs the common signature and an entry here,
    // since this table is the only way to reach the functions above by name.
    static const std::map<std::string, Fn> shapes = {
        {"monster", monster},     {"eyes", eyes},     {"horn", horn},   {"wing", wing},
        {"antenna", antenna},     {"stump", stump},   {"crate", crate}, {"crack", crack},
        {"snowblock", snowblock}, {"grass", grass},   {"slug", slug},   {"goo", goo},
        {"tooth", tooth},         {"stone", stone},   {"key", key},     {"gem", gem},
        {"chest", chest},         {"cannon", cannon}, {"pitch", pitch}, {"cage", cage},
        {"wall", wall},           {"chip", chip},     {"tray", tray},   {"ledge", ledge},
    };
    Params a{spec, ctx};
    std::string shape = a.str("shape", "");
    auto it = shapes.find(shape);
    if (it == shapes.end()) throw std::runtime_error("unknown board piece " + shape);
    it->second(cr, w, h, a);
}

}  // namespace pack
