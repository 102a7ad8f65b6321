// The cairo helpers shared by every image recipe (paths, fills, the common light); larger ones in
// drawkit.cpp.
#pragma once

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "draw.h"

namespace pack::kit {

constexpr double kPi = 3.14159265358979323846;

inline Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
inline Rgb lighter(Rgb c, double t) { return mix(c, {1, 1, 1}, t); }
inline Rgb darker(Rgb c, double t) { return mix(c, {0, 0, 0}, t); }
inline void source(cairo_t* cr, Rgb c, double a = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }
inline void stop(cairo_pattern_t* p, double at, Rgb c, double a = 1) {
    cairo_pattern_add_color_stop_rgba(p, at, c.r, c.g, c.b, a);
}

inline void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
}

inline void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

inline void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points = 5) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        double a = -kPi / 2 + i * kPi / points;
        double r = i % 2 ? inner : outer;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

/// Fills the path with a radial light from the upper left and strokes it with a dark outline.
inline void shaded(cairo_t* cr, Rgb c, double cx, double cy, double R, double outline) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx - R * 0.35, cy - R * 0.45, R * 0.05, cx, cy, R * 1.2);
    stop(p, 0, lighter(c, 0.5));
    stop(p, 0.55, c);
    stop(p, 1, darker(c, 0.25));
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    source(cr, darker(c, 0.55));
    cairo_set_line_width(cr, outline);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

inline void flat(cairo_t* cr, Rgb fill, Rgb line, double width, double alpha = 1) {
    source(cr, fill, alpha);
    cairo_fill_preserve(cr);
    source(cr, line, alpha);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

inline void shadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    stop(p, 0, {0, 0, 0}, alpha);
    stop(p, 1, {0, 0, 0}, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

/// An eye with two highlights.
inline void eye(cairo_t* cr, double x, double y, double r) {
    source(cr, {0.16, 0.12, 0.14});
    ellipse(cr, x, y, r, r * 1.15);
    cairo_fill(cr);
    source(cr, {1, 1, 1});
    ellipse(cr, x - r * 0.35, y - r * 0.4, r * 0.38, r * 0.38);
    cairo_fill(cr);
    ellipse(cr, x + r * 0.35, y + r * 0.35, r * 0.16, r * 0.16);
    cairo_fill(cr);
}

/// A small deterministic sequence for placements.
struct Placer {
    std::uint32_t s;
    double next() {
        s = s * 1664525u + 1013904223u;
        return double(s >> 8) / double(1u << 24);
    }
};

/// The recipe's parameters.
struct Params {
    const nlohmann::json& spec;
    DrawContext& ctx;
    double num(const char* key, double fallback) const {
        return spec.contains(key) ? spec.at(key).get<double>() : fallback;
    }
    std::string str(const char* key, const std::string& fallback) const {
        return spec.contains(key) ? spec.at(key).get<std::string>() : fallback;
    }
    Rgb colour(const char* key, const char* fallback) const {
        return spec.contains(key) ? ctx.colour(spec.at(key)) : ctx.colour(nlohmann::json(fallback));
    }
};

/// Fills the current path with the glossy candy look of colour c inside a circle of radius R.
void glossyFill(cairo_t* cr, Rgb c, double cx, double cy, double R, double outline);
/// A lightning bolt of height about s centred on (cx, cy).
void boltPath(cairo_t* cr, double cx, double cy, double s);
/// A filled paw print of size s in the current source.
void pawPrint(cairo_t* cr, double cx, double cy, double s);
/// Text filled with a light-to-full gradient of `fill` over a thick outline of colour `line`, centred on (cx,
/// cy).
void outlinedText(cairo_t* cr, DrawContext& ctx, const std::string& font, const std::string& text, double px,
                  double cx, double cy, Rgb fill, Rgb line);

/// Text with a dark outline and a light fill, centred on (cx, cy), in the recipe's `font`.
inline void label(cairo_t* cr, const Params& a, const std::string& text, double px, double cx, double cy,
                  Rgb fill, Rgb outline) {
    outlinedText(cr, a.ctx, a.str("font", "DejaVuSans-Bold.ttf"), text, px, cx, cy, fill, outline);
}

}  // namespace pack::kit
