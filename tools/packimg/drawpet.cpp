// Pet armature parts drawn with cairo, in the light of the other recipes: from the upper left,
// a dark outline of the fill colour, soft highlights.
#include "drawpet.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "drawkit.h"

namespace pack {
namespace {

using nlohmann::json;
using namespace kit;

// These four stay the same whatever colours the spec gives; the fur, second and accent colours
// come through Look.
const Rgb kInk{0.2, 0.14, 0.17};
const Rgb kBlush{1.0, 0.45, 0.55};
const Rgb kPink{1.0, 0.72, 0.78};
const Rgb kGold{1.0, 0.8, 0.2};

// The settings of one drawPetPart call, passed to the part painters. It holds references to the
// spec and the context, so it must not outlive that call. drawPetPart fills it by position, so the
// order of the fields matters.
struct Look {
    const json& spec;
    DrawContext& ctx;
    std::string animal;
    // The main coat, the markings, and the colour of worn things such as collar, bow and cape.
    Rgb fur, fur2, accent;
    // From 1 to 3, checked in drawPetPart; collar draws nothing for 1, a bell for 2 and a gem for
    // 3.
    int grade;
    // The part of the outline seen outside the shape: shade strokes at twice this and its fill
    // hides the inner half. Head, arm and leg get their own value in drawPetPart.
    double lw;  // outline width

