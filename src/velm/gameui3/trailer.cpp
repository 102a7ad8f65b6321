// The widget effect tweens.
#include "velm/gameui3/trailer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "host/console.h"
#include "velm/gameui3/widgets.h"
#include "velm/gfx/primitives/progress_bar.h"
#include "velm/gfx/text/text.h"
#include "velm/runtime/async.h"
#include "velm/runtime/display_ex.h"

namespace velm::gameui3::trailer {

namespace {

// Animates widgets, display nodes and value displays over time. Timed effects go through tween,
// which runs pairs of start and end values through a curve and hands the results to a setter;
// endless ones go through Loop::start and last until cancelled. Many effects read their start or
// end from the target when called, so starting one in the middle of another picks up a halfway
// value. Setters hold weak references, so steps do nothing once the target is gone. The sequences
// at the end start these effects one after another, spaced by wait.
constexpr double kPi = std::numbers::pi;

using Curve = std::function<double(double a, double b, double x)>;

// The loops can hand in values outside 0..1, such as the -0.1 and 1.5 that alternatingAlpha
// reaches.
float alpha01(double a) { return static_cast<float>(std::clamp(a, 0.0, 1.0)); }

/// Each range run through the curve, handed to `apply` every frame; the last frame applies
/// progress 1, then `done` gets the handle.
Handle tween(const AgentPtr& agent, double time, std::vector<std::pair<double, double>> ranges,
             std::function<void(const std::vector<double>&)> apply, Done done = {}, Curve curve = linear) {
    // One buffer serves all frames of the tween, so a setter must copy any value it wants to keep
    // beyond its call.
    auto values = std::make_shared<std::vector<double>>(ranges.size());
    return transition::timePeriod(
        agent, time,
        [ranges = std::move(ranges), apply = std::move(apply), curve = std::move(curve), values](
            double p, double, double) {
            for (std::size_t i = 0; i < ranges.size(); ++i)
                (*values)[i] = curve(ranges[i].first, ranges[i].second, p);
            apply(*values);
        },
        std::move(done));
}

/// A widget's layout position driven by `setPosition`.
std::function<void(const std::vector<double>&)> positionSetter(const WidgetPtr& target) {
    std::weak_ptr<UIBase> weak = target;
    return [weak](const std::vector<double>& v) {
        if (auto w = weak.lock()) w->setPosition(v[0], v[1]);
    };
}

Handle moveWidget(const AgentPtr& agent, const WidgetPtr& target, double time, double x0, double y0,
                  double x1, double y1, Done done) {
    return tween(agent, time, {{x0, x1}, {y0, y1}}, positionSetter(target), std::move(done));
}

/// A move that ends back at the start, then `callback` without arguments.
Handle moveAndReturn(const AgentPtr& agent, const WidgetPtr& target, double time, double x1, double y1,
                     Then callback) {
    // Reads the start before the tween begins, because its steps overwrite the widget's position.
    const auto [px, py] = target->getPosition();
    double x0 = px, y0 = py;
    std::weak_ptr<UIBase> weak = target;
    return moveWidget(agent, target, time, x0, y0, x1, y1, [weak, x0, y0, callback](const Handle&) {
        if (auto w = weak.lock()) w->setPosition(x0, y0);
        if (callback) callback();
    });
}

void printMove(double sx, double sy, double ex, double ey) {
    host::print("Trailer Move\t" + Value(sx).toString() + "\t" + Value(sy).toString() + "\t" +
                Value(ex).toString() + "\t" + Value(ey).toString());
}

// Tied to this one node, unlike widgetNodeAlpha, which follows the widget to whatever node it has
// at each step.
std::function<void(const std::vector<double>&)> nodeAlpha(const NodePtr& node) {
    std::weak_ptr<host::Node> weak = node;
    return [weak](const std::vector<double>& v) {
        if (auto n = weak.lock()) n->setAlpha(alpha01(v[0]));
    };
}

/// The widget's node at the moment of each step (it may be rebuilt or gone).
std::function<void(const std::vector<double>&)> widgetNodeAlpha(const WidgetPtr& target) {
    std::weak_ptr<UIBase> weak = target;
    return [weak](const std::vector<double>& v) {
        if (auto w = weak.lock(); w && w->node) w->node->setAlpha(alpha01(v[0]));
    };
}

// Takes a function instead of a node, so that a widget's node is looked up again at each step; a
// null result skips the step.
Handle rotateNode(const AgentPtr& agent, std::function<NodePtr()> node, double time, double from, double to,
                  Done done) {
    return tween(
        agent, time, {{from, to}},
        [node = std::move(node)](const std::vector<double>& v) {
            if (auto n = node()) n->setRotation(v[0]);
        },
        std::move(done));
}

std::function<NodePtr()> nodeOfWidget(const WidgetPtr& target) {
    std::weak_ptr<UIBase> weak = target;
    return [weak]() -> NodePtr {
        auto w = weak.lock();
        return w ? w->node : nullptr;
    };
}

/// The shared alpha of the two alternating loops, within 0..1.
double alternatingAlpha(double t, double time) { return 0.7 - 0.8 * std::cos(t * 2 * kPi / time); }
// Tells which half of an alternating loop is on. With time 2, t = 1 gives ceil(0.5) = 1, odd, and
// t = 3 gives ceil(1.5) = 2, even. The phase changes at multiples of time, just where
// alternatingAlpha is -0.1 and clamps to 0, so the swap happens while the target is invisible.
bool evenPhase(double t, double time) { return static_cast<long long>(std::ceil(t / time)) % 2 == 0; }

std::string numberText(double v) { return Value(v).toString(); }

}  // namespace

// ---- Loop

std::shared_ptr<Loop> Loop::start(const AgentPtr& agent, std::function<void(double)> frame,
                                  std::function<void()> onCancel) {
    auto loop = std::make_shared<Loop>();
    loop->onCancel_ = std::move(onCancel);
    loop->handle_ =
        transition::startTransition(agent, [frame = std::move(frame)](double t, double) { frame(t); });
    return loop;
}

// Stops the transition before running onCancel, so that no later frame overwrites the values the
// clean-up restores.
void Loop::cancel() {
    if (cancelled_) return;
    // Set before the clean-up runs, so a second cancel, even one made from onCancel, does nothing.
    cancelled_ = true;
    if (handle_) handle_->cancel();
    if (onCancel_) onCancel_();
}

// ---- value displays

ValueTarget valueOf(const std::shared_ptr<gfx::ProgressBar>& bar) {
    // Reads 0 and ignores writes once the bar is gone.
    std::weak_ptr<gfx::ProgressBar> weak = bar;
    return {[weak] {
                auto b = weak.lock();
                return b ? b->getValue() : 0.0;
            },
            [weak](double v) {
                if (auto b = weak.lock()) b->setValue(v);
            }};
}

// Leaves getValue empty, since a label's text is not read back as a number; barProgress then
// starts from 0 unless given a start.
ValueTarget textOf(const std::shared_ptr<Label>& label) {
    std::weak_ptr<Label> weak = label;
    return {{}, [weak](double v) {
                if (auto l = weak.lock()) l->setText(Value(numberText(v)));
            }};
}

ValueTarget textOf(const std::shared_ptr<Text>& text) {
    std::weak_ptr<Text> weak = text;
    return {{}, [weak](double v) {
                if (auto t = weak.lock()) t->setText(std::string_view(numberText(v)));
            }};
}

// ---- curves

double linear(double a, double b, double x) { return a * (1 - x) + b * x; }
// Rounds up to whole numbers for counters: from 0 to 10 at x = 0.41, 4.1 shows as 5.
double linearCeil(double a, double b, double x) { return std::ceil(linear(a, b, x)); }
// Starts slowly and ends fast: from 1 to 0 it is still about 0.71 at the halfway point. The end is
// returned as it is, because cos(pi / 2) does not come out as exactly 0 in floating point.
double cosine(double a, double b, double x) { return x >= 1 ? b : (a - b) * std::cos(x * kPi / 2) + b; }
// Swings from a to b and back n times. With n = 3 it reaches b at x = 1/6, 1/2 and 5/6 and is back
// at a when x is 1.
double flashCurve(double a, double b, double x, int n) {
    return a + 0.5 * (b - a) * (1 - std::cos(x * n * 2 * kPi));
}

// ---- timing and screen

void wait(const AgentPtr& agent, std::optional<double> time, Then callback) {
    // A missing time counts as 0 and a missing callback becomes a no-op, so the timer has
    // something to call.
    agent->setTimeout(callback ? std::move(callback) : Then(nop), time.value_or(0));
}

void flashScreen(const AgentPtr& agent, double time, Then callback) {
    auto stage = display::newBgColorStage({1, 1, 1, 1});
    // The timer's function owns a reference to the stage until it runs, and takes the stage down
    // before calling back.
    agent->setTimeout(
        [stage, callback] {
            display::removeStage(stage.get());
            if (callback) callback();
        },
        time);
}

// ---- moves of a widget

Handle uiNodeMove(const AgentPtr& agent, const WidgetPtr& target, double time, double x0, double y0,
                  double x1, double y1, Done callback) {
    return moveWidget(agent, target, time, x0, y0, x1, y1, std::move(callback));
}

// A missing coordinate falls back to the current one, so that axis stands still.
Handle uiNodeMoveTo(const AgentPtr& agent, const WidgetPtr& target, double time, std::optional<double> x1,
                    std::optional<double> y1, Done callback) {
    auto [x, y] = target->getPosition();
    return moveWidget(agent, target, time, x, y, x1.value_or(x), y1.value_or(y), std::move(callback));
}

// Ends where the widget stands at the time of the call and starts at the given point; a missing
// coordinate keeps its axis still.
Handle uiNodeMoveFrom(const AgentPtr& agent, const WidgetPtr& target, double time, std::optional<double> x0,
                      std::optional<double> y0, Done callback) {
    auto [x, y] = target->getPosition();
    printMove(x0.value_or(x), y0.value_or(y), x, y);
    return moveWidget(agent, target, time, x0.value_or(x), y0.value_or(y), x, y, std::move(callback));
}

// The widget does not stay at the target point: when time is up it jumps back to where it started,
// and the callback runs after that.
Handle uiNodeMoveOut(const AgentPtr& agent, const WidgetPtr& target, double time, std::optional<double> x1,
                     std::optional<double> y1, Then callback) {
    auto [x, y] = target->getPosition();
    printMove(x, y, x1.value_or(x), y1.value_or(y));
    return moveAndReturn(agent, target, time, x1.value_or(x), y1.value_or(y), std::move(callback));
}

Handle uiNodeMoveToDistance(const AgentPtr& agent, const WidgetPtr& target, double time,
                            std::optional<double> dx, std::optional<double> dy, Done callback) {
    auto [x, y] = target->getPosition();
    return moveWidget(agent, target, time, x, y, x + dx.value_or(0), y + dy.value_or(0), std::move(callback));
}

Handle uiNodeMoveOutDistance(const AgentPtr& agent, const WidgetPtr& target, double time,
                             std::optional<double> dx, std::optional<double> dy, Then callback) {
    auto [x, y] = target->getPosition();
    return moveAndReturn(agent, target, time, x + dx.value_or(0), y + dy.value_or(0), std::move(callback));
}

// The distance is added to the start, not the end: a widget at x 100 with dx -640 travels from
// -540 to 100.
Handle uiNodeMoveFromDistance(const AgentPtr& agent, const WidgetPtr& target, double time,
                              std::optional<double> dx, std::optional<double> dy, Done callback) {
    auto [x, y] = target->getPosition();
    return moveWidget(agent, target, time, x + dx.value_or(0), y + dy.value_or(0), x, y, std::move(callback));
}

// ---- scales, fades and appearances of a widget

Handle uiNodeScale(const AgentPtr& agent, const WidgetPtr& target, double time, double fromScalex,
                   double fromScaley, double scalex, double scaley, Done callback) {
    std::weak_ptr<UIBase> weak = target;
    return tween(
        agent, time, {{fromScalex, scalex}, {fromScaley, scaley}},
        [weak](const std::vector<double>& v) {
            if (auto w = weak.lock()) w->setScale(v[0], v[1]);
        },
        std::move(callback));
}

// Ends at the scale the widget has when called, so a widget at 0.8 grows from scalex to 0.8, not
// to 1.
Handle uiNodeScaleIn(const AgentPtr& agent, const WidgetPtr& target, double time, double scalex,
                     double scaley, Done callback) {
    auto [sx, sy] = target->getScale();
    return uiNodeScale(agent, target, time, scalex, scaley, sx, sy, std::move(callback));
}

Handle uiNodeFadeIn(const AgentPtr& agent, const WidgetPtr& target, double time, Done callback) {
    // Must come before show, or the widget could appear at its old alpha until the first step.
    if (target->node) target->node->setAlpha(0);
    target->show();
    return tween(agent, time, {{0, 1}}, widgetNodeAlpha(target), std::move(callback));
}

Handle uiNodeFadeOut(const AgentPtr& agent, const WidgetPtr& target, double time, Then callback) {
    std::weak_ptr<UIBase> weak = target;
    return tween(agent, time, {{1, 0}}, widgetNodeAlpha(target), [weak, callback](const Handle&) {
        if (auto w = weak.lock()) {
            // Hides the widget before its alpha goes back to 1, so it does not reappear, and a
            // later show finds it opaque.
            w->hide();
            if (w->node) w->node->setAlpha(1);
        }
        if (callback) callback();
    });
}

Handle uiNodeAppearMoveIn(const AgentPtr& agent, const WidgetPtr& target, double time,
                          std::optional<double> x, std::optional<double> y, Done callback) {
    auto [cx, cy] = target->getPosition();
    std::weak_ptr<UIBase> weak = target;
    // The order of the ranges is the order the setter reads: alpha, x, y. The widget ends at the
    // position it had when called.
    return tween(
        agent, time, {{0, 1}, {x.value_or(cx), cx}, {y.value_or(cy), cy}},
        [weak](const std::vector<double>& v) {
            if (auto w = weak.lock()) {
                w->setAlpha(std::clamp(v[0], 0.0, 1.0));
                w->setPosition(v[1], v[2]);
            }
        },
        std::move(callback));
}

// Ends at scale 1 on both axes whatever scale the widget had before, unlike uiNodeScaleIn.
Handle uiNodeAppearIn(const AgentPtr& agent, const WidgetPtr& target, double time, double scalex,
                      double scaley, Done callback) {
    std::weak_ptr<UIBase> weak = target;
    // The scale goes through setScale, so the node grows with the widget's fields.
    return tween(
        agent, time, {{0, 1}, {scalex, 1}, {scaley, 1}},
        [weak](const std::vector<double>& v) {
            if (auto w = weak.lock()) {
                w->setAlpha(std::clamp(v[0], 0.0, 1.0));
                w->setScale(v[1], v[2]);
            }
        },
        std::move(callback));
}

// ---- display nodes and value displays

Handle moveDistance(const AgentPtr& agent, const NodePtr& target, double time, std::optional<double> dx,
                    std::optional<double> dy, Done callback) {
    host::Vec2 p = target->position();
    std::weak_ptr<host::Node> weak = target;
    return tween(
        agent, time, {{p.x, p.x + dx.value_or(0)}, {p.y, p.y + dy.value_or(0)}},
        [weak](const std::vector<double>& v) {
            if (auto n = weak.lock()) n->setPosition(v[0], v[1]);
        },
        std::move(callback));
}

namespace {
Handle scaleNode(const AgentPtr& agent, const NodePtr& target, double time, host::Vec2 from, host::Vec2 to,
                 Done callback) {
    std::weak_ptr<host::Node> weak = target;
    return tween(
        agent, time, {{from.x, to.x}, {from.y, to.y}},
        [weak](const std::vector<double>& v) {
            if (auto n = weak.lock()) n->setScale(v[0], v[1]);
        },
        std::move(callback));
}
}  // namespace

// Goes from the node's current scale to the given one; without scaley both axes use scalex.
Handle scaleOut(const AgentPtr& agent, const NodePtr& target, double time, double scalex,
                std::optional<double> scaley, Done callback) {
    return scaleNode(agent, target, time, target->scale(), {scalex, scaley.value_or(scalex)},
                     std::move(callback));
}

// The reverse of scaleOut: starts at the given scale and ends at the one the node has when called.
Handle scaleIn(const AgentPtr& agent, const NodePtr& target, double time, double scalex,
               std::optional<double> scaley, Done callback) {
    return scaleNode(agent, target, time, {scalex, scaley.value_or(scalex)}, target->scale(),
                     std::move(callback));
}

// Fades the brightness from value back to 1, so a value above 1 gives a flash of light that
// settles.
Handle light(const AgentPtr& agent, const NodePtr& target, double time, double value, Done callback) {
    std::weak_ptr<host::Node> weak = target;
    return tween(
        agent, time, {{value, 1}},
        [weak](const std::vector<double>& v) {
            if (auto n = weak.lock()) n->setBrightness(static_cast<float>(v[0]));
        },
        std::move(callback));
}

// Changes alpha alone: unlike uiNodeFadeIn it neither shows the node nor clears its alpha before
// the first step.
Handle fadeIn(const AgentPtr& agent, const NodePtr& target, double time, Done callback) {
    return tween(agent, time, {{0, 1}}, nodeAlpha(target), std::move(callback));
}

Handle fadeOut(const AgentPtr& agent, const NodePtr& target, double time, Then callback) {
    std::weak_ptr<host::Node> weak = target;
    return tween(agent, time, {{1, 0}}, nodeAlpha(target), [weak, callback](const Handle&) {
        if (auto n = weak.lock()) {
            // Hidden first, then opaque again, so that making the node visible later is enough to
            // bring it back.
            n->setVisible(false);
            n->setAlpha(1);
        }
        if (callback) callback();
    });
}

// Three whole swings bring the curve back to its start, so the node ends at alpha 0, not at 1.
Handle flash(const AgentPtr& agent, const NodePtr& target, double time, Done callback) {
    return tween(agent, time, {{0, 1}}, nodeAlpha(target), std::move(callback),
                 [](double a, double b, double x) { return flashCurve(a, b, x, 3); });
}

Handle barProgress(const AgentPtr& agent, const ValueTarget& target, double time,
                   std::optional<double> fromValue, double toValue, Done callback) {
    // The start is the given value, else what the display reports, else 0 for displays that cannot
    // be read.
    double from = fromValue ? *fromValue : (target.getValue ? target.getValue() : 0);
    return tween(
        agent, time, {{from, toValue}}, [set = target.setValue](const std::vector<double>& v) { set(v[0]); },
        std::move(callback));
}

// Counts through whole numbers only, and the end is rounded up too: a toValue of 2.5 finishes at
// 3, where barProgress would finish at 2.5.
Handle changeBarNumber(const AgentPtr& agent, const ValueTarget& target, double time, double fromValue,
                       double toValue, Done callback) {
    return tween(
        agent, time, {{fromValue, toValue}},
        [set = target.setValue](const std::vector<double>& v) { set(v[0]); }, std::move(callback),
        linearCeil);
}

Handle changeTextNumber(const AgentPtr& agent, const ValueTarget& target, double time, double fromValue,
                        double toValue, Done callback) {
    return changeBarNumber(agent, target, time, fromValue, toValue, std::move(callback));
}

// ---- rotations

Handle uiNodeRotation(const AgentPtr& agent, const WidgetPtr& target, double time, double speed) {
    double from = target->node ? target->node->rotation() : 0;
    return rotateNode(agent, nodeOfWidget(target), time, from, speed * time, {});
}

// The value passed as speed is used as the starting angle. The turn ends at the rotation the node
// has when called, or at 0 if the widget has no node yet.
Handle uiNoderotationFrom(const AgentPtr& agent, const WidgetPtr& target, double time, double speed,
                          Done callback) {
    double to = target->node ? target->node->rotation() : 0;
    return rotateNode(agent, nodeOfWidget(target), time, speed, to, std::move(callback));
}

Handle rotation(const AgentPtr& agent, const NodePtr& target, double time, double speed) {
    std::weak_ptr<host::Node> weak = target;
    return rotateNode(agent, [weak] { return weak.lock(); }, time, target->rotation(), speed * time, {});
}

void turnOverX(const AgentPtr& agent, const NodePtr& first, const NodePtr& second, double time,
               Then callback) {
    // This scale serves both halves: the first node narrows from it to 0, then the second widens
    // from 0 to it, whatever x scale the second had. The first node is left at x scale 0.
    double s = first->scale().x;
    std::weak_ptr<host::Node> weakFirst = first, weakSecond = second;
    auto scalex = [](const std::weak_ptr<host::Node>& weak) {
        return [weak](const std::vector<double>& v) {
            // Passes the current y scale back in, so only the width changes.
            if (auto n = weak.lock()) n->setScale(v[0], n->scale().y);
        };
    };
    tween(
        agent, time / 2, {{s, 0}}, scalex(weakFirst),
        [agent, weakSecond, s, time, callback, scalex](const Handle&) {
            tween(
                agent, time / 2, {{0, s}}, scalex(weakSecond),
                [callback](const Handle&) {
                    if (callback) callback();
                },
                cosine);
        },
        cosine);
}

// ---- loops

LoopPtr uiNodeBreath(const AgentPtr& agent, const WidgetPtr& target, double time) {
    std::weak_ptr<UIBase> weak = target;
    return Loop::start(agent, [weak, time](double t) {
        if (auto w = weak.lock(); w && w->node)
            w->node->setAlpha(alpha01(0.5 - 0.5 * std::cos(t / (time * 2 * kPi))));
    });
}

// One cycle takes time and stays between 1 and 1 + 2 * amplitude: 0.1 swings from 1 to 1.2,
// starting at 1.1. The node's own scale is replaced, and cancelling leaves it at the last value.
LoopPtr breathScale(const AgentPtr& agent, const NodePtr& target, double time, double amplitude) {
    std::weak_ptr<host::Node> weak = target;
    return Loop::start(agent, [weak, time, amplitude](double t) {
        if (auto n = weak.lock()) n->setScale(1 + amplitude + amplitude * std::sin(t * 2 * kPi / time));
    });
}

// Swings around 0.5 by half the amplitude: 0.4 gives 0.3 to 0.7, and 1 gives the full 0 to 1.
// Cancelling leaves the last alpha in place.
LoopPtr breathAlpha(const AgentPtr& agent, const NodePtr& target, double time, double amplitude) {
    std::weak_ptr<host::Node> weak = target;
    return Loop::start(agent, [weak, time, amplitude](double t) {
        if (auto n = weak.lock()) n->setAlpha(alpha01(0.5 + amplitude * std::sin(t * 2 * kPi / time) / 2));
    });
}

LoopPtr uiNodeChangeText(const AgentPtr& agent, const std::shared_ptr<Label>& target,
                         const std::string& textA, const std::string& textB, double time) {
    std::weak_ptr<Label> weak = target;
    return Loop::start(
        agent,
        [weak, textA, textB, time](double t) {
            auto l = weak.lock();
            if (!l) return;
            // Apart from t = 0, the first phase is odd, so textB shows before textA.
            l->setText(Value(evenPhase(t, time) ? textA : textB));
            if (l->node) l->node->setAlpha(alpha01(alternatingAlpha(t, time)));
        },
        [weak] {
            // Cancelling can fall at any point of the fade, so the label is made opaque again; it
            // keeps the text shown last.
            if (auto l = weak.lock(); l && l->node) l->node->setAlpha(1);
        });
}

LoopPtr breathWithFunctionAB(const AgentPtr& agent, const NodePtr& target, std::function<void()> funcA,
                             std::function<void()> funcB, double time) {
    std::weak_ptr<host::Node> weak = target;
    return Loop::start(
        agent,
        [weak, funcA, funcB, time](double t) {
            // The chosen function runs on every frame of its phase, not just at the change, so it
            // must bear being repeated.
            const auto& f = evenPhase(t, time) ? funcA : funcB;
            if (f) f();
            if (auto n = weak.lock()) n->setAlpha(alpha01(alternatingAlpha(t, time)));
        },
        [weak] {
            if (auto n = weak.lock()) n->setAlpha(1);
        });
}

// On each tick of the timer the widget turns from r0 to r1 and back shakeTimes times, with
// shakeTime for each leg. With 0.05 and 3 a round lasts about 0.3, and ticks do not wait for it,
// so the interval has to be longer to keep rounds apart.
LoopPtr shakeInterval(const AgentPtr& agent, const WidgetPtr& target, double interval, double shakeTime,
                      int shakeTimes, double amplitude) {
    double r0 = target->node ? target->node->rotation() : 0;
    double r1 = r0 + amplitude;
    auto node = nodeOfWidget(target);
    // The agent's timer holds the function below, which therefore must not hold the agent strongly
    // in return.
    std::weak_ptr<host::Agent> weakAgent = agent;
    host::TimerId timer = agent->setInterval(
        [weakAgent, node, r0, r1, shakeTime, shakeTimes] {
            auto a = weakAgent.lock();
            if (!a) return;
            std::vector<async::Task> shakes;
            for (int i = 0; i < shakeTimes; ++i)
                shakes.push_back([a, node, r0, r1, shakeTime](async::Callback next) {
                    rotateNode(a, node, shakeTime, r0, r1, [a, node, r0, r1, shakeTime, next](const Handle&) {
                        // The next shake starts from the end of the return leg, so shakes within a
                        // round do not overlap.
                        rotateNode(a, node, shakeTime, r1, r0, [next](const Handle&) { next({}, {}); });
                    });
                });
            async::series(std::move(shakes));
        },
        interval);
    // No per-frame work: the loop is the timer.
    return Loop::start(
        agent, [](double) {},
        [weakAgent, timer, node, r0] {
            if (auto a = weakAgent.lock()) a->cancelTimer(timer);
            if (auto n = node()) n->setRotation(r0);
        });
}

// ---- sequences

void listViewMoveIn(const AgentPtr& agent, const std::vector<WidgetPtr>& lists, double time, double interval,
                    std::size_t count, Then callback) {
    if (!lists.empty()) playSound("menu_bar_fly");
    // All lists are hidden first, and each is shown again when its turn comes.
    for (const auto& w : lists) w->hide();
    // A count larger than the list is cut down to its size.
    std::vector<WidgetPtr> moving(lists.begin(), lists.begin() + std::min(count, lists.size()));
    async::eachSeries<WidgetPtr>(
        std::move(moving),
        [agent, time, interval](const WidgetPtr& w, async::Done done) {
            w->show();
            uiNodeFadeIn(agent, w, time / 2);
            uiNodeMoveFromDistance(agent, w, time, -640, 0);
            // The next widget starts after interval, not when this one has arrived. With time 0.3
            // and interval 0.1, up to three widgets move at once.
            wait(agent, interval, [done] { done({}); });
        },
        [lists, count, callback](const Value&) {
            // Shows the lists that did not take part. With count 3 and five lists it covers
            // indexes 2 to 4, where 2 is already visible; with count 0 it covers all of them.
            for (std::size_t i = count > 0 ? count - 1 : 0; i < lists.size(); ++i) lists[i]->show();
            if (callback) callback();
        });
}

void listViewMoveOut(const AgentPtr& agent, const std::vector<WidgetPtr>& lists, double time, double interval,
                     std::size_t count, Then callback) {
    std::vector<WidgetPtr> moving(lists.begin(), lists.begin() + std::min(count, lists.size()));
    async::eachSeries<WidgetPtr>(
        std::move(moving),
        [agent, time, interval](const WidgetPtr& w, async::Done done) {
            uiNodeFadeOut(agent, w, time);
            // This move puts the widget back at its starting position when done, so a later
            // listViewMoveIn finds it in its place.
            uiNodeMoveOutDistance(agent, w, time, 640, 0);
            wait(agent, interval, [done] { done({}); });
        },
        [lists, count, callback](const Value&) {
            // Covers the lists that did not move; those before index count - 1 are hidden by their
            // own fade.
            for (std::size_t i = count > 0 ? count - 1 : 0; i < lists.size(); ++i) lists[i]->hide();
            if (callback) callback();
        });
}

namespace {
/// Every time / 3 the next target is shown and moved from its position + `from` to its
/// position + `to`; `after` seconds after the last start, `call` runs.
void staggered(const AgentPtr& agent, const std::vector<WidgetPtr>& targets, double time, host::Vec2 from,
               host::Vec2 to, double after, Then call) {
    // Positions are all read before anything moves, so a widget listed twice still gets its
    // resting position both times.
    std::vector<std::pair<WidgetPtr, host::Vec2>> items;
    for (const auto& w : targets) {
        auto [x, y] = w->getPosition();
        items.push_back({w, {x, y}});
    }
    async::eachSeries<std::pair<WidgetPtr, host::Vec2>>(
        std::move(items),
        [agent, time, from, to](const std::pair<WidgetPtr, host::Vec2>& item, async::Done done) {
            const auto& [w, p] = item;
            w->show();
            uiNodeMove(agent, w, time, p.x + from.x, p.y + from.y, p.x + to.x, p.y + to.y);
            wait(agent, time / 3, [done] { done({}); });
        },
        [agent, after, call](const Value&) {
            // The wait of time / 3 after the last start has already passed here, and after is
            // added to it: with time 0.3 and after 0.3, call runs about 0.4 after the last start.
            if (after > 0)
                wait(agent, after, call);
            else if (call)
                call();
        });
}
}  // namespace

// Each widget ends at its own position: at x 200 with distanceX 100 it moves from 300 to 200.
void moveItemsFromDistance(const AgentPtr& agent, const std::vector<WidgetPtr>& targets, double time,
                           double distanceX, double distanceY, Then call) {
    staggered(agent, targets, time, {distanceX, distanceY}, {0, 0}, 0, std::move(call));
}

void moveItemsToDistance(const AgentPtr& agent, const std::vector<WidgetPtr>& targets, double time,
                         double distanceX, double distanceY, Then call) {
    // The distance is subtracted, so widgets carry on in the direction moveItemsFromDistance
    // brought them: with distanceX 100, from 200 to 100. They stay there, and call waits a further
    // time for the last one to arrive.
    staggered(agent, targets, time, {0, 0}, {-distanceX, -distanceY}, time, std::move(call));
}

// Moves in from y - 500, overshoots by 20 and settles back in a further 0.1. A widget at y 300
// goes from -200 to 320 and then to 300, so the whole takes time + 0.1.
void drop(const AgentPtr& agent, const WidgetPtr& target, double time, Then callback) {
    const auto [px, py] = target->getPosition();
    double x = px, y0 = py;
    std::weak_ptr<UIBase> weak = target;
    moveWidget(agent, target, time, x, y0 - 500, x, y0 + 20, [agent, weak, x, y0, callback](const Handle&) {
        auto w = weak.lock();
        // If the widget is gone after the first leg, the sequence ends here and the callback does
        // not run.
        if (!w) return;
        moveWidget(agent, w, 0.1, x, y0 + 20, x, y0, [callback](const Handle&) {
            if (callback) callback();
        });
    });
}

}  // namespace velm::gameui3::trailer
