// The scroll recogniser: drag to move the value, then an inertia run per mode.
#include "velm/ui/scroll.h"

#include <algorithm>
#include <cmath>

#include "velm/runtime/context.h"
#include "velm/ui/touch.h"

namespace velm::ui {

namespace {

// Turns drags on a touch node into a bounded scroll value and lets it coast after release.
// catchScroll builds one shared ScrollState and hooks three drag listeners: beginDrag anchors the
// value, dragging moves it and measures speed, and the drag end hands over to startRun. startRun
// picks one Step closure (page, bounce or free) and calls it each frame until it returns no
// velocity. Both phases deliver values through apply and page changes through reportPage. A new
// drag cancels the run before reading its starting value, so the two never write at once.
double clampTo(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }
double sgn(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

/// One frame of a run: (dt, velocity, position) -> velocity (absent: the run ends) and position
/// (absent: keep the last value).
using Step = std::function<std::pair<std::optional<double>, std::optional<double>>(double, double, double)>;

// The agent of scrolls made without one, in the library context.
struct ScrollAgent {
    std::weak_ptr<host::Agent> agent;
};

// The context keeps only a weak reference, so an agent that has expired or been removed is
// replaced by a fresh child of the root agent on the next call.
std::shared_ptr<host::Agent> defaultAgent() {
    std::weak_ptr<host::Agent>& agent = context().states.get<ScrollAgent>().agent;
    auto a = agent.lock();
    if (!a || a->isRemoved()) {
        a = host::rootAgent()->createChild();
        agent = a;
    }
    return a;
}

}  // namespace

struct ScrollState {
    ScrollConfig cfg;
    // Hard limits of the value, overshoot included: minValue 0, maxValue 100 and pinBack 30 give
    // -30 and 130.
    double lower = 0, upper = 0;
    std::shared_ptr<host::Agent> agent;
    host::ListenerId run = 0;
    bool running = false;
    bool began = false;
    double velocity = 0;
    double startValue = 0, startTouch = 0;
    double lastValue = 0, lastTime = 0;
    // The 1-based pin index last reported; 0 matches no pin, so the first drag or run always
    // reports one.
    int lastPage = 0;
    std::vector<host::ListenerId> dragIds;
    host::ListenerId tapId = 0;
    std::weak_ptr<TouchNode> node;