    Rgb colour(const char* key, Rgb fallback) const {
        return spec.contains(key) ? ctx.colour(spec.at(key)) : fallback;
    }
    std::string str(const char* key, const std::string& fallback) const {
        return spec.contains(key) ? spec.at(key).get<std::string>() : fallback;
    }
    Rgb line() const { return darker(fur, 0.6); }
    /// Fills the current path with a soft top-left light of c over an outline of c's dark: the
    /// outline is stroked first, twice as wide, so a path of several pieces (puffs, curls) gets
    /// one outline around their union.
    void shade(cairo_t* cr, Rgb c, double cx, double cy, double r, bool stroke = true) const {
        // The husky's cap passes false, because a stroke there would draw a dark line across the
        // face.
        if (stroke) {
            source(cr, darker(c, 0.6));
            cairo_set_line_width(cr, lw * 2);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke_preserve(cr);
        }
        // The circle (cx, cy, r) only places the light and need not match the path. Beyond 1.2 r
        // the gradient keeps its last, slightly darkened colour.
        cairo_pattern_t* p =
            cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.45, r * 0.05, cx, cy, r * 1.2);
        cairo_pattern_add_color_stop_rgb(p, 0, lighter(c, 0.45).r, lighter(c, 0.45).g, lighter(c, 0.45).b);
        cairo_pattern_add_color_stop_rgb(p, 1, darker(c, 0.08).r, darker(c, 0.08).g, darker(c, 0.08).b);
        cairo_set_source(cr, p);
        // This clears the path, so the next shape starts from an empty one.
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
    // For inner marks such as pads, blush and belly, which get no outline. Like shade, it uses up
    // the current path.
    void flat(cairo_t* cr, Rgb c, double alpha = 1) const {
        source(cr, c, alpha);
        cairo_fill(cr);
    }
};

// These breeds get a puffRing edge on head and body, and body shrinks their radii to make room for
// it.
bool fluffy(const std::string& a) { return a == "samoyed" || a == "poodle"; }

/// A ring of puffs around an ellipse: the fluffy edge of samoyeds and poodles.
void puffRing(cairo_t* cr, double cx, double cy, double rx, double ry, int n, double pr, double turn = 0) {
    for (int i = 0; i < n; ++i) {
        // The puffs' centres lie on the ellipse itself, so the shape reaches pr beyond rx and ry.
        // The angle turn shifts where the first puff falls.
        double a = turn + 2 * kPi * i / n;
        // Without a new sub-path cairo would join each puff to the one before with a straight
        // line.
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx + rx * std::cos(a), cy + ry * std::sin(a), pr, 0, 2 * kPi);
    }
    // Fills the middle, which the puffs alone would leave open.
    ellipse(cr, cx, cy, rx, ry);
    // All the circles run the same way round, so under the winding rule their overlaps stay
    // filled; the even-odd rule would punch holes there. The rule stays set on cr afterwards.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

// Adds to the current path and paints nothing; the caller shades or fills it.
void triangle(cairo_t* cr, double x1, double y1, double x2, double y2, double x3, double y3) {
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    cairo_line_to(cr, x3, y3);
    cairo_close_path(cr);
}

// Called by head before the head shape, which then covers the ears' lower ends. The turtle matches
// no branch and gets no ears; the poodle's come later from poodleCurls.
void ears(cairo_t* cr, const Look& k, double cx, double cy, double R) {
    const std::string& a = k.animal;
    // The factor s mirrors each x offset, so one description serves both sides.
    for (int s : {-1, 1}) {
        if (a == "cat" || a == "husky" || a == "samoyed") {
            // Heights are in units of R above the head's centre: with R = 100 a cat's ear ends 145
            // up and a samoyed's 130.
            double spread = a == "cat" ? 0.95 : 0.85, tip = a == "samoyed" ? 1.3 : 1.45;
            cairo_new_path(cr);
            // The outline goes from the outer base over the tip to the inner base. Both base
            // points lie inside the head, so the closing edge is hidden.
            cairo_move_to(cr, cx + s * R * spread, cy - R * 0.15);
            cairo_curve_to(cr, cx + s * R * 1.0, cy - R * 0.7, cx + s * R * 0.95, cy - R * tip,
                           cx + s * R * 0.82, cy - R * tip);
            cairo_curve_to(cr, cx + s * R * 0.6, cy - R * (tip - 0.1), cx + s * R * 0.35, cy - R * 0.95,
                           cx + s * R * 0.2, cy - R * 0.78);
            cairo_close_path(cr);
            k.shade(cr, k.fur, cx + s * R * 0.7, cy - R, R * 0.5);
            // The inner ear stops 0.2 R below the tip, leaving a border of fur around it.
            triangle(cr, cx + s * R * 0.8, cy - R * 0.45, cx + s * R * 0.8, cy - R * (tip - 0.2),
                     cx + s * R * 0.42, cy - R * 0.85);
            k.flat(cr, a == "cat" ? kPink : lighter(k.fur2, 0.3));
        } else if (a == "chinchilla") {
            ellipse(cr, cx + s * R * 0.72, cy - R * 0.8, R * 0.42, R * 0.46);
            k.shade(cr, k.fur, cx + s * R * 0.72, cy - R * 0.8, R * 0.45);
            ellipse(cr, cx + s * R * 0.72, cy - R * 0.78, R * 0.25, R * 0.3);
            k.flat(cr, kPink);
        } else if (a == "panda" || a == "marten") {
            double ex = a == "panda" ? 0.74 : 0.8, er = a == "panda" ? 0.32 : 0.27;
            // The panda's dark parts take the second colour: these ears, the eye patches in head
            // and the shoulder band in body.
            Rgb c = a == "panda" ? k.fur2 : k.fur;
            ellipse(cr, cx + s * R * ex, cy - R * 0.74, R * er, R * er);
            k.shade(cr, c, cx + s * R * ex, cy - R * 0.74, R * er);
            ellipse(cr, cx + s * R * ex, cy - R * 0.72, R * er * 0.5, R * er * 0.5);
            k.flat(cr, a == "panda" ? lighter(c, 0.25) : kPink);
        } else if (a == "bunny") {
            cairo_save(cr);
            cairo_translate(cr, cx + s * R * 0.36, cy - R * 1.05);
            // The origin is now near the ear's root, so each ear leans outward by 0.2 radians,
            // about 11 degrees, around that point.
            cairo_rotate(cr, s * 0.2);
            ellipse(cr, 0, -R * 0.2, R * 0.24, R * 0.62);
            k.shade(cr, k.fur, 0, -R * 0.3, R * 0.5);
            ellipse(cr, 0, -R * 0.14, R * 0.12, R * 0.46);
            k.flat(cr, kPink);
            cairo_restore(cr);
        }
    }
}

/// Floppy curly ears and a top-knot of the poodle, drawn over the head's edge.
void poodleCurls(cairo_t* cr, const Look& k, double cx, double cy, double R) {
    for (int s : {-1, 1}) {
        cairo_new_path(cr);
        for (int i = 0; i < 5; ++i) {
            // Curls are 0.26 R apart with a radius of 0.22 R, so neighbours overlap into one lock
            // running from cy - 0.35 R to cy + 0.69 R. Every second one sits 0.08 R further out
            // for a wavy edge.
            double y = cy - R * 0.35 + i * R * 0.26, x = cx + s * (R * 0.95 + (i % 2) * R * 0.08);
            cairo_new_sub_path(cr);
            cairo_arc(cr, x, y, R * 0.22, 0, 2 * kPi);
        }
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        // Slightly darker than the fur, so the ears stand out from the head behind them.
        k.shade(cr, darker(k.fur, 0.06), cx + s * R, cy + R * 0.1, R * 0.5);
    }
    cairo_new_path(cr);
    for (int i = 0; i < 5; ++i) {
        cairo_new_sub_path(cr);
        // The top-knot is a row from -0.48 R to 0.48 R, with the second and fourth curls raised by
        // 0.12 R.
        cairo_arc(cr, cx + (i - 2) * R * 0.24, cy - R * 0.88 - (i % 2) * R * 0.12, R * 0.24, 0, 2 * kPi);
    }
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    k.shade(cr, k.fur, cx, cy - R * 0.9, R * 0.6);
}

// Draws both eyes at cx - ex and cx + ex, at height ey and size r. It takes any face other than
// open and blink as happy, so head checks the name first. The round line cap stays set on cr.
void eyes(cairo_t* cr, const Look& k, const std::string& face, double cx, double ey, double ex, double r) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int s : {-1, 1}) {
        double x = cx + s * ex;
        if (face == "open") {
            source(cr, kInk);
            ellipse(cr, x, ey, r, r * 1.2);
            cairo_fill(cr);
            if (k.animal == "husky") {
                source(cr, {0.35, 0.7, 1.0});
                // The iris is moved down, so the dark rim is 0.6 r thick above it and 0.2 r below.
                ellipse(cr, x, ey + r * 0.2, r * 0.7, r * 0.8);
                cairo_fill(cr);
                source(cr, kInk);
                ellipse(cr, x, ey + r * 0.25, r * 0.38, r * 0.45);
                cairo_fill(cr);
            }
            source(cr, {1, 1, 1});
            // The offsets are not multiplied by s: both eyes carry the highlight on the same side,
            // since the light comes from one direction.
            ellipse(cr, x - r * 0.32, ey - r * 0.42, r * 0.4, r * 0.4);
            cairo_fill(cr);
            ellipse(cr, x + r * 0.35, ey + r * 0.4, r * 0.17, r * 0.17);
            cairo_fill(cr);
            if (k.animal == "bunny") {  // lashes
                source(cr, kInk);
                cairo_set_line_width(cr, r * 0.22);
                cairo_move_to(cr, x + s * r * 0.8, ey - r * 0.7);
                cairo_line_to(cr, x + s * r * 1.3, ey - r * 1.05);
                cairo_stroke(cr);
            }
        } else if (face == "blink") {
            source(cr, kInk);
            cairo_set_line_width(cr, r * 0.4);
            cairo_move_to(cr, x - r * 0.9, ey + r * 0.1);
            // The control points pull the middle down to about ey + 0.55 r, so the closed lid
            // sags.
            cairo_curve_to(cr, x - r * 0.4, ey + r * 0.7, x + r * 0.4, ey + r * 0.7, x + r * 0.9,
                           ey + r * 0.1);
            cairo_stroke(cr);
        } else {  // happy: upturned arcs
            source(cr, kInk);
            cairo_set_line_width(cr, r * 0.4);
            cairo_move_to(cr, x - r * 0.9, ey + r * 0.35);
            // Here the middle rises to about ey - 0.36 r, giving the opposite bend to a blink.
            cairo_curve_to(cr, x - r * 0.5, ey - r * 0.6, x + r * 0.5, ey - r * 0.6, x + r * 0.9,
                           ey + r * 0.35);
            cairo_stroke(cr);
        }
    }
}

