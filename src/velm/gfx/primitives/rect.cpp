// Rect: bounds, resizing and drawing at the anchor offset.
#include "velm/gfx/primitives/rect.h"

namespace velm::gfx {

// Draws a rectangle from its size and anchor, or covers the whole surface when fillsSurface_ is
// set. Creation and resizing only store bounds; draw works out the placement each time, so no
// rebuild is needed.
std::shared_ptr<Rect> Rect::create(double x, double y, double w, double h, bool solid) {
    return std::shared_ptr<Rect>(new Rect({x, y, x + w, y + h}, solid));
}

std::shared_ptr<Rect> Rect::newWithSize(double w, double h, bool solid) {
    return std::shared_ptr<Rect>(new Rect({-w / 2, -h / 2, w / 2, h / 2}, solid));
}

void Rect::resize(double x, double y, double w, double h) { bounds_ = {x, y, x + w, y + h}; }

void Rect::resize(double w, double h) { bounds_ = {-w / 2, -h / 2, w / 2, h / 2}; }

void Rect::draw(host::DrawContext& dc) {
    if (fillsSurface_) {
        // Dropping the node's transform puts the fill in surface coordinates; the save and restore
        // pair keeps that from affecting later drawing.
        dc.save();
        dc.setTransform(host::Affine{});
        dc.fillRect({0, 0, double(dc.renderer().width()), double(dc.renderer().height())});
        dc.restore();
        return;
    }
    host::Vec2 sz = getSize();
    host::Vec2 o = anchorOffset(sz, anchor_);
    host::Rect r{o.x, o.y, o.x + sz.x, o.y + sz.y};
    if (solid_)
        dc.fillRect(r);
    else
        dc.strokeRect(r);
}

}  // namespace velm::gfx
