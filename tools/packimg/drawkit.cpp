// The larger shared cairo helpers of drawkit.h.
#include "drawkit.h"

namespace pack::kit {

// The outline stroke uses up the current path, so a copy taken first is replayed later as a clip
// for the highlights. On return the current path is empty.
void glossyFill(cairo_t* cr, Rgb c, double cx, double cy, double R, double outline) {
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_pattern_t* p =
        cairo_pattern_create_radial(cx - R * 0.35, cy - R * 0.45, R * 0.05, cx, cy, R * 1.25);
    stop(p, 0, lighter(c, 0.6));
    stop(p, 0.45, c);
    stop(p, 1, darker(c, 0.4));
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    source(cr, darker(c, 0.5));
    cairo_set_line_width(cr, outline);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // Gloss and rim light, kept inside the shape.
    cairo_save(cr);
    // The copy is in user coordinates, so the transform must still be the one in force when it was
    // taken.
    cairo_append_path(cr, path);
    cairo_clip(cr);
    // The gloss ellipse spans cy - 0.78R to cy - 0.18R, so its alpha falls from about 0.64 to
    // 0.19.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, cy - R, 0, cy);
    stop(g, 0, {1, 1, 1}, 0.8);
    stop(g, 1, {1, 1, 1}, 0.05);
    cairo_set_source(cr, g);
    ellipse(cr, cx - R * 0.18, cy - R * 0.48, R * 0.55, R * 0.3);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    source(cr, lighter(c, 0.5), 0.35);
    cairo_set_line_width(cr, R * 0.08);
    // With y pointing down, 27 to 99 degrees is the lower right, opposite the gloss.
    cairo_arc(cr, cx, cy, R * 0.78, kPi * 0.15, kPi * 0.55);
    cairo_stroke(cr);
    cairo_restore(cr);
    source(cr, {1, 1, 1}, 0.95);
    ellipse(cr, cx - R * 0.5, cy - R * 0.2, R * 0.08, R * 0.08);
    cairo_fill(cr);
    cairo_path_destroy(path);
}

// Only adds the outline; the caller fills or strokes it.
void boltPath(cairo_t* cr, double cx, double cy, double s) {
    cairo_move_to(cr, cx + s * 0.1, cy - s * 0.45);
    cairo_line_to(cr, cx - s * 0.25, cy + s * 0.05);
    cairo_line_to(cr, cx - s * 0.02, cy + s * 0.05);
    cairo_line_to(cr, cx - s * 0.12, cy + s * 0.45);
    cairo_line_to(cr, cx + s * 0.25, cy - s * 0.08);
    cairo_line_to(cr, cx + s * 0.02, cy - s * 0.08);
    cairo_close_path(cr);
}

void pawPrint(cairo_t* cr, double cx, double cy, double s) {
    ellipse(cr, cx, cy + s * 0.25, s * 0.32, s * 0.26);
    for (int i = 0; i < 4; ++i) {
        bool outer = i == 0 || i == 3;
        // Toes sit at -0.36, -0.12, 0.12 and 0.36 of s, the outer two lower.
        ellipse(cr, cx + (i - 1.5) * s * 0.24, cy - s * (outer ? 0.12 : 0.28), s * 0.11, s * 0.13);
    }
    cairo_fill(cr);
}

void outlinedText(cairo_t* cr, DrawContext& ctx, const std::string& font, const std::string& text, double px,
                  double cx, double cy, Rgb fill, Rgb line) {
    ctx.textPath(cr, font, text, px, cx, cy);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    source(cr, line);
    cairo_set_line_width(cr, px * 0.2);
    // The fill then hides the inner half of this stroke: at px 40 the line is 8 wide and 4 shows.
    cairo_stroke_preserve(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, cy - px * 0.5, 0, cy + px * 0.5);
    stop(p, 0, lighter(fill, 0.6));
    stop(p, 1, fill);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

}  // namespace pack::kit