// Paints from back to front: ears, head shape, clipped markings, eye patches or curls, muzzle,
// eyes, blush, whiskers, nose and mouth. Later layers cover earlier ones, so the order matters.
void head(cairo_t* cr, int w, int h, const Look& k) {
    const std::string& a = k.animal;
    std::string face = k.str("face", "open");
    if (face != "open" && face != "blink" && face != "happy")
        throw std::runtime_error("unknown face " + face);
    // R follows the tighter side: a 200 x 200 image gives min(70, 66) = 66 and cy = 126.08. Below
    // the centre, 1.12 R leaves room for puffs, which reach 1.025 R. Above it, the bunny's ears
    // need about 1.86 R, which is 0.61 h of the 0.63 h available when the height decides.
    double R = std::min(w * 0.35, h * 0.33), cx = w / 2.0, cy = h - R * 1.12;
    double rx = R, ry = R * 0.9;
    if (a == "turtle") rx = R * 0.86, ry = R * 0.8;
    if (a == "marten") rx = R * 0.95, ry = R * 0.82;
    ears(cr, k, cx, cy, R);
    // Head: the fluffy breeds get a ring of puffs.
    cairo_new_path(cr);
    if (fluffy(a))
        puffRing(cr, cx, cy, rx * 0.95, ry * 0.95, 14, R * 0.17);
    else
        ellipse(cr, cx, cy, rx, ry);
    // The husky's head starts in its second colour; the cap is painted over it in the fur colour,
    // and what stays bare is the pale face.
    k.shade(cr, a == "husky" ? k.fur2 : k.fur, cx, cy, R);
    cairo_save(cr);
    // Markings are clipped to the head's ellipse, so they may overshoot it freely and never touch
    // the outline outside it.
    ellipse(cr, cx, cy, rx, ry);
    cairo_clip(cr);
    if (a == "husky") {
        // The dark cap with a white blaze down the middle and white brows.
        cairo_move_to(cr, cx - rx * 1.1, cy + ry * 0.1);
        cairo_curve_to(cr, cx - rx * 0.6, cy - ry * 0.05, cx - rx * 0.25, cy - ry * 0.3, cx - rx * 0.12,
                       cy - ry * 0.1);
        // This notch up to cy - 0.55 ry leaves the pale base showing as the blaze.
        cairo_line_to(cr, cx, cy - ry * 0.55);
        cairo_line_to(cr, cx + rx * 0.12, cy - ry * 0.1);
        cairo_curve_to(cr, cx + rx * 0.25, cy - ry * 0.3, cx + rx * 0.6, cy - ry * 0.05, cx + rx * 1.1,
                       cy + ry * 0.1);
        // The upper corners lie well outside the head; the clip trims them to its curve.
        cairo_line_to(cr, cx + rx * 1.1, cy - ry * 1.1);
        cairo_line_to(cr, cx - rx * 1.1, cy - ry * 1.1);
        cairo_close_path(cr);
        k.shade(cr, k.fur, cx, cy - ry * 0.6, R, false);
        for (int s : {-1, 1}) {
            ellipse(cr, cx + s * rx * 0.36, cy - ry * 0.32, rx * 0.12, ry * 0.07);
            k.flat(cr, lighter(k.fur2, 0.5));
        }
    } else if (a == "cat") {
        source(cr, darker(k.fur, 0.35));
        cairo_set_line_width(cr, R * 0.08);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (int i = -1; i <= 1; ++i) {
            cairo_move_to(cr, cx + i * R * 0.2, cy - ry * 0.95);
            // The outer two stripes end 0.1 R lower than the middle one, and all lean slightly
            // towards the centre.
            cairo_line_to(cr, cx + i * R * 0.16, cy - ry * 0.65 + std::abs(i) * R * 0.1);
            cairo_stroke(cr);
        }
        for (int s : {-1, 1}) {
            cairo_move_to(cr, cx + s * rx, cy - ry * 0.05);
            cairo_line_to(cr, cx + s * rx * 0.78, cy);
            cairo_stroke(cr);
        }
    } else if (a == "turtle") {
        for (int i = 0; i < 3; ++i) {
            // The comparison counts as 0 or 1, so the middle spot sits at 0.52 ry above the centre
            // and the outer two at 0.62 ry.
            double sx = (i - 1) * R * 0.42, sy = -ry * (0.62 - (i == 1) * 0.1);
            ellipse(cr, cx + sx, cy + sy, R * 0.13, R * 0.1);
            k.flat(cr, darker(k.fur, 0.18));
        }
    } else if (a == "marten") {
        // A darker mask band across the eyes.
        ellipse(cr, cx, cy - ry * 0.08, rx * 0.95, ry * 0.3);
        k.flat(cr, darker(k.fur, 0.35));
    }
    // Ends the clip, so the curls, whiskers and face that follow may cross the head's edge.
    cairo_restore(cr);
    double ey = cy - R * 0.08, ex = R * 0.4, er = R * 0.14;
    if (a == "turtle") ex = R * 0.38, er = R * 0.15;
    if (a == "panda") {
        for (int s : {-1, 1}) {
            cairo_save(cr);
            cairo_translate(cr, cx + s * ex, ey + R * 0.04);
            cairo_rotate(cr, s * 0.5);
            ellipse(cr, 0, 0, R * 0.2, R * 0.27);
            // The path keeps its tilted shape after the transform is undone, and a plain colour
            // does not depend on the transform, so filling afterwards is fine.
            cairo_restore(cr);
            k.flat(cr, k.fur2);
        }
        // Smaller eyes leave more of the dark patch visible around them.
        er = R * 0.11;
    }
    // Comes before the blush, which overlaps the inner edge of the ear curls and has to lie on
    // top.
    if (a == "poodle") poodleCurls(cr, k, cx, cy, R);
    // Muzzle of the dogs, the marten and the chinchilla.
    if (a == "samoyed" || a == "husky" || a == "poodle" || a == "marten" || a == "chinchilla") {
        // The pale muzzle spans cy + 0.11 R to cy + 0.61 R, so the nose and mouth drawn later land
        // on it.
        ellipse(cr, cx, cy + R * 0.36, R * 0.36, R * 0.25);
        k.flat(cr, lighter(a == "husky" ? k.fur2 : k.fur, 0.65));
    }
    eyes(cr, k, face, cx, ey, ex, er);
    for (int s : {-1, 1}) {
        ellipse(cr, cx + s * R * 0.62, cy + R * 0.27, R * 0.15, R * 0.09);
        // At alpha 0.45 the blush tints the fur instead of covering it.
        source(cr, kBlush, 0.45);
        cairo_fill(cr);
    }
    if (a == "cat" || a == "chinchilla") {
        source(cr, darker(k.fur, 0.5), 0.7);
        cairo_set_line_width(cr, R * 0.03);
        for (int s : {-1, 1})
            for (int i = 0; i < 2; ++i) {
                cairo_move_to(cr, cx + s * R * 0.35, cy + R * (0.28 + i * 0.1));
                // The upper whisker rises towards its end and the lower one drops a little, so the
                // pair fans out.
                cairo_line_to(cr, cx + s * R * 0.85, cy + R * (0.22 + i * 0.18));
                cairo_stroke(cr);
            }
    }
    // Nose and mouth.
    bool turtle = a == "turtle";
    // The turtle has no nose, and its mouth moves up a little into that space.
    if (!turtle) {
        source(cr, a == "bunny" || a == "cat" || a == "chinchilla" ? Rgb{0.95, 0.45, 0.55} : kInk);
        ellipse(cr, cx, cy + R * 0.22, R * 0.1, R * 0.07);
        cairo_fill(cr);
    }
    source(cr, kInk);
    // The floor keeps the mouth visible on small images: R = 20 would give a line of 1, which
    // becomes 1.5.
    cairo_set_line_width(cr, std::max(1.5, R * 0.05));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    double my = cy + R * (turtle ? 0.3 : 0.34);
    if (face == "happy") {
        cairo_move_to(cr, cx - R * 0.2, my);
        // The mouth is deepest at about my + 0.225 R, so the tongue, ending at my + 0.2 R, stays
        // inside it.
        cairo_curve_to(cr, cx - R * 0.18, my + R * 0.3, cx + R * 0.18, my + R * 0.3, cx + R * 0.2, my);
        cairo_close_path(cr);
        source(cr, {0.55, 0.12, 0.2});
        cairo_fill_preserve(cr);
        source(cr, kInk);
        cairo_stroke(cr);
        ellipse(cr, cx, my + R * 0.15, R * 0.09, R * 0.05);
        k.flat(cr, {1.0, 0.5, 0.6});
    } else if (turtle) {
        cairo_move_to(cr, cx - R * 0.22, my);
        cairo_curve_to(cr, cx - R * 0.1, my + R * 0.12, cx + R * 0.1, my + R * 0.12, cx + R * 0.22, my);
        cairo_stroke(cr);
    } else {
        cairo_move_to(cr, cx - R * 0.2, my);
        // Two arcs meet in a peak just under the nose, where the turtle has a single curve.
        cairo_curve_to(cr, cx - R * 0.15, my + R * 0.12, cx - R * 0.02, my + R * 0.12, cx, my - R * 0.03);
        cairo_curve_to(cr, cx + R * 0.02, my + R * 0.12, cx + R * 0.15, my + R * 0.12, cx + R * 0.2, my);
        cairo_stroke(cr);
    }
}

