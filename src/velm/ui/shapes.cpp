// Drawing the hit shapes, for debugging.
#include "velm/ui/shapes.h"

namespace velm::ui {

void RectShape::render(host::DrawContext& dc, bool) const { dc.fillRect({l, t, r, b}); }

void CircleShape::render(host::DrawContext& dc, bool fill) const {
    if (fill)
        dc.fillCircle({x, y}, r);
    else
        dc.strokeCircle({x, y}, r);
}

}  // namespace velm::ui