    double touchValue(TouchNode& tn, const TouchPoint& p) const {
        host::Vec2 l = tn.screenToLocal({p.x, p.y});
        // Negated because content moves against the value: a finger going towards smaller
        // coordinates raises it. An axis other than "y" reads x.
        return -(cfg.axis == "y" ? l.y : l.x);
    }
    void cancelRun() {
        // Removing the listener also drops the strong reference its closure holds on this state.
        if (running && agent) agent->onFrame.remove(run);
        running = false;
    }
    void reportPage(TouchNode& tn, double value) {
        // catchScroll fills in nearestPin whenever a pin list is kept, so past this check the
        // function can be called.
        if (!cfg.pinlist) return;
        int index = cfg.nearestPin(value, velocity).second;
        if (index != lastPage) {
            lastPage = index;
            auto events = tn.eventsPtr();
            events->evScrollPin.dispatch(tn, index);
        }
    }
};

namespace {

// Needs a non-empty list, since the search starts from pins[0]; catchScroll discards empty ones.
// The strict comparison keeps the earlier pin: pins 0 and 100 with value 50 give {0, 1}.
std::pair<double, int> defaultNearest(const std::vector<double>& pins, double value) {
    int best = 1;
    for (std::size_t i = 1; i < pins.size(); ++i)
        if (std::fabs(pins[i] - value) < std::fabs(pins[best - 1] - value)) best = static_cast<int>(i) + 1;
    return {pins[best - 1], best};
}

// Picks the pin ahead in the direction of travel. With pins 0, 100, 200 and position 130, velocity
// 50 gives {200, 3} and velocity -50 gives {100, 2}; zero velocity counts as downward. At or
// beyond either end the end pin wins whatever the velocity.
std::pair<double, int> nextPin(const std::vector<double>& pins, double position, double velocity) {
    if (position <= pins.front()) return {pins.front(), 1};
    if (position >= pins.back()) return {pins.back(), static_cast<int>(pins.size())};
    for (std::size_t i = 0; i + 1 < pins.size(); ++i)
        if (pins[i] <= position && position <= pins[i + 1]) {
            std::size_t k = velocity > 0 ? i + 1 : i;
            return {pins[k], static_cast<int>(k) + 1};
        }
    return {pins.back(), static_cast<int>(pins.size())};
}

// Slows towards zero without crossing it: velocity 3 with amount 5 gives 0, not -2.
double applyFriction(double v, double amount) {
    if (v < 0) return std::min(0.0, v + amount);
    if (v > 0) return std::max(0.0, v - amount);
    return 0;
}

using Result = std::pair<std::optional<double>, std::optional<double>>;

// Chooses a target pin on the first frame, then swings around it like a damped spring until a
// crossing takes away the remaining speed.
Step pageStep(std::shared_ptr<ScrollState> st, TouchNode* tn) {
    // Held by pointer so that every copy of the Step function shares the one choice.
    auto target = std::make_shared<std::optional<double>>();
    std::weak_ptr<TouchNode> weak = tn->weak_from_this();
    return [st, target, weak](double dt, double v, double position) -> Result {
        const auto& c = st->cfg;
        v = clampTo(v, -c.maxVelocity, c.maxVelocity);
        double previous = position;
        position += v * dt;
        if (!*target) {
            auto [pin, index] = nextPin(*c.pinlist, position, v);
            *target = pin;
            if (auto n = weak.lock()) {
                auto events = n->eventsPtr();
                events->evScrollPin.dispatch(*n, index);
            }
        }
        double pin = **target;
        // At a hard limit the outward speed is dropped; gravity below can then pull the value
        // back.
        if ((position <= st->lower && v < 0) || (position >= st->upper && v > 0)) v = 0;
        // Differing signs mean this frame reached, crossed or left the pin. Each such frame costs
        // pinFriction, and if that would reverse the motion the run ends exactly on the pin. Pin
        // 100, previous 95, velocity 300 and dt 0.02 reach 101: pinFriction 400 ends the run at
        // 100, while 200 leaves velocity 100 and the swing goes on.
        if (sgn(previous - pin) != sgn(position - pin)) {
            double before = v;
            v = before < 0 ? before + c.pinFriction : before - c.pinFriction;
            if (before == 0 || sgn(v) != sgn(before)) return {std::nullopt, pin};
        } else {
            double before = v;
            v += position < pin ? c.pinGravity * dt : -c.pinGravity * dt;
            // A turn caused by gravity passes through a frame at zero velocity.
            if (before != 0 && sgn(v) != sgn(before)) v = 0;
        }
        v = applyFriction(v, c.friction * dt);
        return {v, position};
    };
}

// Coasts under friction inside the bounds; past one, gravity pulls back and the run stops on that
// bound. With bounds 0 and 100, a run that reaches 110 and comes back to 98 ends at 100.
Step bounceStep(std::shared_ptr<ScrollState> st, TouchNode* tn) {
    // The bound the run went past (index, value); index 0 while inside.
    auto outside = std::make_shared<std::pair<int, double>>(0, 0.0);
    std::weak_ptr<TouchNode> weak = tn->weak_from_this();
    return [st, outside, weak](double dt, double v, double position) -> Result {
        const auto& c = st->cfg;
        v = clampTo(v, -c.maxVelocity, c.maxVelocity);
        position += v * dt;
        // A maxValue below minValue collapses the range to minValue, so both bounds coincide.
        double top = std::max(c.minValue, c.maxValue);
        std::optional<double> pin;
        int index = 0;
        if (position > top)
            pin = top, index = 2;
        else if (position < c.minValue)
            pin = c.minValue, index = 1;
        if (index)
            if (auto n = weak.lock()) {
                auto events = n->eventsPtr();
                // Fires on each frame spent outside, not just when the bound is crossed.
                events->evScrollPin.dispatch(*n, index);
            }
        if ((position <= st->lower && v < 0) || (position >= st->upper && v > 0)) v = 0;
        v = applyFriction(v, c.friction * dt);
        if (pin) {
            // One frame jumped from beyond one bound to beyond the other; the run ends on the one
            // it has just passed.
            if (outside->first && outside->first != index) return {std::nullopt, *pin};
            *outside = {index, *pin};
            v += position < *pin ? c.pinGravity * dt : -c.pinGravity * dt;
        } else if (outside->first) {
            // Back inside: the run ends exactly on the bound it came back over.
            return {std::nullopt, outside->second};
        }
        // Inside the bounds this is friction having used up the speed. Outside, gravity was added
        // after friction, so a stop at the hard limit turns into the way back.
        if (v == 0) return {std::nullopt, position};
        return {v, position};
    };
}

// Constant deceleration: velocity 200 with friction 1000 lasts 0.2 seconds. A release at zero
// velocity takes the else branch and ends on the first frame.
Step freeStep(std::shared_ptr<ScrollState> st) {
    return [st](double dt, double v, double position) -> Result {
        const auto& c = st->cfg;
        position += v * dt;
        if (v < 0) {
            v += c.friction * dt;
            if (v >= 0) return {std::nullopt, position};
        } else {
            v -= c.friction * dt;
            if (v <= 0) return {std::nullopt, position};
        }
        if ((position <= st->lower && v < 0) || (position >= st->upper && v > 0)) v = 0;
        return {v, position};
    };
}

void apply(ScrollState& st, TouchNode& tn, double value) {
    st.cfg.setPosition(value);
    auto events = tn.eventsPtr();
    events->evScroll.dispatch(tn, value);
}

// Anchors on getPosition rather than lastValue, so a position the owner changed since the last
// drag is respected.
void beginDrag(ScrollState& st, TouchNode& tn, const TouchPoint& p) {
    st.cancelRun();
    st.began = true;
    st.startValue = st.cfg.getPosition();
    st.startTouch = st.touchValue(tn, p);
    st.lastValue = st.startValue;
    st.lastTime = p.time;
    st.velocity = 0;
}

void dragging(ScrollState& st, TouchNode& tn, const TouchPoint& p) {
    // Also covers a drag whose beginning this state did not see.
    if (!st.began) beginDrag(st, tn, p);
    // Measured from the anchor, not added up per event: start 40 and a finger going from x 300 to
    // 250 give -250 + 300 + 40 = 90.
    double value = clampTo(st.touchValue(tn, p) - st.startTouch + st.startValue, st.lower, st.upper);
    apply(st, tn, value);
    st.reportPage(tn, value);
    // Events with no time progress still move the value but leave the velocity alone, which avoids
    // a division by zero.
    if (p.time > st.lastTime) {
        // Old speed decays while the new sample counts in full, so a steady 100 per second reads
        // 100, 180, 244 and tends to 500.
        st.velocity = st.velocity * 0.8 + (value - st.lastValue) / (p.time - st.lastTime);
        st.lastValue = value;
        st.lastTime = p.time;
    }
}

void endTapCatcher(ScrollState& st, TouchNode& tn) {
    if (!st.cfg.pinBack || !tn.isCachTap) return;
    tn.events().evTapped.remove(st.tapId);
    tn.stopCatchTap();
    tn.isCachTap = false;
}

// A pin list takes precedence over pinBack. The run continues from the lastValue and velocity the
// drag left behind.
void startRun(const std::shared_ptr<ScrollState>& st, TouchNode& tn) {
    Step step = st->cfg.pinlist ? pageStep(st, &tn) : (st->cfg.pinBack ? bounceStep(st, &tn) : freeStep(st));
    if (st->cfg.pinBack && !tn.isCachTap) {
        tn.catchTap();
        std::weak_ptr<ScrollState> weakSt = st;
        // A tap during the run zeroes the velocity, and the next step decides whether that ends it
        // or gravity takes over.
        st->tapId = tn.events().evTapped.add([weakSt](TouchNode&, const TapInfo&) {
            if (auto s = weakSt.lock()) s->velocity = 0;
        });
        tn.isCachTap = true;
    }
    auto alive = std::make_shared<bool>(true);  // the velocity is present while the run lasts
    std::weak_ptr<TouchNode> weakNode = tn.weak_from_this();
    st->running = true;
    // The run holds the state, so it outlives stopCatchScroll; cancelling it lets both go.
    st->run = st->agent->onFrame.add([s = st, weakNode, step, alive](double, double dt) {
        auto n = weakNode.lock();
        if (!s || !n) return;
        if (!*alive) {
            endTapCatcher(*s, *n);
            s->cancelRun();
            return;
        }
        auto [v, pos] = step(dt, s->velocity, s->lastValue);
        // An absent position keeps the last value, and the result is clamped even if the step
        // overshot. It is applied before the end check below, so the final pin or bound is
        // delivered too.
        s->lastValue = clampTo(pos ? *pos : s->lastValue, s->lower, s->upper);
        apply(*s, *n, s->lastValue);
        s->reportPage(*n, s->lastValue);
        if (!v) {
            *alive = false;
            endTapCatcher(*s, *n);
            s->cancelRun();
            return;
        }
        s->velocity = *v;
    });
}

}  // namespace

TouchNode& TouchNode::catchScroll(ScrollConfig config) {
    if (scroll_) stopCatchScroll();
    catchDrag();
    auto st = std::make_shared<ScrollState>();
    st->node = weak_from_this();
    st->cfg = std::move(config);
    auto& c = st->cfg;
    if (!c.getPosition || !c.setPosition) throw Error("catchScroll needs getPosition and setPosition");
    st->agent = c.rtAgent ? c.rtAgent : defaultAgent();
    if (c.pinlist) {
        // nextPin relies on ascending order, and an empty list must go because the pin functions
        // read its first element; the scroll then falls back to bounce or free mode.
        std::sort(c.pinlist->begin(), c.pinlist->end());
        if (c.pinlist->empty()) c.pinlist.reset();
    }
    if (c.pinlist && !c.nearestPin) {
        auto pins = *c.pinlist;
        c.nearestPin = [pins](double value, double) { return defaultNearest(pins, value); };
    }
    if (c.pinBack) {
        st->lower = c.minValue - *c.pinBack;
        st->upper = std::max(c.minValue, c.maxValue) + *c.pinBack;
    } else {
        st->lower = c.minValue;
        st->upper = c.maxValue;
    }
    // The listeners hold the state weakly, leaving scroll_ its owner until a run starts.
    std::weak_ptr<ScrollState> weak = st;
    auto& ev = *events_;
    // stopCatchScroll removes these ids by position, so the order begin, dragging, end must stay.
    st->dragIds.push_back(ev.evDragBegin.add([weak](TouchNode& tn, TouchPoint& p) {
        if (auto s = weak.lock()) beginDrag(*s, tn, p);
    }));
    st->dragIds.push_back(ev.evDragging.add([weak](TouchNode& tn, TouchPoint& p) {
        if (auto s = weak.lock()) dragging(*s, tn, p);
    }));
    st->dragIds.push_back(ev.evDragEnd.add([weak](TouchNode& tn, TouchPoint& p) {
        auto s = weak.lock();
        if (!s) return;
        // Applies the release point first, so that startRun sees the final value and velocity.
        dragging(*s, tn, p);
        s->began = false;
        startRun(s, tn);
    }));
    scroll_ = st;
    return *this;
}

// Unhooks just the three listeners added here; the drag recogniser itself stays attached.
TouchNode& TouchNode::stopCatchScroll() {
    if (!scroll_) return *this;
    events_->evDragBegin.remove(scroll_->dragIds[0]);
    events_->evDragging.remove(scroll_->dragIds[1]);
    events_->evDragEnd.remove(scroll_->dragIds[2]);
    // A running inertia goes on: the run holds the state itself.
    scroll_.reset();
    return *this;
}

}  // namespace velm::ui