// Called last by body, so it lies over the fur and the belly. The band is centred on cx with
// half-width rx.
void collar(cairo_t* cr, const Look& k, double cx, double y, double rx) {
    if (k.grade < 2) return;
    cairo_new_path(cr);
    cairo_move_to(cr, cx - rx, y - rx * 0.08);
    cairo_curve_to(cr, cx - rx * 0.4, y + rx * 0.2, cx + rx * 0.4, y + rx * 0.2, cx + rx, y - rx * 0.08);
    cairo_line_to(cr, cx + rx, y + rx * 0.12);
    // The lower edge repeats the upper one 0.2 rx further down, in the opposite direction, so the
    // band keeps the same height across its curve.
    cairo_curve_to(cr, cx + rx * 0.4, y + rx * 0.4, cx - rx * 0.4, y + rx * 0.4, cx - rx, y + rx * 0.12);
    cairo_close_path(cr);
    k.shade(cr, k.accent, cx, y, rx * 0.8);
    // At its middle the band ends at about y + 0.33 rx, so a pendant centred at 0.36 rx hangs over
    // its lower edge.
    double by = y + rx * 0.36, br = rx * 0.18;
    if (k.grade == 2) {  // a bell
        ellipse(cr, cx, by, br, br);
        k.shade(cr, kGold, cx, by, br);
        source(cr, darker(kGold, 0.6));
        cairo_set_line_width(cr, br * 0.2);
        cairo_move_to(cr, cx, by + br * 0.2);
        // The short line down from the centre is the bell's slit.
        cairo_line_to(cr, cx, by + br * 0.9);
        cairo_stroke(cr);
    } else {  // a gem in a gold setting
        // The setting has a radius of 1.2 br and the gem reaches at most 0.9 br, which leaves a
        // gold rim.
        ellipse(cr, cx, by, br * 1.2, br * 1.2);
        k.shade(cr, kGold, cx, by, br * 1.2);
        cairo_move_to(cr, cx, by - br * 0.9);
        cairo_line_to(cr, cx + br * 0.75, by);
        cairo_line_to(cr, cx, by + br * 0.9);
        cairo_line_to(cr, cx - br * 0.75, by);
        cairo_close_path(cr);
        k.shade(cr, lighter(k.accent, 0.2), cx, by, br);
    }
}

