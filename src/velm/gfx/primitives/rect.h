// Rect: a filled or outlined rectangle placed by its size and anchor.
#pragma once

#include <memory>

#include "host/presentation.h"

namespace velm::gfx {

class Rect : public host::Presentation {
public:
    /// Bounds (x, y)-(x + w, y + h).
    static std::shared_ptr<Rect> create(double x, double y, double w, double h, bool solid = true);
    /// Bounds (-w/2, -h/2)-(w/2, h/2).
    static std::shared_ptr<Rect> newWithSize(double w, double h, bool solid = true);

    void resize(double x, double y, double w, double h);
    void resize(double w, double h);
    /// (r - l, b - t).
    host::Vec2 getSize() const { return {bounds_.width(), bounds_.height()}; }
    host::Vec2 getAnchor() const { return anchor(); }
    const host::Rect& bounds() const { return bounds_; }
    bool solid() const { return solid_; }
    void setSolid(bool s) { solid_ = s; }
    /// A rectangle that fills the whole surface it is drawn on, in the current colour, wherever
    /// its node stands and whatever the surface's size: a veil over the screen. Its size is kept
    /// for those who read it.
    void setFillsSurface(bool f) { fillsSurface_ = f; }
    bool fillsSurface() const { return fillsSurface_; }

    /// The bounds' position does not move the drawing; the size and the anchor place it.
    void draw(host::DrawContext& dc) override;
    std::optional<host::Vec2> size() const override { return getSize(); }

private:
    Rect(host::Rect bounds, bool solid) : bounds_(bounds), solid_(solid) {}
    host::Rect bounds_;
    bool solid_ = true;
    bool fillsSurface_ = false;
};

}  // namespace velm::gfx
