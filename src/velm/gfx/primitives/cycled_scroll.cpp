// CycledScroll: the moving texture window, advanced by its own agent's frames.
#include "velm/gfx/primitives/cycled_scroll.h"

#include "velm/runtime/value.h"

namespace velm::gfx {

// Scrolls a texture by moving the sampled window while the drawn rectangle stays put. The
// constructor hooks a handler to a child agent, the handler adds to uv_ on its frames, and draw
// reads uv_ when it builds the texture rectangle. Pausing the child therefore stops the movement
// without stopping the drawing.
std::shared_ptr<CycledScroll> CycledScroll::create(const std::shared_ptr<host::Agent>& rtAgent,
                                                   std::shared_ptr<host::Texture> texture, double w, double h,
                                                   double vx, double vy) {
    if (texture) texture->ready();
    if (!rtAgent) throw Error("Argument #1(rtAgent) can not be nil!");
    std::shared_ptr<CycledScroll> s(new CycledScroll());
    s->texture_ = std::move(texture);
    s->w_ = w;
    s->h_ = h;
    s->speed_ = {vx, vy};
    s->agent_ = rtAgent->createChild();
    // The agent is owned by this object and holds the handler; a strong pointer here would close a
    // cycle, and the destructor would never run.
    std::weak_ptr<CycledScroll> weak = s;
    s->agent_->onFrame.add([weak](double, double step) {
        if (auto self = weak.lock()) {
            // A speed of 30 with a step of 0.5 moves the window by 15.
            self->uv_.x += self->speed_.x * step;
            self->uv_.y += self->speed_.y * step;
        }
    });
    return s;
}

std::shared_ptr<CycledScroll> CycledScroll::create(const std::shared_ptr<host::Agent>& rtAgent,
                                                   std::string_view uri, double w, double h, double vx,
                                                   double vy) {
    return create(rtAgent, host::Texture::fromUri(uri), w, h, vx, vy);
}

CycledScroll::~CycledScroll() {
    // Takes the child off its parent agent, which may outlive this object.
    if (agent_) agent_->remove();
}

void CycledScroll::setAnchor(double ax, double ay) {
    anchor_ = {ax, ay};
    uv_ = {};
}

void CycledScroll::setSpeed(std::optional<double> vx, std::optional<double> vy) {
    if (vx) speed_.x = *vx;
    if (vy) speed_.y = *vy;
}

void CycledScroll::draw(host::DrawContext& dc) {
    // The anchor shifts only the drawn rectangle; the sampled one depends on uv_ and the size.
    host::Vec2 o = anchorOffset({w_, h_}, anchor_);
    dc.texturedRect(texture_, {o.x, o.y, o.x + w_, o.y + h_}, {uv_.x, uv_.y, uv_.x + w_, uv_.y + h_});
}

}  // namespace velm::gfx
