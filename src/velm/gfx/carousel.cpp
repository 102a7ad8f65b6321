// The node carousel: slot placement on the ellipse and the tweens of a turn.
#include "velm/gfx/carousel.h"

#include <cmath>
#include <functional>
#include <numbers>

#include "velm/runtime/algorithm.h"
#include "velm/runtime/transition.h"
#include "velm/runtime/value.h"

namespace velm {

namespace {

/// A linear tween of a setter from `from` to `to` on the agent (the transition module's `change`),
/// then `done`.
void change(const std::shared_ptr<host::Agent>& agent, double time, double from, double to,
            std::function<void(double)> set, std::function<void()> done = {}) {
    // The callback stays empty when there is no `done`; otherwise it is wrapped to drop the
    // transition handle, which `done` does not take.
    transition::Callback callback;
    if (done) callback = [done = std::move(done)](const transition::Handle&) { done(); };
    transition::change(agent, time, transition::setter(std::move(set)), from, to, std::move(callback));
}

}  // namespace

std::shared_ptr<Nodes_turn> Nodes_turn::create(std::shared_ptr<host::Agent> rtAgent,
                                               std::vector<std::shared_ptr<host::Node>> nodes,
                                               NodesTurnOptions args) {
    // The first node must exist because its position is the default centre of the ellipse. Null
    // entries further on are allowed and leave an empty slot.
    if (nodes.empty() || !nodes.front())
        throw Error("params nodes shoule be a node list/参数nodes应为一个node表");
    std::shared_ptr<Nodes_turn> c(new Nodes_turn());
    c->rtAgent_ = std::move(rtAgent);
    c->nodes_ = std::move(nodes);
    c->o_ = args;
    host::Vec2 first = c->nodes_.front()->position();
    c->cx_ = args.x.value_or(first.x);
    c->cy_ = args.y.value_or(first.y);
    c->step_ = 2 * std::numbers::pi / static_cast<double>(c->nodes_.size());
    // disX and disY are full widths of the ellipse, so the radii are half of them. Likewise s_
    // makes the scale run from o_.scale at the front to o_.scale - difScale at the back.
    c->rx_ = args.disX / 2;
    c->ry_ = args.disY / 2;
    c->s_ = args.difScale / 2;
    for (std::size_t k = 0; k < c->nodes_.size(); ++k) {
        host::Node* node = c->nodes_[k].get();
        // Pushed before the null check, so ids_[k] always belongs to nodes_[k].
        c->ids_.push_back(static_cast<long>(k));
        if (!node) continue;
        // Angle 0 is the front slot, at (cx, cy + ry). With four nodes the step is pi/2, so node 1
        // sits at (cx + rx, cy).
        double a = static_cast<double>(k) * c->step_;
        double y = c->cy_ + c->ry_ * std::cos(a);
        node->setPosition(c->cx_ + c->rx_ * std::sin(a), y);
        // The front node gets defBBrightness back on top. With defBBrightness 0.2 and
        // difBrightness 0.1 the front is 1 and the opposite slot 0.6.
        node->setBrightness(static_cast<float>(c->brightness(a) + (k == 0 ? args.defBBrightness : 0)));
        node->setScale(c->scaleAt(a));
        node->setZOrder(y);
    }
    return c;
}

double Nodes_turn::brightness(double a) const {
    return 1 - o_.defBBrightness - o_.difBrightness + o_.difBrightness * std::cos(a);
}

double Nodes_turn::scaleAt(double a) const { return o_.scale - s_ + s_ * std::cos(a); }

void Nodes_turn::turn(bool oppo) {
    moving_ = true;
    const double n = static_cast<double>(nodes_.size());
    std::weak_ptr<Nodes_turn> weak = weak_from_this();
    for (std::size_t k = 0; k < nodes_.size(); ++k) {
        long old = ids_[k];
        long now = old + (oppo ? -1 : 1);
        // Slot ids are not wrapped, so they may grow past n or turn negative; the remainder finds
        // the front. With four nodes, id 3 becomes 4, which is the front slot again.
        ids_[k] = now;
        bool front = divmod(static_cast<double>(now), n).second == 0;
        // current_ counts from 1, unlike k.
        if (front) current_ = static_cast<int>(k + 1);
        std::shared_ptr<host::Node> node = nodes_[k];
        if (!node) continue;
        std::weak_ptr<host::Node> wn = node;
        double a = static_cast<double>(now) * step_;
        host::Vec2 pos = node->position();
        double y = cy_ + ry_ * std::cos(a);
        change(
            rtAgent_, o_.time, pos.x, cx_ + rx_ * std::sin(a),
            [wn](double v) {
                // x and y run as separate tweens, so each setter reads back the other coordinate.
                // Together they move the node along a straight line between slots, not along the
                // ellipse.
                if (auto nd = wn.lock()) nd->setPosition(v, nd->position().y);
            },
            [weak] {
                if (auto self = weak.lock()) self->moving_ = false;
            });
        change(rtAgent_, o_.time, pos.y, y, [wn](double v) {
            if (auto nd = wn.lock()) {
                nd->setPosition(nd->position().x, v);
                // The order follows y during the move, so nodes change places in depth while they
                // pass each other.
                nd->setZOrder(v);
            }
        });
        change(rtAgent_, o_.time, node->scale().x, scaleAt(a), [wn](double v) {
            if (auto nd = wn.lock()) nd->setScale(v);
        });
        auto setAlpha = [wn](double v) {
            if (auto nd = wn.lock()) nd->setAlpha(static_cast<float>(v));
        };
        // Held weakly so that the pending callback does not keep the agent alive.
        std::weak_ptr<host::Agent> agent = rtAgent_;
        double half = o_.time / 2, mid = o_.alpha;
        // Alpha goes from 1 to o_.alpha in the first half of the turn, and the callback starts the
        // way back to 1 for the second. If the agent is gone by then, that second tween is not
        // started.
        change(rtAgent_, half, 1, mid, setAlpha, [agent, half, mid, setAlpha] {
            if (auto ag = agent.lock()) change(ag, half, mid, 1, setAlpha);
        });
        double to = brightness(a) + (front ? o_.defBBrightness : 0);
        change(rtAgent_, o_.time, brightness(static_cast<double>(old) * step_), to, [wn](double v) {
            if (auto nd = wn.lock()) nd->setBrightness(static_cast<float>(v));
        });
    }
}

}  // namespace velm
