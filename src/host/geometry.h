// Small geometry and colour types shared by the scene graph and the renderer (y grows downwards).
#pragma once

#include <cmath>

namespace host {

struct Vec2 {
    double x = 0, y = 0;
};

/// Colour with straight (not premultiplied) components in 0..1; alpha is opacity.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    bool operator==(const Color&) const = default;
};

/// Axis-aligned rectangle by its left, top, right and bottom edges.
struct Rect {
    double l = 0, t = 0, r = 0, b = 0;
    double width() const { return r - l; }
    double height() const { return b - t; }
    bool empty() const { return r <= l || b <= t; }
    bool operator==(const Rect&) const = default;
};

/// Rectangle in whole pixels of the drawing surface (origin top left).
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const PixelRect&) const = default;
};

/// 2D affine transform: (x, y) -> (a x + c y + tx, b x + d y + ty).
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    /// this ∘ o: applies o first, then this.
    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    double determinant() const { return a * d - b * c; }
    /// The inverse; a singular transform (a zero scale) gives the identity's translation back.
    Affine inverse() const {
        double det = determinant();
        if (det == 0) return {1, 0, 0, 1, -tx, -ty};
        double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    static Affine translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Affine scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    /// Rotation by `radians`, clockwise on screen since y grows downwards.
    static Affine rotation(double radians) {
        double s = std::sin(radians), co = std::cos(radians);
        return {co, s, -s, co, 0, 0};
    }
};

}  // namespace host
