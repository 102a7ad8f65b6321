// The gesture recognisers: tap, raw touch, hold, drag and drop, and the drag payload.
#include <cmath>

#include "velm/runtime/director.h"
#include "velm/ui/touch.h"

namespace velm::ui {

namespace {
// Adds the horizontal and vertical offsets instead of measuring the straight line: a move of 3
// across and 3 down counts as 6, which is already past `kHoldSlop`.
double distance(const TouchPoint& p, double sx, double sy) {
    return std::fabs(p.x - sx) + std::fabs(p.y - sy);
}
// Both slops are inclusive: a touch that has moved exactly 5 can still become a hold, and one that
// has moved exactly 20 is not yet a drag.
constexpr double kHoldSlop = 5;
constexpr double kHoldTime = 0.3;
constexpr double kDragSlop = 20;
}  // namespace

TouchNode& TouchNode::catchTap(std::function<void(TouchNode&, const TapInfo&)> func) {
    if (hasRecogniser(Recogniser::tap)) return *this;
    if (func) events_->evTapped.add(std::move(func));
    std::weak_ptr<TouchNode> weak = weak_from_this();
    attach(Recogniser::tap, [weak](TouchNode& tn, TouchPoint& ev, double, double) {
        // A point that is already captured or over is left alone, so of several tap nodes offered
        // the same point, the first to capture it wins.
        if (ev.captured() || ev.overed()) return;
        ev.target = tn.weak_from_this();
        ev.capture([weak](const std::string& type, TouchPoint& p) {
            if (type != "up") return;
            // Ends the point before the checks below, so it is finished even when the node has
            // gone or the release misses the shape.
            p.over();
            auto self = weak.lock();
            if (!self || self->isRemoved()) return;
            host::Vec2 local = self->screenToLocal({p.x, p.y});
            // The release position decides, in the node's own coordinates: sliding off the shape
            // before lifting gives no tap. A node without a shape accepts a release anywhere.
            if (self->shape_ && !self->shape_->test(local.x, local.y)) return;
            auto events = self->events_;
            events->evTapped.dispatch(*self, TapInfo{p.x, p.y, local.x, local.y});
        });
    });
    return *this;
}

TouchNode& TouchNode::catchTouch() {
    if (hasRecogniser(Recogniser::touch)) return *this;
    std::weak_ptr<TouchNode> weak = weak_from_this();
    attach(Recogniser::touch, [weak](TouchNode&, TouchPoint& ev, double, double) {
        // An exclusion is reported as `evTouchUp` with a null point, so its listeners must check
        // the pointer before reading it.
        ev.evExclude.add([weak] {
            if (auto self = weak.lock()) {
                auto events = self->events_;
                events->evTouchUp.dispatch(*self, nullptr);
            }
        });
        if (ev.overed()) return;
        if (auto self = weak.lock()) {
            auto events = self->events_;
            events->evTouchDown.dispatch(*self, ev);
        }
        ev.addListener([weak](const std::string&, TouchPoint& p) {
            auto self = weak.lock();
            // Silent once the point is exclusive, so the physical release does not add a second
            // `evTouchUp` to the one sent on exclusion.
            if (!self || p.exclusive()) return;
            auto events = self->events_;
            if (p.type == "up")
                events->evTouchUp.dispatch(*self, &p);
            else
                events->evTouching.dispatch(*self, p);
        });
    });
    return *this;
}

TouchNode& TouchNode::catchHold() {
    if (hasRecogniser(Recogniser::hold)) return *this;
    std::weak_ptr<TouchNode> weak = weak_from_this();
    attach(Recogniser::hold, [weak](TouchNode&, TouchPoint& ev, double, double) {
        if (ev.overed() || ev.exclusive()) return;
        double t0 = ev.time, sx = ev.x, sy = ev.y;
        // The id is known only after `addListener` returns, yet the listener needs it to remove
        // itself, so both share this slot.
        auto id = std::make_shared<host::ListenerId>(0);
        *id = ev.addListener([weak, t0, sx, sy, id](const std::string& type, TouchPoint& p) {
            if (type == "up" || p.overed() || p.exclusive()) return;
            // Straying too far ends the attempt for good: with the listener removed, moving back
            // to the start cannot revive the hold.
            if (distance(p, sx, sy) > kHoldSlop) {
                p.removeListener(*id);
                return;
            }
            // Time is tested only when an event reaches this listener. With `t0` at 2.0, an event
            // at 2.25 is too early and one at 2.5 fires the hold.
            if (p.time - t0 <= kHoldTime) return;
            auto self = weak.lock();
            if (!self) return;
            p.capture([](const std::string&, TouchPoint&) {});
            p.target = self;
            p.exclude();
            auto events = self->events_;
            events->evHolded.dispatch(*self, p);
        });
    });
    return *this;
}

TouchNode& TouchNode::catchDrag() {
    if (hasRecogniser(Recogniser::drag)) return *this;
    std::weak_ptr<TouchNode> weak = weak_from_this();
    attach(Recogniser::drag, [weak](TouchNode&, TouchPoint& ev, double, double) {
        if (ev.overed() || ev.exclusive()) return;
        double sx = ev.x, sy = ev.y;
        ev.addListener([weak, sx, sy](const std::string& type, TouchPoint& p) {
            if (type == "up" || p.overed() || p.exclusive()) return;
            // The listener stays after a short move, so the drag can begin on any later one: 12
            // across and 9 down gives 21 and passes.
            if (distance(p, sx, sy) <= kDragSlop) return;
            auto self = weak.lock();
            if (!self) return;
            p.target = self;
            p.capture([weak](const std::string& t, TouchPoint& q) {
                auto s = weak.lock();
                if (!s) {
                    // With the node gone nobody receives the drag events, but the release must
                    // still end the point.
                    if (t == "up") q.over();
                    return;
                }
                auto events = s->events_;
                if (t == "up") {
                    events->evDragEnd.dispatch(*s, q);
                    q.over();
                } else {
                    events->evDragging.dispatch(*s, q);
                }
            });
            p.exclude();
            auto events = self->events_;
            events->evDragBegin.dispatch(*self, p);
        });
    });
    return *this;
}

TouchNode& TouchNode::catchDrop() {
    if (hasRecogniser(Recogniser::drop)) return *this;
    // Drop nodes take drag payloads in dispatchDrag; touch points are ignored.
    attach(Recogniser::drop, [](TouchNode&, TouchPoint&, double, double) {});
    return *this;
}

// Moves the hover to `newTarget`; null means nothing is under the drag. Going from A to B sends
// `evDropOverEnd` to A, then `evDropOverBegin` to B; staying on A sends only `evDroppingOver`.
void DragEvent::capture(const std::shared_ptr<TouchNode>& newTarget) {
    mark_ = true;
    auto current = target.lock();
    if (current == newTarget) {
        if (current) {
            auto events = current->eventsPtr();
            events->evDroppingOver.dispatch(*current, *this);
        }
        return;
    }
    if (current) {
        auto events = current->eventsPtr();
        events->evDropOverEnd.dispatch(*current, *this);
    }
    if (newTarget) {
        auto events = newTarget->eventsPtr();
        events->evDropOverBegin.dispatch(*newTarget, *this);
    }
    // Assigned last, so during both dispatches above `target` still names the previous node.
    target = newTarget;
}

// Starts a payload drag on a point and returns its event, on which the caller can listen for
// updates, the drop or the cancel. The capture handler shares ownership, so the caller need not
// keep the result.
std::shared_ptr<DragEvent> TouchNode::doDrag(TouchPoint& ev, Value itemtype) {
    auto drag = std::make_shared<DragEvent>();
    drag->node = weak_from_this();
    drag->itemtype = std::move(itemtype);
    drag->startx = ev.startx;
    drag->starty = ev.starty;
    drag->x = ev.x;
    drag->y = ev.y;
    drag->type = "dragOver";
    std::weak_ptr<TouchNode> weak = weak_from_this();
    ev.capture([drag, weak](const std::string& type, TouchPoint& p) {
        if (type == "up") {
            p.over();
            drag->type = "drop";
        } else {
            drag->type = "dragOver";
        }
        drag->x = p.x;
        drag->y = p.y;
        auto source = weak.lock();
        // Runs before the nodes are asked, so listeners see the new position but still the target
        // of the previous event.
        if (type != "up" && source) drag->evUpdate.dispatch(*source, p);
        // Cleared for each event so that `captured()` tells whether a node took the payload this
        // time; `target` alone may be left over from an earlier move.
        drag->mark_ = false;
        gesture().dispatchEvent(*drag);
        if (type != "up") {
            // No node took this move, so the previous target, if still alive, gets `evDropOverEnd`
            // and `target` is emptied.
            if (!drag->captured()) drag->capture(nullptr);
            return;
        }
        // Only a node that captured during this release counts. Without the check, a payload let
        // go over empty space would land on the last node hovered.
        auto target = drag->captured() ? drag->target.lock() : nullptr;
        if (target) {
            auto events = target->events_;
            events->evDropped.dispatch(*target, *drag);
            // The receiving node hears of the drop first; the source side follows only if its node
            // still exists.
            if (source) drag->evDropped.dispatch(*source, *drag, target.get());
        } else {
            drag->evCanceled.dispatch(*drag);
        }
    });
    return drag;
}

// Waits for one tap within a `ScreenMask` shape, on a child of the given agent, else of the
// current runtime agent, else of the root agent.
void tapAnywhere(std::shared_ptr<host::Agent> agent, std::function<void()> callback) {
    if (!agent) agent = director().currentRuntimeAgent();
    if (!agent) agent = host::rootAgent();
    auto child = agent->createChild();
    auto root = gesture().registerRoot(child);
    root->withShape(ScreenMask::create());
    std::weak_ptr<host::Agent> weakChild = child;
    auto cb = std::make_shared<std::function<void()>>(std::move(callback));
    root->catchTap([weakChild, cb](TouchNode& tn, const TapInfo&) {
        // Node and child agent are removed before the callback runs, so it can call `tapAnywhere`
        // again without this one still listening. An empty callback still lets the tap clear them.
        tn.remove();
        if (auto c = weakChild.lock()) c->remove();
        if (*cb) (*cb)();
    });
}

}  // namespace velm::ui