// Paints the torso, then the belly or the turtle's shell, then the panda's band, and the collar on
// top.
void body(cairo_t* cr, int w, int h, const Look& k) {
    const std::string& a = k.animal;
    double cx = w / 2.0, lw = k.lw;
    // The radii leave lw for the outline and, on fluffy breeds, a further 7% of each side for the
    // puffs. At 200 x 200 lw is 7, so rx is 93 for a plain coat and 79 for a fluffy one.
    double rx = w / 2.0 - lw - (fluffy(a) ? w * 0.07 : 0), ry = h / 2.0 - lw - (fluffy(a) ? h * 0.07 : 0);
    double cy = h / 2.0;
    // A pear: narrower at the shoulders.
    auto pear = [&](double sx, double sy) {
        // The factors sx and sy shrink the pear around (cx, cy), so the same curve serves as the
        // body, the turtle's inner plate and the panda's clip. It is widest at 0.35 ry below the
        // centre.
        cairo_new_sub_path(cr);
        cairo_move_to(cr, cx, cy - ry * sy);
        cairo_curve_to(cr, cx + rx * 0.7 * sx, cy - ry * sy, cx + rx * sx, cy + ry * 0.1 * sy, cx + rx * sx,
                       cy + ry * 0.35 * sy);
        cairo_curve_to(cr, cx + rx * sx, cy + ry * 0.85 * sy, cx + rx * 0.5 * sx, cy + ry * sy, cx,
                       cy + ry * sy);
        cairo_curve_to(cr, cx - rx * 0.5 * sx, cy + ry * sy, cx - rx * sx, cy + ry * 0.85 * sy, cx - rx * sx,
                       cy + ry * 0.35 * sy);
        cairo_curve_to(cr, cx - rx * sx, cy + ry * 0.1 * sy, cx - rx * 0.7 * sx, cy - ry * sy, cx,
                       cy - ry * sy);
        cairo_close_path(cr);
    };
    cairo_new_path(cr);
    if (fluffy(a))
        puffRing(cr, cx, cy + ry * 0.1, rx * 0.95, ry * 0.9, 12, std::min(rx, ry) * 0.28, 0.2);
    else
        pear(1, 1);
    // A darker rim sets the turtle's shell apart from its head and limbs, which use the plain fur
    // colour.
    Rgb main = a == "turtle" ? darker(k.fur, 0.1) : k.fur;
    k.shade(cr, main, cx, cy, std::max(rx, ry));
    if (a == "turtle") {
        // The shell's rim around a pale plastron with its plates.
        pear(0.72, 0.8);
        // Being smaller than the body, this pear leaves a ring of shell visible around it.
        k.shade(cr, k.fur2, cx, cy + ry * 0.1, rx * 0.8);
        source(cr, darker(k.fur2, 0.35));
        cairo_set_line_width(cr, lw * 0.7);
        for (double t : {-0.25, 0.2}) {
            cairo_move_to(cr, cx - rx * 0.62, cy + ry * t);
            cairo_line_to(cr, cx + rx * 0.62, cy + ry * t);
            cairo_stroke(cr);
        }
        cairo_move_to(cr, cx, cy - ry * 0.75);
        cairo_line_to(cr, cx, cy + ry * 0.75);
        cairo_stroke(cr);
        for (int s : {-1, 1})
            for (double t : {-0.45, 0.05, 0.55}) {
                ellipse(cr, cx + s * rx * 0.88, cy + ry * t, rx * 0.07, ry * 0.08);
                k.flat(cr, lighter(k.fur, 0.3));
            }
    } else {
        ellipse(cr, cx, cy + ry * 0.22, rx * 0.62, ry * 0.62);
        // The panda's belly is fixed white because its second colour serves for the dark marks.
        k.flat(cr, a == "panda" ? Rgb{1, 1, 1} : a == "husky" ? k.fur2 : lighter(k.fur2, 0.25));
    }
    if (a == "panda") {
        // The black band over the shoulders.
        cairo_save(cr);
        // The band's ellipse is wider than the body, so it is clipped to the same pear and follows
        // the shoulders' edge.
        pear(1, 1);
        cairo_clip(cr);
        ellipse(cr, cx, cy - ry * 0.95, rx * 1.1, ry * 0.32);
        k.flat(cr, k.fur2);
        // The clip must end here, or it would also cut the ends of the collar.
        cairo_restore(cr);
    }
    collar(cr, k, cx, cy - ry * 0.82, rx * 0.85);
}

