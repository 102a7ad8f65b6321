// Hit shapes of touch nodes: rectangle, circle and the whole screen.
#pragma once

#include <memory>

#include "host/renderer.h"

namespace velm::ui {

class Shape {
public:
    virtual ~Shape() = default;
    /// Whether the point (in the node's local space) falls on the shape; `revert` negates it.
    bool test(double x, double y) const { return contains(x, y) != revert_; }
    virtual void render(host::DrawContext& dc, bool fill = false) const = 0;
    void setRevert(bool r) { revert_ = r; }
    bool getRevert() const { return revert_; }

protected:
    virtual bool contains(double x, double y) const = 0;

private:
    bool revert_ = false;
};

/// Edges l, t, r, b; the edges themselves count as inside.
class RectShape final : public Shape {
public:
    RectShape(double l, double t, double r, double b) : l(l), t(t), r(r), b(b) {}
    /// l = x, t = y, r = x + w, b = y + h.
    static std::shared_ptr<RectShape> newWithRect(double x, double y, double w, double h) {
        return std::make_shared<RectShape>(x, y, x + w, y + h);
    }
    /// Centred on the origin.
    static std::shared_ptr<RectShape> newWithSize(double w, double h) {
        return std::make_shared<RectShape>(-w / 2, -h / 2, w / 2, h / 2);
    }
    void render(host::DrawContext& dc, bool fill = false) const override;
    double l, t, r, b;

protected:
    bool contains(double x, double y) const override { return x >= l && x <= r && y >= t && y <= b; }
};

/// A circle; points at exactly the radius are outside.
class CircleShape final : public Shape {
public:
    CircleShape(double x, double y, double r) : x(x), y(y), r(r), rr(r * r) {}
    static std::shared_ptr<CircleShape> newWithRadius(double r) {
        return std::make_shared<CircleShape>(0, 0, r);
    }
    static std::shared_ptr<CircleShape> newWithPos(double x, double y, double r) {
        return std::make_shared<CircleShape>(x, y, r);
    }
    void render(host::DrawContext& dc, bool fill = false) const override;
    double x, y, r, rr;

protected:
    bool contains(double px, double py) const override {
        double dx = px - x, dy = py - y;
        return dx * dx + dy * dy < rr;
    }
};

/// Accepts every point.
class ScreenMask final : public Shape {
public:
    static std::shared_ptr<ScreenMask> create() { return std::make_shared<ScreenMask>(); }
    void render(host::DrawContext&, bool = false) const override {}

protected:
    bool contains(double, double) const override { return true; }
};

/// Negates the shape's test, in place.
inline void revertShape(Shape& shape) { shape.setRevert(!shape.getRevert()); }

}  // namespace velm::ui
