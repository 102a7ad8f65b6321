// `trailer`: ready-made effects for widgets and display nodes, each on a runtime agent's clock.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/agent.h"
#include "host/scene.h"
#include "velm/gameui3/widget.h"
#include "velm/runtime/transition.h"

namespace velm::gfx {
class ProgressBar;
}
namespace velm {
class Text;
}

namespace velm::gameui3 {
class Label;
}

/// Every effect takes the runtime agent first and runs on its frames, so removing the agent
/// stops it. Times are seconds, angles radians, y grows downward (a negative y offset is upward).
///
/// Three forms:
/// - tweens return the tween handle (its `cancel` stops the tween where it is); at progress 1
///   they apply the end values exactly and call their completion with the handle (`Done`);
///   effects that take extra end steps (`...Out`, `fadeOut`, the sequences) call theirs with
///   no argument (`Then`);
/// - loops recompute a value from the agent's clock time every frame until cancelled;
/// - sequences chain steps one after the other and return nothing.
///
/// Every alpha an effect sets is kept within 0..1.
namespace velm::gameui3::trailer {

using AgentPtr = std::shared_ptr<host::Agent>;
using NodePtr = std::shared_ptr<host::Node>;
using Handle = transition::Handle;
using Done = transition::Callback;
using Then = std::function<void()>;

/// A running loop; `cancel` ends it (some loops also reset what they drove, see each).
class Loop {
public:
    /// Calls `frame` with the agent's clock time on every frame; `onCancel` runs at `cancel`.
    static std::shared_ptr<Loop> start(const AgentPtr& agent, std::function<void(double t)> frame,
                                       std::function<void()> onCancel = {});
    void cancel();
    bool isCancelled() const { return cancelled_; }

private:
    Handle handle_;
    std::function<void()> onCancel_;
    bool cancelled_ = false;
};
using LoopPtr = std::shared_ptr<Loop>;

/// Something that shows a number: a progress bar's value, or a text.
struct ValueTarget {
    std::function<double()> getValue;  // may be empty for texts
    std::function<void(double)> setValue;
};
ValueTarget valueOf(const std::shared_ptr<gfx::ProgressBar>& bar);
/// The number shown as text, whole numbers without decimals.
ValueTarget textOf(const std::shared_ptr<Label>& label);
ValueTarget textOf(const std::shared_ptr<Text>& text);

// ---- curves (a: start, b: end, x: progress 0..1)

double linear(double a, double b, double x);
/// The linear value rounded up to a whole number.
double linearCeil(double a, double b, double x);
/// (a − b) × cos(x × π / 2) + b.
double cosine(double a, double b, double x);
/// a + 0.5 × (b − a) × (1 − cos(x × n × 2π)): n pulses from a to b and back.
double flashCurve(double a, double b, double x, int n);

// ---- timing and screen

/// Calls back through the agent's one-shot timer after `time` seconds (the next frame when
/// absent).
void wait(const AgentPtr& agent, std::optional<double> time, Then callback = {});
/// Turns the screen white with a new background-colour stage above every stage, for `time`
/// seconds; then removes it and calls back.
void flashScreen(const AgentPtr& agent, double time, Then callback = {});

// ---- moves of a widget (linear tweens of its layout position)

Handle uiNodeMove(const AgentPtr& agent, const WidgetPtr& target, double time, double x0, double y0,
                  double x1, double y1, Done callback = {});
/// From the current position to (x1, y1), an absent coordinate kept.
Handle uiNodeMoveTo(const AgentPtr& agent, const WidgetPtr& target, double time, std::optional<double> x1,
                    std::optional<double> y1, Done callback = {});
/// From (x0, y0) (an absent coordinate is the current one) to the current position; prints
/// "Trailer Move" and the four coordinates.
Handle uiNodeMoveFrom(const AgentPtr& agent, const WidgetPtr& target, double time, std::optional<double> x0,
                      std::optional<double> y0, Done callback = {});
/// To (x1, y1), then back at the start position and the callback; prints "Trailer Move".
Handle uiNodeMoveOut(const AgentPtr& agent, const WidgetPtr& target, double time, std::optional<double> x1,
                     std::optional<double> y1, Then callback = {});
Handle uiNodeMoveToDistance(const AgentPtr& agent, const WidgetPtr& target, double time,
                            std::optional<double> dx, std::optional<double> dy, Done callback = {});
/// By (dx, dy), then back at the start position and the callback.
Handle uiNodeMoveOutDistance(const AgentPtr& agent, const WidgetPtr& target, double time,
                             std::optional<double> dx, std::optional<double> dy, Then callback = {});
/// From the current position + (dx, dy) to the current position.
Handle uiNodeMoveFromDistance(const AgentPtr& agent, const WidgetPtr& target, double time,
                              std::optional<double> dx, std::optional<double> dy, Done callback = {});

// ---- scales, fades and appearances of a widget

Handle uiNodeScale(const AgentPtr& agent, const WidgetPtr& target, double time, double fromScalex,
                   double fromScaley, double scalex, double scaley, Done callback = {});
/// From (scalex, scaley) to the scale the widget has now.
Handle uiNodeScaleIn(const AgentPtr& agent, const WidgetPtr& target, double time, double scalex,
                     double scaley, Done callback = {});
/// Shows the widget and fades its node from 0 to 1.
Handle uiNodeFadeIn(const AgentPtr& agent, const WidgetPtr& target, double time, Done callback = {});
/// Fades the node from 1 to 0, then hides the widget, sets the node's alpha back to 1 and
/// calls back (a later `show` shows it opaque).
Handle uiNodeFadeOut(const AgentPtr& agent, const WidgetPtr& target, double time, Then callback = {});
/// The widget's alpha from 0 to 1 while it moves from (x, y) (absent: the current coordinate)
/// to where it is now.
Handle uiNodeAppearMoveIn(const AgentPtr& agent, const WidgetPtr& target, double time,
                          std::optional<double> x, std::optional<double> y, Done callback = {});
/// The widget's alpha from 0 to 1 while its scale grows from (scalex, scaley) to 1.
Handle uiNodeAppearIn(const AgentPtr& agent, const WidgetPtr& target, double time, double scalex,
                      double scaley, Done callback = {});

// ---- effects on display nodes and value displays

/// The node's position from where it is by (dx, dy).
Handle moveDistance(const AgentPtr& agent, const NodePtr& target, double time, std::optional<double> dx,
                    std::optional<double> dy, Done callback = {});
/// The node's scale from its current one to (scalex, scaley) (3 and scalex by default).
Handle scaleOut(const AgentPtr& agent, const NodePtr& target, double time, double scalex = 3,
                std::optional<double> scaley = std::nullopt, Done callback = {});
/// The node's scale from (scalex, scaley) (0 and scalex by default) to its current one.
Handle scaleIn(const AgentPtr& agent, const NodePtr& target, double time, double scalex = 0,
               std::optional<double> scaley = std::nullopt, Done callback = {});
/// The mask colour from (light, light, light) to white; the alpha is kept.
Handle light(const AgentPtr& agent, const NodePtr& target, double time, double light, Done callback = {});
Handle fadeIn(const AgentPtr& agent, const NodePtr& target, double time, Done callback = {});
/// From 1 to 0; then the node is hidden, its alpha back to 1, and the callback runs.
Handle fadeOut(const AgentPtr& agent, const NodePtr& target, double time, Then callback = {});
/// Three pulses of alpha from 0 to 1 and back; ends at 0.
Handle flash(const AgentPtr& agent, const NodePtr& target, double time, Done callback = {});
/// The value from `fromValue` (absent: the target's own) to `toValue`.
Handle barProgress(const AgentPtr& agent, const ValueTarget& target, double time,
                   std::optional<double> fromValue, double toValue, Done callback = {});
/// The same in whole numbers, rounded up.
Handle changeBarNumber(const AgentPtr& agent, const ValueTarget& target, double time, double fromValue,
                       double toValue, Done callback = {});
/// A counting number: whole numbers rounded up, ending on `toValue`.
Handle changeTextNumber(const AgentPtr& agent, const ValueTarget& target, double time, double fromValue,
                        double toValue, Done callback = {});

// ---- rotations

/// The widget's node turns from its rotation to speed × time; never calls back.
Handle uiNodeRotation(const AgentPtr& agent, const WidgetPtr& target, double time = 65535, double speed = 1);
/// The widget's node turns from the angle `speed` to the rotation it has now.
Handle uiNoderotationFrom(const AgentPtr& agent, const WidgetPtr& target, double time, double speed,
                          Done callback = {});
/// The node turns from its rotation to speed × time; never calls back.
Handle rotation(const AgentPtr& agent, const NodePtr& target, double time = 65535, double speed = 1);

/// A card turn: the first node narrows to nothing in time / 2, then the second widens from
/// nothing to the first one's horizontal scale in time / 2 (cosine curve both), then the callback.
void turnOverX(const AgentPtr& agent, const NodePtr& first, const NodePtr& second, double time,
               Then callback = {});

// ---- loops (t is the agent's clock time)

/// The node's alpha = 0.5 − 0.5 × cos(t / (time × 2π)): one breath takes 4π² × time seconds
/// (about 39.5 s for time 1), as this effect has always breathed. Cancelling keeps the alpha.
LoopPtr uiNodeBreath(const AgentPtr& agent, const WidgetPtr& target, double time);
/// Both scales = 1 + amplitude + amplitude × sin(t × 2π / time). Cancelling keeps the scale.
LoopPtr breathScale(const AgentPtr& agent, const NodePtr& target, double time, double amplitude);
/// Alpha = 0.5 + amplitude × sin(t × 2π / time) / 2. Cancelling keeps the alpha.
LoopPtr breathAlpha(const AgentPtr& agent, const NodePtr& target, double time, double amplitude);
/// The label shows textA while ceil(t / time) is even and textB while it is odd; its node's
/// alpha is 0.7 − 0.8 × cos(t × 2π / time), so the texts change where the alpha is 0.
/// Cancelling sets the alpha back to 1.
LoopPtr uiNodeChangeText(const AgentPtr& agent, const std::shared_ptr<Label>& target,
                         const std::string& textA, const std::string& textB, double time);
/// Calls funcA while ceil(t / time) is even and funcB while it is odd (each frame; an empty one
/// is skipped), with the node's alpha as in uiNodeChangeText. Cancelling sets the alpha to 1.
LoopPtr breathWithFunctionAB(const AgentPtr& agent, const NodePtr& target, std::function<void()> funcA,
                             std::function<void()> funcB, double time);
/// Every `interval` seconds, `shakeTimes` shakes of the widget's node: from its rotation r0 to
/// r0 + amplitude and back, each way in shakeTime. Cancelling sets r0 and stops the timer (shakes
/// under way finish).
LoopPtr shakeInterval(const AgentPtr& agent, const WidgetPtr& target, double interval, double shakeTime,
                      int shakeTimes, double amplitude);

// ---- sequences

/// Plays "menu_bar_fly", hides every entry, then for the entries 1..count one after the other:
/// shows it, fades it in over time / 2 and moves it in from 640 to its left over `time`, the
/// next `interval` seconds later; at the end shows the entries from the count-th on and calls
/// back.
void listViewMoveIn(const AgentPtr& agent, const std::vector<WidgetPtr>& lists, double time, double interval,
                    std::size_t count, Then callback = {});
/// For the entries 1..count one after the other: fades it out and moves it 640 to the right over
/// `time`, the next `interval` seconds later; at the end hides the entries from the count-th on
/// and calls back.
void listViewMoveOut(const AgentPtr& agent, const std::vector<WidgetPtr>& lists, double time, double interval,
                     std::size_t count, Then callback = {});
/// Every time / 3 seconds the next target is shown and moved from its position + (dx, dy) back
/// to it over `time`; `call` runs time / 3 after the last one started.
void moveItemsFromDistance(const AgentPtr& agent, const std::vector<WidgetPtr>& targets, double time,
                           double distanceX, double distanceY, Then call = {});
/// Every time / 3 seconds the next target is shown and moved to its position − (dx, dy) over
/// `time`; `call` runs time / 3 after the last move has finished.
void moveItemsToDistance(const AgentPtr& agent, const std::vector<WidgetPtr>& targets, double time,
                         double distanceX, double distanceY, Then call = {});
/// The widget falls from 500 above its layout y to 20 below it over `time`, settles on it in
/// 0.1 s, then the callback runs.
void drop(const AgentPtr& agent, const WidgetPtr& target, double time, Then callback = {});

}  // namespace velm::gameui3::trailer