void arm(cairo_t* cr, int w, int h, const Look& k) {
    double lw = k.lw, cx = w / 2.0, r = w / 2.0 - lw;
    cairo_new_path(cr);
    // With y down, the angles from pi to 2 pi go over the top; the next arc goes around the
    // bottom, and cairo joins the two with a straight side.
    cairo_arc(cr, cx, lw + r, r, kPi, 2 * kPi);
    // The paw end has a radius 5% larger than the shoulder end.
    cairo_arc(cr, cx, h - lw - r * 1.05, r * 1.05, 0, kPi);
    cairo_close_path(cr);
    k.shade(cr, k.fur, cx, h * 0.4, h * 0.5);
    ellipse(cr, cx, h - lw - r * 0.9, r * 0.6, r * 0.45);
    k.flat(cr, lighter(k.fur, 0.35));
}

// An oval foot with one large pad low down and two small ones above. Pads are pink except on the
// turtle, which gets a lighter fur colour.
void leg(cairo_t* cr, int w, int h, const Look& k) {
    double lw = k.lw, cx = w / 2.0, cy = h / 2.0;
    ellipse(cr, cx, cy, w / 2.0 - lw, h / 2.0 - lw);
    k.shade(cr, k.fur, cx, cy, w * 0.5);
    ellipse(cr, cx, cy + h * 0.12, w * 0.2, h * 0.16);
    k.flat(cr, k.animal == "turtle" ? lighter(k.fur, 0.4) : kPink);
    for (int s : {-1, 1}) {
        ellipse(cr, cx + s * w * 0.24, cy - h * 0.12, w * 0.08, h * 0.09);
        k.flat(cr, k.animal == "turtle" ? lighter(k.fur, 0.4) : kPink);
    }
}

/// Tails grow from the lower left of the image (the pivot) to the upper right.
void tail(cairo_t* cr, int w, int h, const Look& k) {
    // The style alone picks the shape, whatever the animal; only the puff looks at the breed, to
    // put the poodle's on a stem.
    std::string style = k.str("style", "long");
    double lw = k.lw;
    cairo_new_path(cr);
    if (style == "long" || style == "bushy") {
        // The thickness without the outline; a bushy tail is two thirds thicker than a long one.
        double t = style == "long" ? w * 0.12 : w * 0.2;
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // Each stroke clears the path, so the centre line is kept here and added again for the
        // outline, the fur and the tip.
        auto path = [&] {
            cairo_move_to(cr, w * 0.15, h * 0.85);
            cairo_curve_to(cr, w * 0.7, h * 0.95, w * 0.85, h * 0.6, w * 0.7, h * 0.35);
            cairo_curve_to(cr, w * 0.62, h * 0.2, w * 0.72, h * 0.1, w * 0.82, h * 0.12);
        };
        path();
        source(cr, darker(k.fur, 0.6));
        // The wider dark stroke goes first, and the fur stroke over it leaves lw showing on each
        // side. At 100 x 100 a long tail is 19 wide in the dark colour and 12 in the fur colour.
        cairo_set_line_width(cr, t + lw * 2);
        cairo_stroke(cr);
        path();
        source(cr, k.fur);
        cairo_set_line_width(cr, t);
        cairo_stroke(cr);
        // The tip in the second colour (a stripe pattern for the long tails).
        cairo_save(cr);
        // The tail is stroked again at the same width but clipped to this ellipse, so the tip
        // changes colour without running over the outline.
        ellipse(cr, w * 0.8, h * 0.15, t * 0.9, t * 1.1);
        cairo_clip(cr);
        path();
        source(cr, style == "long" ? darker(k.fur, 0.3) : k.fur2);
        cairo_set_line_width(cr, t);
        cairo_stroke(cr);
        cairo_restore(cr);
    } else if (style == "curl") {
        // A plume curled over the back, edged with puffs.
        double cx = w * 0.5, cy = h * 0.45, r = std::min(w, h) * 0.3;
        puffRing(cr, cx, cy, r * 0.9, r * 0.9, 9, r * 0.35);
        k.shade(cr, k.fur, cx, cy, r * 1.2);
        ellipse(cr, cx, cy, r * 0.45, r * 0.45);
        k.flat(cr, lighter(k.fur2, 0.4));
        // The stem joins the pivot to the plume. It comes after the plume and has no outline, so
        // it merges with the fur where they meet.
        cairo_move_to(cr, w * 0.12, h * 0.88);
        cairo_line_to(cr, cx - r * 0.2, cy + r * 0.6);
        source(cr, k.fur);
        cairo_set_line_width(cr, r * 0.6);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    } else if (style == "puff") {
        double r = std::min(w, h) * 0.3, cx = w * 0.45, cy = h * 0.55;
        if (k.animal == "poodle") {
            // The stem runs to the old centre before the puff moves up and right; the puff, drawn
            // afterwards, covers the stem's end.
            cairo_move_to(cr, w * 0.12, h * 0.88);
            cairo_line_to(cr, cx, cy);
            source(cr, darker(k.fur, 0.15));
            cairo_set_line_width(cr, r * 0.35);
            cairo_stroke(cr);
            cy = h * 0.35, cx = w * 0.6;
        }
        puffRing(cr, cx, cy, r * 0.75, r * 0.75, 8, r * 0.35);
        k.shade(cr, k.fur2, cx, cy, r);
    } else if (style == "stub") {
        // The upright side stands at the pivot and the point faces right.
        triangle(cr, w * 0.12, h * 0.92, w * 0.12, h * 0.55, w * 0.7, h * 0.6);
        k.shade(cr, k.fur, w * 0.3, h * 0.7, w * 0.3);
    } else {
        throw std::runtime_error("unknown tail style " + style);
    }
}

