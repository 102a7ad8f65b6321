// Recipes "scene": pieces of the win, lose and appraisal sheets, the battle backdrops, the level
// marker and the lucky draw's glow.
#include <map>
#include <stdexcept>

#include "drawkit.h"

namespace pack {
namespace {

using namespace kit;

/// A burst of soft rays from the centre.
void rays(cairo_t* cr, int w, int h, const Params& a) {
    Rgb c = a.colour("colour", "#fff3a0");
    // A count of zero or less draws no rays: the loop below is skipped, and with it the division
    // by count.
    int count = int(a.num("count", 12));
    double cx = w / 2.0, cy = h / 2.0, R = std::min(w, h) / 2.0;
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, R);
    // The colour fades to nothing at radius R, so the arcs that end the wedges leave no visible
    // edge.
    stop(p, 0, c, 0.95);
    stop(p, 0.5, c, 0.45);
    stop(p, 1, c, 0);
    cairo_set_source(cr, p);
    for (int i = 0; i < count; ++i) {
        // Each ray owns a slot of 2π / count, and width is the share of the slot that it fills.
        // With 12 rays the slot is 30 degrees; width 0.45 gives half = 6.75 degrees, so 13.5
        // degrees of light and 16.5 of gap. At width 1 the rays touch and the burst becomes a
        // plain disc.
        double a0 = i * 2 * kPi / count, half = kPi / count * a.num("width", 0.45);
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, R, a0 - half, a0 + half);
        cairo_close_path(cr);
    }
    // The wedges were gathered into one path and are filled together, so they share the one
    // gradient centred on the piece.
    cairo_fill(cr);
    // cairo_set_source holds its own reference to the pattern; this drops only the one from its
    // creation.
    cairo_pattern_destroy(p);
}

/// A ribbon banner with a title.
void banner(cairo_t* cr, int w, int h, const Params& a) {
    Rgb c = a.colour("colour", "red");
    double lw = h * 0.05;
    // The two tails come first because the ribbon must lie over them: they reach in to 0.16w and
    // 0.84w, while the ribbon starts at 0.12w and ends at 0.88w, which hides their inner ends.
    for (int side : {-1, 1}) {
        double x0 = side < 0 ? w * 0.02 : w * 0.98, x1 = side < 0 ? w * 0.16 : w * 0.84;
        cairo_move_to(cr, x0, h * 0.3);
        cairo_line_to(cr, x1, h * 0.3);
        cairo_line_to(cr, x1, h * 0.88);
        cairo_line_to(cr, x0, h * 0.88);
        // This point lies further in than the corners at x0 and cuts the swallowtail notch into
        // the tail's outer end.
        cairo_line_to(cr, side < 0 ? w * 0.07 : w * 0.93, h * 0.59);
        cairo_close_path(cr);
        flat(cr, darker(c, 0.25), darker(c, 0.55), lw);
    }
    cairo_move_to(cr, w * 0.12, h * 0.15);
    cairo_curve_to(cr, w * 0.4, h * 0.02, w * 0.6, h * 0.02, w * 0.88, h * 0.15);
    cairo_line_to(cr, w * 0.88, h * 0.75);
    // The lower edge is the upper curve moved down by 0.6h and drawn backwards, so the ribbon
    // keeps the same height along its bend. Change both curves together.
    cairo_curve_to(cr, w * 0.6, h * 0.62, w * 0.4, h * 0.62, w * 0.12, h * 0.75);
    cairo_close_path(cr);
    shaded(cr, c, w / 2.0, h * 0.4, w * 0.4, lw);
    // Here px is a fraction of the height and no pixel count: 0.38 on a banner 200 high asks for a
    // size of 76.
    label(cr, a, a.str("text", ""), h * a.num("px", 0.38), w / 2.0, h * 0.42, a.colour("ink", "yellow"),
          darker(c, 0.6));
}

/// A word of praise: coloured letters with a dark outline.
void word(cairo_t* cr, int w, int h, const Params& a) {
    Rgb c = a.colour("colour", "yellow");
    // The size follows the height alone; w only sets the centre. A longer word therefore needs a
    // wider piece in the recipe.
    label(cr, a, a.str("text", ""), h * 0.62, w / 2.0, h / 2.0, c, darker(c, 0.65));
}

void confetti(cairo_t* cr, int w, int h, const Params& a) {
    Rgb c = a.colour("colour", "red");
    roundedRect(cr, w * 0.1, h * 0.1, w * 0.8, h * 0.8, std::min(w, h) * 0.2);
    // The width passed last is held at 1 or more, since these pieces can be tiny: a 12 x 6 piece
    // would otherwise get 0.6.
    shaded(cr, c, w / 2.0, h / 2.0, std::max(w, h) * 0.5, std::max(1.0, std::min(w, h) * 0.1));
}

/// The grey rain cloud of a lost level, with a sad face.
void sadcloud(cairo_t* cr, int w, int h, const Params&) {
    Rgb c{0.72, 0.75, 0.84};
    cairo_new_sub_path(cr);
    roundedRect(cr, w * 0.08, h * 0.45, w * 0.84, h * 0.45, h * 0.22);
    // Each puff is x as a share of w, then y and radius as shares of h. Taking the radius from h
    // alone keeps the puffs round whatever the aspect of the piece.
    const double puffs[4][3] = {{0.28, 0.5, 0.24}, {0.48, 0.36, 0.32}, {0.7, 0.48, 0.24}, {0.14, 0.64, 0.16}};
    for (const auto& p : puffs) {
        // Without a new sub-path cairo_arc would join the end of the previous shape to the start
        // of this circle with a straight line.
        cairo_new_sub_path(cr);
        cairo_arc(cr, w * p[0], h * p[1], h * p[2], 0, 2 * kPi);
    }
    // The base and the puffs overlap within one path. The even-odd rule would punch holes where
    // two of them cross; winding keeps the cloud solid.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // The outline first, twice as wide, so that the fill covers the puffs' inner edges.
    source(cr, darker(c, 0.4));
    cairo_set_line_width(cr, h * 0.06);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The path has to survive this stroke, because the fill below uses it again. The fill hides
    // the inner half of the line, which leaves 0.03h of outline outside the cloud.
    cairo_stroke_preserve(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    stop(p, 0, lighter(c, 0.4));
    stop(p, 1, darker(c, 0.15));
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // The whole face is measured in s from the point (cx, cy), so it can be moved or scaled here
    // without touching the lines below.
    double cx = w * 0.5, cy = h * 0.62, s = h * 0.1;
    for (int side : {-1, 1}) {
        eye(cr, cx + side * s * 1.6, cy, s * 0.45);
        // The brow's outer end sits lower than its inner end (y grows downwards), which gives the
        // worried slant on both sides.
        cairo_move_to(cr, cx + side * s * 2.3, cy - s * 0.75);
        cairo_line_to(cr, cx + side * s * 1.0, cy - s * 1.25);
        source(cr, {0.25, 0.22, 0.3});
        cairo_set_line_width(cr, s * 0.22);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
    cairo_move_to(cr, cx - s * 0.9, cy + s * 1.4);
    // The control points lie above the ends, so the corners of the mouth droop. The stroke reuses
    // the colour, width and round cap set for the last brow.
    cairo_curve_to(cr, cx - s * 0.4, cy + s * 0.8, cx + s * 0.4, cy + s * 0.8, cx + s * 0.9, cy + s * 1.4);
    cairo_stroke(cr);
    // A single tear, just below and outside the right eye.
    ellipse(cr, cx + s * 2.0, cy + s * 0.9, s * 0.25, s * 0.4);
    source(cr, {0.45, 0.7, 1.0});
    cairo_fill(cr);
}

void drop(cairo_t* cr, int w, int h, const Params& a) {
    Rgb c = a.colour("colour", "#6fb6ff");
    cairo_move_to(cr, w / 2.0, h * 0.04);
    cairo_curve_to(cr, w * 0.6, h * 0.35, w * 0.92, h * 0.55, w * 0.92, h * 0.7);
    // The arc starts where the curve before it ended, at (0.92w, 0.7h), and ends at 0.08w where
    // the next one starts, so no joining line appears. From 0 to π it runs through the bottom, as
    // y grows downwards. The belly reaches 0.7h + 0.42w, so the piece should be at least 1.4 times
    // as high as wide to hold it.
    cairo_arc(cr, w / 2.0, h * 0.7, w * 0.42, 0, kPi);
    cairo_curve_to(cr, w * 0.08, h * 0.55, w * 0.4, h * 0.35, w / 2.0, h * 0.04);
    cairo_close_path(cr);
    shaded(cr, c, w / 2.0, h * 0.65, w * 0.45, std::max(1.0, w * 0.08));
}

/// A round face: mood smile, wink, grin, stars, laugh or wow.
void emoji(cairo_t* cr, int w, int h, const Params& a) {
    // An unknown mood is no error: it gets plain eyes and the open smile, just as grin does.
    std::string mood = a.str("mood", "smile");
    double s = std::min(w, h), cx = w / 2.0, cy = h / 2.0, R = s * 0.44;
    Rgb c = a.colour("colour", "yellow"), ink{0.3, 0.16, 0.12};
    ellipse(cr, cx, cy, R, R);
    shaded(cr, c, cx, cy, R, s * 0.03);
    for (int side : {-1, 1}) {
        ellipse(cr, cx + side * R * 0.55, cy + R * 0.22, R * 0.16, R * 0.09);
        source(cr, {1.0, 0.45, 0.45}, 0.5);
        cairo_fill(cr);
    }
    source(cr, ink);
    cairo_set_line_width(cr, s * 0.04);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    double ex = R * 0.36, ey = cy - R * 0.2;
    for (int side : {-1, 1}) {
        double x = cx + side * ex;
        if (mood == "stars") {
            star(cr, x, ey, R * 0.22, R * 0.1);
            source(cr, {1.0, 0.55, 0.1});
            // The star's path is kept for the thin ink outline that follows.
            cairo_fill_preserve(cr);
            source(cr, ink);
            cairo_set_line_width(cr, s * 0.015);
            cairo_stroke(cr);
        } else if ((mood == "wink" && side > 0) || mood == "laugh") {
            cairo_move_to(cr, x - R * 0.14, ey + R * 0.04);
            // Both control points lie above the ends, so the closed eye arches upwards.
            cairo_curve_to(cr, x - R * 0.07, ey - R * 0.12, x + R * 0.07, ey - R * 0.12, x + R * 0.14,
                           ey + R * 0.04);
            cairo_set_line_width(cr, s * 0.04);
            source(cr, ink);
            cairo_stroke(cr);
        } else {
            eye(cr, x, ey, R * (mood == "wow" ? 0.14 : 0.11));
        }
    }
    // The stars branch leaves a much thinner line behind (0.015s), so ink and width are set afresh
    // for the mouth.
    source(cr, ink);
    cairo_set_line_width(cr, s * 0.04);
    double my = cy + R * 0.3;
    if (mood == "smile" || mood == "wink") {
        cairo_move_to(cr, cx - R * 0.32, my - R * 0.05);
        // The control points lie below the ends here, which turns the corners up.
        cairo_curve_to(cr, cx - R * 0.15, my + R * 0.18, cx + R * 0.15, my + R * 0.18, cx + R * 0.32,
                       my - R * 0.05);
        cairo_stroke(cr);
    } else if (mood == "wow") {
        ellipse(cr, cx, my + R * 0.05, R * 0.14, R * 0.18);
        flat(cr, {0.45, 0.1, 0.15}, ink, s * 0.02);
    } else {  // grin, stars, laugh: an open smile
        cairo_move_to(cr, cx - R * 0.42, my - R * 0.1);
        cairo_curve_to(cr, cx - R * 0.3, my + R * 0.45, cx + R * 0.3, my + R * 0.45, cx + R * 0.42,
                       my - R * 0.1);
        cairo_close_path(cr);
        flat(cr, {0.45, 0.1, 0.15}, ink, s * 0.02);
        // The tongue ends at my + 0.27R, just above the lowest point of the mouth at about my +
        // 0.31R, so it stays inside. Keep that margin when changing either shape.
        ellipse(cr, cx, my + R * 0.2, R * 0.14, R * 0.07);
        source(cr, {1, 0.5, 0.55});
        cairo_fill(cr);
    }
}

// --- Battle backdrops: the sky with hills and ground of a season.

void backdrop(cairo_t* cr, int w, int h, const Params& a) {
    // Any season other than winter gets the spring colours.
    bool winter = a.str("season", "spring") == "winter";
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
    stop(sky, 0, winter ? Rgb{0.56, 0.66, 0.9} : Rgb{0.5, 0.8, 1.0});
    stop(sky, 1, winter ? Rgb{0.88, 0.92, 1.0} : Rgb{0.92, 0.98, 0.9});
    roundedRect(cr, 0, 0, w, h, h * 0.06);
    cairo_set_source(cr, sky);
    cairo_fill(cr);
    cairo_pattern_destroy(sky);
    // The hills and the dots take their numbers from this one Placer in turn. An added, dropped or
    // moved next() call therefore shifts everything placed after it.
    Placer place{winter ? 7u : 3u};
    Rgb far = winter ? Rgb{0.8, 0.86, 0.96} : Rgb{0.55, 0.8, 0.55};
    Rgb near = winter ? Rgb{0.95, 0.97, 1.0} : Rgb{0.45, 0.75, 0.35};
    // The far hills are painted first and the near ones over them; the near layer starts lower and
    // has flatter humps.
    for (int layer = 0; layer < 2; ++layer) {
        Rgb c = layer == 0 ? far : near;
        double base = h * (layer == 0 ? 0.62 : 0.74), amp = h * (layer == 0 ? 0.14 : 0.08);
        cairo_move_to(cr, 0, h);
        cairo_line_to(cr, 0, base);
        for (int i = 0; i < 5; ++i) {
            // Five humps of equal width, each starting and ending at base. With next() between 0
            // and 1, top lies 0.5 to 1.5 amp above base. For the far layer at h = 100 (base 62,
            // amp 14) that is 55 down to 41. As top only places the control points, the crest
            // itself rises three quarters of that way.
            double x0 = w * i / 5.0, x1 = w * (i + 1) / 5.0, top = base - amp * (0.5 + place.next());
            cairo_curve_to(cr, x0 + (x1 - x0) * 0.3, top, x0 + (x1 - x0) * 0.7, top, x1, base);
        }
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
        // The gradient starts at base - 1.5 amp, the highest that top can get, so a change to the
        // hump formula should be carried over here.
        cairo_pattern_t* g = cairo_pattern_create_linear(0, base - amp * 1.5, 0, h);
        stop(g, 0, lighter(c, 0.25));
        stop(g, 1, darker(c, 0.1));
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
    // Flowers or snow dots on the ground.
    for (int i = 0; i < 40; ++i) {
        // The band from 0.8h to 0.98h lies below the base line of the near hills at 0.74h, so the
        // dots land on the ground.
        double x = place.next() * w, y = h * (0.8 + 0.18 * place.next());
        ellipse(cr, x, y, h * 0.008, h * 0.008);
        // In spring every third dot is yellow, 14 of the 40, and the others are pink.
        source(cr, winter ? Rgb{1, 1, 1} : (i % 3 == 0 ? Rgb{1, 0.9, 0.3} : Rgb{1, 0.6, 0.75}), 0.9);
        cairo_fill(cr);
    }
}

void tree(cairo_t* cr, int w, int h, const Params& a) {
    bool pine = a.str("kind", "round") == "pine";
    Rgb trunk{0.5, 0.33, 0.2};
    shadow(cr, w / 2.0, h * 0.95, w * 0.35, h * 0.03, 0.25);
    // The trunk goes first so that the foliage covers its upper end.
    roundedRect(cr, w * 0.43, h * 0.55, w * 0.14, h * 0.4, w * 0.04);
    shaded(cr, trunk, w / 2.0, h * 0.75, w * 0.2, w * 0.02);
    if (pine) {
        for (int i = 0; i < 3; ++i) {
            // The tiers widen downwards and overlap: the first spans 0.04h to 0.38h, the second
            // starts at 0.24h. Each lower tier is painted over the foot of the one above it.
            double top = h * (0.04 + 0.2 * i), bottom = h * (0.38 + 0.2 * i), half = w * (0.22 + 0.12 * i);
            cairo_move_to(cr, w / 2.0, top);
            cairo_line_to(cr, w / 2.0 + half, bottom);
            cairo_line_to(cr, w / 2.0 - half, bottom);
            cairo_close_path(cr);
            shaded(cr, {0.2, 0.5, 0.4}, w / 2.0, (top + bottom) / 2, half, w * 0.02);
            cairo_move_to(cr, w / 2.0, top);
            // At half the height of a triangle its half width is also halved, so the snow cap ends
            // exactly on the tier's sloping sides.
            cairo_line_to(cr, w / 2.0 + half * 0.5, (top * 0.5 + bottom * 0.5));
            cairo_line_to(cr, w / 2.0 - half * 0.5, (top * 0.5 + bottom * 0.5));
            cairo_close_path(cr);
            source(cr, {1, 1, 1}, 0.95);
            cairo_fill(cr);
        }
    } else {
        // Each blob is x as a share of w, y of h, and a radius as a share of w for both axes,
        // which keeps it round. The last one sits in the middle and covers the joins of the
        // others.
        const double blobs[4][3] = {{0.5, 0.3, 0.3}, {0.3, 0.45, 0.22}, {0.7, 0.45, 0.22}, {0.5, 0.5, 0.25}};
        for (const auto& b : blobs) {
            ellipse(cr, w * b[0], h * b[1], w * b[2], w * b[2]);
            shaded(cr, {0.35, 0.7, 0.3}, w * b[0], h * b[1], w * b[2], w * 0.02);
        }
        for (int i = 0; i < 4; ++i) {
            // i % 2 puts the blossoms on two rows by turns, at 0.3h and 0.4h.
            ellipse(cr, w * (0.3 + 0.14 * i), h * (0.3 + 0.1 * (i % 2)), w * 0.04, w * 0.04);
            source(cr, {1, 0.65, 0.75});
            cairo_fill(cr);
        }
    }
}

void sun(cairo_t* cr, int w, int h, const Params& a) {
    Rgb c = a.colour("colour", "#ffd84a");
    // R is only 0.3 of the shorter side because the rays need the room: they run from 1.2R to
    // 1.6R, which is 0.48 of that side from the centre.
    double cx = w / 2.0, cy = h / 2.0, R = std::min(w, h) * 0.3;
    for (int i = 0; i < 10; ++i) {
        double ang = i * kPi / 5;
        cairo_move_to(cr, cx + std::cos(ang) * R * 1.2, cy + std::sin(ang) * R * 1.2);
        cairo_line_to(cr, cx + std::cos(ang) * R * 1.6, cy + std::sin(ang) * R * 1.6);
    }
    source(cr, c, 0.8);
    cairo_set_line_width(cr, R * 0.18);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The ten rays are stroked as one path before the disc is drawn.
    cairo_stroke(cr);
    ellipse(cr, cx, cy, R, R);
    shaded(cr, c, cx, cy, R, R * 0.06);
    for (int side : {-1, 1}) eye(cr, cx + side * R * 0.35, cy - R * 0.1, R * 0.1);
    cairo_move_to(cr, cx - R * 0.3, cy + R * 0.25);
    cairo_curve_to(cr, cx - R * 0.1, cy + R * 0.45, cx + R * 0.1, cy + R * 0.45, cx + R * 0.3, cy + R * 0.25);
    source(cr, {0.5, 0.25, 0.1});
    cairo_set_line_width(cr, R * 0.08);
    cairo_stroke(cr);
}

void bird(cairo_t* cr, int w, int h, const Params& a) {
    Rgb c = a.colour("colour", "#3b3350");
    cairo_move_to(cr, w * 0.05, h * 0.35);
    cairo_curve_to(cr, w * 0.25, h * 0.05, w * 0.4, h * 0.2, w * 0.5, h * 0.6);
    // Both wings belong to one line that meets at (0.5w, 0.6h), where the round join softens the
    // sharp dip.
    cairo_curve_to(cr, w * 0.6, h * 0.2, w * 0.75, h * 0.05, w * 0.95, h * 0.35);
    source(cr, c);
    cairo_set_line_width(cr, h * 0.16);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void petal(cairo_t* cr, int w, int h, const Params& a) {
    Rgb c = a.colour("colour", "#ff9cc0");
    cairo_move_to(cr, w / 2.0, h * 0.95);
    // The curve ends at 0.2h but is pulled up towards 0.05h on its way, and the next one mirrors
    // it. This leaves two lobes with a notch between them.
    cairo_curve_to(cr, w * 0.05, h * 0.6, w * 0.2, h * 0.05, w / 2.0, h * 0.2);
    cairo_curve_to(cr, w * 0.8, h * 0.05, w * 0.95, h * 0.6, w / 2.0, h * 0.95);
    cairo_close_path(cr);
    shaded(cr, c, w / 2.0, h / 2.0, w * 0.45, std::max(1.0, w * 0.05));
}

void snowflake(cairo_t* cr, int w, int h, const Params&) {
    double cx = w / 2.0, cy = h / 2.0, R = std::min(w, h) * 0.45;
    for (int i = 0; i < 6; ++i) {
        double ang = i * kPi / 3, ux = std::cos(ang), uy = std::sin(ang);
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + ux * R, cy + uy * R);
        for (int side : {-1, 1}) {
            // Two twigs leave each arm at 0.55R, turned 0.7 radians (about 40 degrees) to either
            // side of it.
            double bx = cx + ux * R * 0.55, by = cy + uy * R * 0.55, b = ang + side * 0.7;
            cairo_move_to(cr, bx, by);
            cairo_line_to(cr, bx + std::cos(b) * R * 0.35, by + std::sin(b) * R * 0.35);
        }
    }
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    source(cr, {0.55, 0.7, 0.95});
    cairo_set_line_width(cr, R * 0.24);
    // The same path is stroked twice, so it must be kept here. White at half the width goes on top
    // and leaves a blue edge of 0.06R on each side, which keeps the flake visible on a pale
    // ground.
    cairo_stroke_preserve(cr);
    source(cr, {1, 1, 1});
    cairo_set_line_width(cr, R * 0.12);
    cairo_stroke(cr);
}

void snowman(cairo_t* cr, int w, int h, const Params&) {
    Rgb snow{0.96, 0.98, 1.0};
    shadow(cr, w / 2.0, h * 0.95, w * 0.4, h * 0.03, 0.25);
    // Positions follow h but the radii follow w, so the aspect decides whether head and body meet:
    // h may be at most about 1.69w. At 100 x 150 the head ends at 79 and the body starts at 72, an
    // overlap of 7.
    ellipse(cr, w / 2.0, h * 0.72, w * 0.38, w * 0.36);
    shaded(cr, snow, w / 2.0, h * 0.72, w * 0.38, w * 0.02);
    ellipse(cr, w / 2.0, h * 0.36, w * 0.26, w * 0.25);
    shaded(cr, snow, w / 2.0, h * 0.36, w * 0.26, w * 0.02);
    for (int side : {-1, 1}) eye(cr, w / 2.0 + side * w * 0.09, h * 0.33, w * 0.035);
    cairo_move_to(cr, w / 2.0, h * 0.38);
    cairo_line_to(cr, w * 0.72, h * 0.41);
    cairo_line_to(cr, w / 2.0, h * 0.42);
    cairo_close_path(cr);
    source(cr, {1.0, 0.55, 0.15});
    cairo_fill(cr);
    // The scarf is drawn after both balls so that it lies over the neck.
    roundedRect(cr, w * 0.24, h * 0.47, w * 0.52, h * 0.06, h * 0.03);
    shaded(cr, {0.9, 0.25, 0.3}, w / 2.0, h * 0.5, w * 0.26, w * 0.015);
    roundedRect(cr, w * 0.32, h * 0.04, w * 0.36, h * 0.16, w * 0.03);
    shaded(cr, {0.25, 0.22, 0.3}, w / 2.0, h * 0.12, w * 0.2, w * 0.015);
}

// --- The level marker and its stars.

void pad(cairo_t* cr, int w, int h, const Params& a) {
    Rgb c = a.colour("colour", "blue");
    shadow(cr, w / 2.0, h * 0.8, w * 0.46, h * 0.12, 0.3);
    // The same ellipse, darker and 0.12h lower than the top face, shows below it as the side of
    // the pad. The face has to be drawn after it.
    ellipse(cr, w / 2.0, h * 0.62, w * 0.46, h * 0.26);
    source(cr, darker(c, 0.35));
    cairo_fill(cr);
    ellipse(cr, w / 2.0, h * 0.5, w * 0.46, h * 0.26);
    shaded(cr, c, w / 2.0, h * 0.5, w * 0.46, w * 0.025);
    ellipse(cr, w / 2.0, h * 0.48, w * 0.32, h * 0.16);
    source(cr, lighter(c, 0.4), 0.5);
    cairo_fill(cr);
}

void lock(cairo_t* cr, int w, int h, const Params&) {
    Rgb c{0.75, 0.75, 0.8};
    // From π to 2π the arc is the upper half of the circle. Both ends stop at 0.42h, the top edge
    // of the body, which is drawn later and covers them.
    cairo_arc(cr, w / 2.0, h * 0.42, w * 0.24, kPi, 2 * kPi);
    source(cr, darker(c, 0.35));
    cairo_set_line_width(cr, w * 0.12);
    cairo_stroke(cr);
    roundedRect(cr, w * 0.14, h * 0.42, w * 0.72, h * 0.52, w * 0.1);
    shaded(cr, {1.0, 0.78, 0.3}, w / 2.0, h * 0.68, w * 0.36, w * 0.04);
    ellipse(cr, w / 2.0, h * 0.62, w * 0.07, w * 0.08);
    source(cr, {0.35, 0.22, 0.1});
    cairo_fill(cr);
}

/// A star: filled gold, or an empty slot.
void medal(cairo_t* cr, int w, int h, const Params& a) {
    // Any other fill gives the gold star. Both kinds use the same outline, so a gold star fits
    // exactly over an empty slot.
    bool empty = a.str("fill", "gold") == "empty";
    double s = std::min(w, h);
    star(cr, w / 2.0, h * 0.53, s * 0.46, s * 0.22);
    if (empty)
        flat(cr, {0.45, 0.42, 0.5}, {0.3, 0.28, 0.34}, s * 0.05, 0.85);
    else
        shaded(cr, {1.0, 0.8, 0.2}, w / 2.0, h / 2.0, s * 0.45, s * 0.05);
}

void arrow(cairo_t* cr, int w, int h, const Params& a) {
    Rgb c = a.colour("colour", "orange");
    cairo_move_to(cr, w * 0.3, h * 0.06);
    cairo_line_to(cr, w * 0.7, h * 0.06);
    cairo_line_to(cr, w * 0.7, h * 0.45);
    cairo_line_to(cr, w * 0.94, h * 0.45);
    // The tip is at the bottom: the arrow points down, with its shaft above the head.
    cairo_line_to(cr, w * 0.5, h * 0.94);
    cairo_line_to(cr, w * 0.06, h * 0.45);
    cairo_line_to(cr, w * 0.3, h * 0.45);
    cairo_close_path(cr);
    shaded(cr, c, w / 2.0, h / 2.0, w * 0.45, w * 0.06);
}

// --- The level map's floating islands: a grassy (or snowy) top over a rocky underside.

void island(cairo_t* cr, int w, int h, const Params& a) {
    const bool winter = a.str("season", "spring") == "winter";
    // The seed selects the island's shape and scatter. It is cut to a whole number, so 5 and 5.9
    // give the same island, and it must fit an unsigned 32-bit integer.
    Placer place{static_cast<std::uint32_t>(a.num("seed", 5))};
    // Adding ry puts the far edge of the top at 0.06h and its centre at 0.26h.
    const double cx = w / 2.0, rx = w * 0.47, ry = h * 0.2, cy = h * 0.06 + ry;
    const Rgb rock = winter ? Rgb{0.55, 0.58, 0.7} : Rgb{0.66, 0.47, 0.32};
    const Rgb top = winter ? Rgb{0.93, 0.96, 1.0} : Rgb{0.42, 0.78, 0.33};
    // Underside: lumps that narrow to a tip, lit from the left.
    const double tip = cx + w * (place.next() - 0.5) * 0.12, depth = h * 0.97;
    const int lumps = 5;
    cairo_move_to(cr, cx - rx, cy);
    for (int i = 1; i <= lumps; ++i) {
        const double t0 = double(i - 1) / lumps, t1 = double(i) / lumps;
        // The power 1.7 holds the sides out near the rim and draws them in towards the tip: at t =
        // 0.2 the outline is 20% of the way down but only about 6% of the way in.
        auto at = [&](double t) {  // the left outline from the rim (t 0) to the tip (t 1)
            return std::pair{cx - rx + (tip - (cx - rx)) * std::pow(t, 1.7), cy + (depth - cy) * t};
        };
        auto [x0, y0] = at(t0);
        auto [x1, y1] = at(t1);
        // The lumps shrink towards the tip: the factor falls from 0.88 at the first (t1 = 0.2) to
        // 0.4 at the last.
        const double bulge = w * (0.03 + 0.03 * place.next()) * (1 - t1 * 0.6);
        cairo_curve_to(cr, x0 - bulge, y0 + (y1 - y0) * 0.3, x1 - bulge, y1 - (y1 - y0) * 0.3, x1, y1);
    }
    // The right side is walked upwards, from the tip back to the rim, so that the outline goes on
    // from the point where the left side ended.
    for (int i = lumps - 1; i >= 0; --i) {
        const double t0 = double(i + 1) / lumps, t1 = double(i) / lumps;
        auto at = [&](double t) {
            return std::pair{cx + rx + (tip - (cx + rx)) * std::pow(t, 1.7), cy + (depth - cy) * t};
        };
        auto [x0, y0] = at(t0);
        auto [x1, y1] = at(t1);
        // Here t0 is the end nearer the tip, so it takes the place that t1 has on the left, and
        // the lumps taper alike on both sides.
        const double bulge = w * (0.03 + 0.03 * place.next()) * (1 - t0 * 0.6);
        cairo_curve_to(cr, x0 + bulge, y0 - (y0 - y1) * 0.3, x1 + bulge, y1 + (y0 - y1) * 0.3, x1, y1);
    }
    // This closes the outline with a straight line across the rim at cy, which the top hides
    // later.
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(cx - rx, 0, cx + rx, 0);
    stop(g, 0, lighter(rock, 0.2));
    stop(g, 0.5, rock);
    stop(g, 1, darker(rock, 0.4));
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    source(cr, darker(rock, 0.5));
    cairo_set_line_width(cr, w * 0.006);
    cairo_stroke(cr);
    // Crevices: short dark strokes down the rock.
    for (int i = 0; i < 7; ++i) {
        // Some strokes begin behind the grass. They are drawn before the rim and the top, which
        // cover their upper parts.
        const double x = cx + rx * (place.next() - 0.5) * 0.9, y = cy + h * (0.12 + 0.3 * place.next());
        cairo_move_to(cr, x, y);
        cairo_curve_to(cr, x + w * 0.01, y + h * 0.05, x - w * 0.01, y + h * 0.08, x + w * 0.005,
                       y + h * 0.12);
        source(cr, darker(rock, 0.35), 0.55);
        cairo_set_line_width(cr, w * 0.007);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
    // The earth rim under the top, then the top with drips over the rim.
    ellipse(cr, cx, cy + h * 0.04, rx, ry);
    source(cr, winter ? Rgb{0.7, 0.78, 0.92} : Rgb{0.5, 0.33, 0.2});
    cairo_fill(cr);
    ellipse(cr, cx, cy, rx, ry);
    for (int i = 0; i < 9; ++i) {
        // The nine drips run from 0.15π to 0.85π, which is the near, lower edge of the ellipse.
        const double ang = 0.15 * kPi + i * 0.7 * kPi / 8, r = w * (0.025 + 0.02 * place.next());
        ellipse(cr, cx + std::cos(ang) * rx * 0.97, cy + std::sin(ang) * ry * 0.97 + r * 0.4, r, r * 1.2);
    }
    cairo_pattern_t* t =
        cairo_pattern_create_radial(cx - rx * 0.3, cy - ry * 0.6, rx * 0.1, cx, cy, rx * 1.1);
    stop(t, 0, lighter(top, 0.35));
    stop(t, 0.6, top);
    stop(t, 1, darker(top, 0.18));
    cairo_set_source(cr, t);
    // Top and drips form one path with one gradient, so no seam shows between them.
    cairo_fill(cr);
    cairo_pattern_destroy(t);
    // The edge line follows the plain ellipse again, so it passes across the drips and not round
    // them.
    ellipse(cr, cx, cy, rx, ry);
    source(cr, darker(top, 0.45));
    cairo_set_line_width(cr, w * 0.008);
    cairo_stroke(cr);
    // Flowers, or glints of frost, scattered over the top.
    for (int i = 0; i < 26; ++i) {
        // The square root spreads the dots evenly over the area; a plain next() would crowd them
        // in the middle. A value of 0.25 gives 0.5, so a quarter of the dots fall within half the
        // radius. The factor 0.85 keeps them off the edge.
        const double ang = place.next() * 2 * kPi, d = std::sqrt(place.next()) * 0.85;
        const double x = cx + std::cos(ang) * rx * d, y = cy + std::sin(ang) * ry * d, r = w * 0.007;
        if (winter) {
            star(cr, x, y, r * 1.8, r * 0.6, 4);
            source(cr, {1, 1, 1}, 0.95);
        } else {
            ellipse(cr, x, y, r, r);
            const Rgb petals[3] = {{1, 0.9, 0.35}, {1, 0.62, 0.76}, {1, 1, 1}};
            source(cr, petals[i % 3]);
        }
        cairo_fill(cr);
    }
    // Bushes (or snowy pines) along the far rim, for depth.
    for (int i = 0; i < 4; ++i) {
        // The angles stay between 1.12π and about 1.8π, the far half of the rim. Each bush has a
        // slot of 0.19π and moves by at most 0.6 of it, so neighbours keep a distance.
        const double ang = kPi * (1.12 + 0.76 * (i + place.next() * 0.6) / 4);
        const double x = cx + std::cos(ang) * rx * 0.82, y = cy + std::sin(ang) * ry * 0.7, r = w * 0.035;
        if (winter) {
            cairo_move_to(cr, x, y - r * 2.4);
            cairo_line_to(cr, x + r, y);
            cairo_line_to(cr, x - r, y);
            cairo_close_path(cr);
            shaded(cr, {0.25, 0.52, 0.45}, x, y - r, r * 1.3, w * 0.004);
            cairo_move_to(cr, x, y - r * 2.4);
            // At this height the pine is about 0.46r wide on each side and the cap 0.5r, so the
            // snow hangs over slightly.
            cairo_line_to(cr, x + r * 0.5, y - r * 1.3);
            cairo_line_to(cr, x - r * 0.5, y - r * 1.3);
            cairo_close_path(cr);
            source(cr, {1, 1, 1}, 0.95);
            cairo_fill(cr);
        } else {
            for (int b = 0; b < 3; ++b) {
                // Three overlapping balls 0.8r apart, the middle one raised by half of r.
                const double bx = x + (b - 1) * r * 0.8, by = y - (b == 1 ? r * 0.5 : 0);
                ellipse(cr, bx, by, r, r * 0.85);
                shaded(cr, {0.3, 0.62, 0.28}, bx, by, r, w * 0.004);
            }
        }
    }
}

// --- A soap bubble over a prop: clear in the middle, a tinted rim and a highlight.

void bubble(cairo_t* cr, int w, int h, const Params& a) {
    const Rgb c = a.colour("colour", "#9fd8ff");
    const double cx = w / 2.0, cy = h / 2.0, R = std::min(w, h) * 0.46;
    // Inside the inner circle Cairo goes on with the first stop, so the middle keeps an even 0.12.
    // The stop at 0.8 falls at 0.91R, which leaves the dark tint to a narrow rim.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, R * 0.55, cx, cy, R);
    stop(p, 0, c, 0.12);
    stop(p, 0.8, c, 0.45);
    stop(p, 1, darker(c, 0.15), 0.85);
    ellipse(cr, cx, cy, R, R);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_new_sub_path(cr);
    // The highlight runs from 189 to 261 degrees, at the upper left; the small glint below sits
    // opposite.
    cairo_arc(cr, cx, cy, R * 0.78, kPi * 1.05, kPi * 1.45);
    source(cr, {1, 1, 1}, 0.85);
    cairo_set_line_width(cr, R * 0.1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    ellipse(cr, cx + R * 0.45, cy + R * 0.5, R * 0.07, R * 0.07);
    source(cr, {1, 1, 1}, 0.7);
    cairo_fill(cr);
}

// --- The tutorials' spotlight: dark all round, a soft clear hole in the middle (the runner
// stretches the edge pixels over the rest of the screen).

void spot(cairo_t* cr, int w, int h, const Params& a) {
    const double cx = w / 2.0, cy = h / 2.0, R = std::min(w, h) * 0.5;
    const double hole = a.num("hole", 0.45), alpha = a.num("alpha", 0.65);
    // The edge of the hole is a soft band round R * hole. At 200 x 200 with hole 0.45 it is clear
    // up to 36 and fully dark from 56.25. Keep hole at 0.8 or less: beyond that the band crosses
    // the nearest border, and the edge pixels no longer share one darkness to be stretched.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, R * hole * 0.8, cx, cy, R * hole * 1.25);
    stop(p, 0, {0, 0, 0}, 0);
    stop(p, 1, {0, 0, 0}, alpha);
    cairo_set_source(cr, p);
    // Painting covers the whole surface, and outside the outer circle the last stop carries on, so
    // the corners get the full alpha too.
    cairo_paint(cr);
    cairo_pattern_destroy(p);
}
}  // namespace

void drawScenePiece(cairo_t* cr, int w, int h, const nlohmann::json& spec, DrawContext& ctx) {
    using Fn = void (*)(cairo_t*, int, int, const Params&);
    // The keys are the shape names a recipe may use. The table is built once, on the first call. A
    // new piece needs an entry here and exactly the signature of Fn, which is why pieces without
    // parameters still take a Params.
    static const std::map<std::string, Fn> shapes = {
        {"rays", rays},           {"banner", banner},   {"word", word},     {"confetti", confetti},
        {"sadcloud", sadcloud},   {"drop", drop},       {"emoji", emoji},   {"backdrop", backdrop},
        {"tree", tree},           {"sun", sun},         {"bird", bird},     {"petal", petal},
        {"snowflake", snowflake}, {"snowman", snowman}, {"pad", pad},       {"lock", lock},
        {"medal", medal},         {"arrow", arrow},     {"island", island}, {"bubble", bubble},
        {"spot", spot},
    };
    Params a{spec, ctx};
    std::string shape = a.str("shape", "");
    auto it = shapes.find(shape);
    // An unknown name stops here, before anything is drawn, and the message carries the name so
    // that the recipe can be found.
    if (it == shapes.end()) throw std::runtime_error("unknown scene piece " + shape);
    it->second(cr, w, h, a);
}

}  // namespace pack