void hat(cairo_t* cr, int w, int h, const Look& k) {
    std::string style = k.str("style", "bow");
    // Sizes based on the shorter side keep the bow's proportions on an image that is not square.
    double cx = w / 2.0, cy = h * 0.6, s = std::min(w, h);
    cairo_new_path(cr);
    if (style == "bow") {
        for (int side : {-1, 1}) {
            // Both loops start and end at the centre, and the knot drawn after them hides the
            // place where they meet.
            cairo_move_to(cr, cx, cy);
            cairo_curve_to(cr, cx + side * s * 0.2, cy - s * 0.45, cx + side * s * 0.5, cy - s * 0.3,
                           cx + side * s * 0.45, cy);
            cairo_curve_to(cr, cx + side * s * 0.5, cy + s * 0.3, cx + side * s * 0.2, cy + s * 0.35, cx, cy);
            cairo_close_path(cr);
            k.shade(cr, k.accent, cx + side * s * 0.3, cy, s * 0.3);
        }
        ellipse(cr, cx, cy, s * 0.1, s * 0.12);
        k.shade(cr, lighter(k.accent, 0.15), cx, cy, s * 0.12);
    } else if (style == "crown") {
        double bw = w * 0.42, top = h * 0.12, base = h * 0.88;
        cairo_move_to(cr, cx - bw, base);
        // The outer points lean out to 1.08 of the base's half-width and stand 0.2 h lower than
        // the middle one.
        cairo_line_to(cr, cx - bw * 1.08, top + h * 0.2);
        cairo_line_to(cr, cx - bw * 0.5, h * 0.5);
        cairo_line_to(cr, cx, top);
        cairo_line_to(cr, cx + bw * 0.5, h * 0.5);
        cairo_line_to(cr, cx + bw * 1.08, top + h * 0.2);
        cairo_line_to(cr, cx + bw, base);
        cairo_close_path(cr);
        k.shade(cr, kGold, cx, h * 0.5, s * 0.5);
        for (double x : {-1.08, 0.0, 1.08}) {
            // The zero comes straight from the list, so the exact comparison is reliable; it picks
            // the taller middle point for that pearl.
            double y = x == 0 ? top : top + h * 0.2;
            ellipse(cr, cx + x * bw, y, s * 0.07, s * 0.07);
            k.shade(cr, {1, 1, 0.85}, cx + x * bw, y, s * 0.07);
        }
        ellipse(cr, cx, h * 0.68, s * 0.12, s * 0.11);
        k.shade(cr, k.accent, cx, h * 0.68, s * 0.12);
    } else {
        throw std::runtime_error("unknown hat style " + style);
    }
}

/// A cape hanging from the shoulders (the top of the image).
void cape(cairo_t* cr, int w, int h, const Look& k) {
    double lw = k.lw;
    cairo_new_path(cr);
    cairo_move_to(cr, w * 0.3, lw);
    cairo_line_to(cr, w * 0.7, lw);
    cairo_curve_to(cr, w * 0.85, h * 0.4, w - lw, h * 0.75, w - lw, h * 0.9);
    // The hem has five scallops, drawn from right to left because the right side's curve ends at w
    // - lw. At 100 wide with lw 3.5 each spans 18.6, the first from 96.5 to 77.9.
    for (int i = 4; i >= 0; --i) {
        double x1 = lw + (w - 2 * lw) * (i + 1) / 5.0, x0 = lw + (w - 2 * lw) * i / 5.0;
        // The ends sit at 0.9 h and both control points at h - lw, so each scallop bulges
        // downward.
        cairo_curve_to(cr, x1 - (x1 - x0) * 0.2, h - lw, x0 + (x1 - x0) * 0.2, h - lw, x0, h * 0.9);
    }
    cairo_curve_to(cr, lw, h * 0.75, w * 0.15, h * 0.4, w * 0.3, lw);
    cairo_close_path(cr);
    k.shade(cr, darker(k.accent, 0.1), w * 0.5, h * 0.4, h * 0.6);
    source(cr, kGold);
    cairo_set_line_width(cr, lw * 1.2);
    cairo_move_to(cr, w * 0.3, lw * 1.5);
    // A gold band just below the top edge covers the seam at the shoulders.
    cairo_line_to(cr, w * 0.7, lw * 1.5);
    cairo_stroke(cr);
}

// Takes no Look, so the spec's colours have no effect: it is black, fading from alpha 0.32 in the
// middle to nothing at the edge.
void shadow(cairo_t* cr, int w, int h) {
    cairo_save(cr);
    cairo_translate(cr, w / 2.0, h / 2.0);
    // The scale turns the unit circle into an ellipse that fills the image. The gradient is set
    // under it too, so it stretches in the same way.
    cairo_scale(cr, w / 2.0, h / 2.0);
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0.32);
    cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

/// A soap bubble: a clear film with a coloured rim and two highlights.
void bubble(cairo_t* cr, int w, int h, const Look& k) {
    // The subtracted pixel keeps the rim off the image's edge.
    double cx = w / 2.0, cy = h / 2.0, r = std::min(w, h) / 2.0 - 1;
    // Within 0.55 r the film stays at its faintest, alpha 0.15. It then thickens to 0.5 at about
    // 0.91 r and turns to white at the rim.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, r * 0.55, cx, cy, r);
    Rgb c = k.fur;
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, 0.15);
    cairo_pattern_add_color_stop_rgba(p, 0.8, c.r, c.g, c.b, 0.5);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0.85);
    cairo_set_source(cr, p);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    source(cr, lighter(k.fur2, 0.2), 0.5);
    cairo_set_line_width(cr, r * 0.08);
    // The arc from 18 to 108 degrees lies at the lower right, opposite the larger highlight.
    cairo_arc(cr, cx, cy, r * 0.86, kPi * 0.1, kPi * 0.6);
    cairo_stroke(cr);
    source(cr, {1, 1, 1}, 0.9);
    ellipse(cr, cx - r * 0.4, cy - r * 0.42, r * 0.2, r * 0.13);
    cairo_fill(cr);
    ellipse(cr, cx + r * 0.35, cy + r * 0.4, r * 0.07, r * 0.07);
    cairo_fill(cr);
}

}  // namespace

// Resolves the shared settings, checks animal and grade, then passes control to the painter of the
// named part. An unknown face or style is found by that painter before it paints, so a bad name
// leaves the surface untouched.
void drawPetPart(cairo_t* cr, int w, int h, const json& spec, DrawContext& ctx) {
    auto colourOf = [&](const char* key, const char* fallback) {
        // Fallback names go through the context like given ones, so its palette must know "grey"
        // and "red".
        return spec.contains(key) ? ctx.colour(spec.at(key)) : ctx.colour(json(fallback));
    };
    // Not const, because the branches for head, arm and leg replace the outline width before
    // drawing.
    Look k{spec,
           ctx,
           spec.contains("animal") ? spec.at("animal").get<std::string>() : "cat",
           colourOf("colour", "grey"),
           colourOf("colour2", "#ffffff"),
           colourOf("accent", "red"),
           spec.contains("grade") ? spec.at("grade").get<int>() : 1,
           std::max(1.5, std::min(w, h) * 0.035)};
    // The painters compare these same strings. A name added only here would be accepted but drawn
    // with a plain oval head and no ears.
    static const char* animals[] = {"cat",    "chinchilla", "panda",  "samoyed", "husky",
                                    "poodle", "marten",     "turtle", "bunny"};
    if (std::find(std::begin(animals), std::end(animals), k.animal) == std::end(animals))
        throw std::runtime_error("unknown animal " + k.animal);
    // Needed because collar treats every grade above 2 as the gem.
    if (k.grade < 1 || k.grade > 3) throw std::runtime_error("grade is 1 to 3");
    std::string part = spec.contains("part") ? spec.at("part").get<std::string>() : "head";
    // In the branches that set lw, the comma makes the assignment run before the call. On a 200 x
    // 200 head the outline is 4.4 instead of the default 7.
    if (part == "head")
        k.lw = std::max(1.5, std::min(w, h) * 0.022), head(cr, w, h, k);
    else if (part == "body")
        body(cr, w, h, k);
    else if (part == "arm")
        k.lw = std::max(1.5, w * 0.06), arm(cr, w, h, k);
    else if (part == "leg")
        k.lw = std::max(1.5, h * 0.06), leg(cr, w, h, k);
    else if (part == "tail")
        tail(cr, w, h, k);
    else if (part == "hat")
        hat(cr, w, h, k);
    else if (part == "cape")
        cape(cr, w, h, k);
    else if (part == "shadow")
        shadow(cr, w, h);
    else if (part == "bubble")
        bubble(cr, w, h, k);
    else
        throw std::runtime_error("unknown pet part " + part);
}

}  // namespace pack
