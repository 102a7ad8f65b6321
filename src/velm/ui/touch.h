// The touch gesture layer: touch nodes shadowing display nodes, touch points and their protocol.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/agent.h"
#include "host/geometry.h"
#include "host/scene.h"
#include "host/signal.h"
#include "velm/runtime/value.h"
#include "velm/ui/shapes.h"

namespace velm::ui {

class TouchNode;
class TouchPoint;
class DragEvent;
struct ScrollConfig;
struct ScrollState;

/// Where a tap was released: screen position and the same in the node's local space.
struct TapInfo {
    double rawx = 0, rawy = 0, x = 0, y = 0;
};

/// The gesture events of a touch node; `remove` clears the listeners of those its recognisers
/// caught. Listeners get the touch node first; `TouchNode::node()` / `stage()` give the display object.
struct GestureEvents {
    host::Signal<TouchNode&, const TapInfo&> evTapped;
    host::Signal<TouchNode&, TouchPoint&> evTouchDown;
    host::Signal<TouchNode&, TouchPoint&> evTouching;
    /// The point is null when another recogniser took the touch exclusively.
    host::Signal<TouchNode&, TouchPoint*> evTouchUp;
    host::Signal<TouchNode&, TouchPoint&> evHolded;
    host::Signal<TouchNode&, TouchPoint&> evDragBegin;
    host::Signal<TouchNode&, TouchPoint&> evDragging;
    host::Signal<TouchNode&, TouchPoint&> evDragEnd;
    host::Signal<TouchNode&, DragEvent&> evDropped;
    host::Signal<TouchNode&, DragEvent&> evDroppingOver;
    host::Signal<TouchNode&, DragEvent&> evDropOverBegin;
    host::Signal<TouchNode&, DragEvent&> evDropOverEnd;
    host::Signal<TouchNode&, double> evScroll;
    host::Signal<TouchNode&, int> evScrollPin;
};

/// One active finger and the protocol by which recognisers settle who owns it.
class TouchPoint {
public:
    using Update = std::function<void(const std::string& type, TouchPoint& point)>;

    int index = 0;
    double x = 0, y = 0;
    double time = 0;
    std::string type;  // "down", "move", "up", or "time" for the per-frame update
    double startx = 0, starty = 0;
    double lx = 0, ly = 0;
    double vx = 0, vy = 0;
    std::weak_ptr<TouchNode> target;

    host::Signal<TouchPoint&> evPreCapture;
    host::Signal<> evExclude;
    host::Signal<TouchPoint&> evCaptured;
    host::Signal<TouchPoint&> evOvered;

    void update();
    void touchUp();
    /// Makes `f` the owner's channel (replacing any earlier owner), unless the touch ended.
    void capture(Update f);
    host::ListenerId addListener(Update f);
    void removeListener(host::ListenerId id);
    void exclude();
    /// Ends the touch: no further update or release reaches anyone.
    void over();
    /// The screen position in the local space of the target's display node (else the screen).
    host::Vec2 localPosition() const;

    bool captured() const { return captured_; }
    bool exclusive() const { return exclusive_; }
    bool overed() const { return overed_; }
    bool listened() const { return listeners_ > 0; }

private:
    host::Signal<const std::string&, TouchPoint&> evCapture_;
    host::Signal<const std::string&, TouchPoint&> evUpdate_;
    bool captured_ = false, exclusive_ = false, overed_ = false;
    int listeners_ = 0;
};

/// A drag payload travelling from a touch to the drop nodes under it.
class DragEvent {
public:
    std::weak_ptr<TouchNode> node;
    Value itemtype;
    double startx = 0, starty = 0, x = 0, y = 0;
    std::string type;  // "dragOver" while moving, "drop" at release
    std::weak_ptr<TouchNode> target;

    host::Signal<TouchNode&, TouchPoint&> evUpdate;
    host::Signal<TouchNode&, DragEvent&, TouchNode*> evDropped;
    host::Signal<DragEvent&> evCanceled;

    void capture(const std::shared_ptr<TouchNode>& newTarget);
    bool captured() const { return mark_; }
    bool exclusive() const { return mark_; }
    bool overed() const { return type == "drop"; }

private:
    friend class TouchNode;
    bool mark_ = false;
};

/// The kinds of recognisers a touch node can carry.
enum class Recogniser { tap, touch, hold, drag, drop };

/// A touch node: a free root (design coordinates), the root of a 2D stage, or the child shadowing
/// a display node.
class TouchNode : public std::enable_shared_from_this<TouchNode> {
public:
    using RecogniserFn = std::function<void(TouchNode&, TouchPoint&, double x, double y)>;
    enum class Kind { freeRoot, stageRoot, child };

    ~TouchNode();

    Kind kind() const { return kind_; }
    /// The display node shadowed (children), or null.
    host::Node* node() const { return node_.lock().get(); }
    std::shared_ptr<host::Node> nodePtr() const { return node_.lock(); }
    /// The stage shadowed (stage roots), or null.
    host::Stage2D* stage() const { return stage_.lock().get(); }
    TouchNode* parent() const { return parent_; }
    const std::vector<std::shared_ptr<TouchNode>>& children() const { return children_; }
    GestureEvents& events() { return *events_; }
    /// The events, kept alive by the caller while it dispatches.
    std::shared_ptr<GestureEvents> eventsPtr() const { return events_; }

    TouchNode& withShape(std::shared_ptr<Shape> shape) {
        shape_ = std::move(shape);
        return *this;
    }
    TouchNode& withScissor(std::shared_ptr<Shape> shape) {
        scissor_ = std::move(shape);
        return *this;
    }
    const std::shared_ptr<Shape>& shape() const { return shape_; }
    void addChild(const std::shared_ptr<TouchNode>& child);
    void dispatchTouch(TouchPoint& ev, double x, double y);
    /// Offers a drag payload to this subtree (drop recognisers take it).
    void dispatchDrag(DragEvent& ev, double x, double y);
    void disable() { disabled_ = true; }
    void enable() { disabled_ = false; }
    bool isDisabled() const { return disabled_; }
    bool isVisible() const;
    /// Clears the listeners of every gesture event this node caught, detaches it and its
    /// children from their display objects and takes it out of the tree.
    void remove();
    bool isRemoved() const { return removed_; }

    /// Screen to this node's local space (free roots: screen to content).
    host::Vec2 screenToLocal(host::Vec2 p) const;

    // Recognisers; a second catch does nothing, a stop without a catch does nothing.
    TouchNode& catchTap(std::function<void(TouchNode&, const TapInfo&)> func = {});
    TouchNode& stopCatchTap() { return stop(Recogniser::tap); }
    TouchNode& catchTouch();
    TouchNode& stopCatchTouch() { return stop(Recogniser::touch); }
    TouchNode& catchHold();
    TouchNode& stopCatchHold() { return stop(Recogniser::hold); }
    TouchNode& catchDrag();
    TouchNode& stopCatchDrag() { return stop(Recogniser::drag); }
    TouchNode& catchDrop();
    TouchNode& stopcatchDrop() { return stop(Recogniser::drop); }
    bool hasRecogniser(Recogniser r) const { return recognisers_.count(r) > 0; }
    std::shared_ptr<DragEvent> doDrag(TouchPoint& ev, Value itemtype = {});
    bool dropFilter(const DragEvent&) const { return true; }

    /// One-axis scrolling with inertia over the drag recogniser; again replaces the configuration.
    TouchNode& catchScroll(ScrollConfig config);
    TouchNode& stopCatchScroll();
    void scrollTo() {}

    /// Set while the scroll recogniser added a tap recogniser to stop its inertia.
    bool isCachTap = false;

private:
    friend class Gesture;
    TouchNode() = default;
    void attach(Recogniser kind, RecogniserFn fn);
    TouchNode& stop(Recogniser kind);
    void detachTree();

    Kind kind_ = Kind::freeRoot;
    std::weak_ptr<host::Node> node_;
    std::weak_ptr<host::Stage2D> stage_;
    const void* display_ = nullptr;  // the display object's key in the gesture layer
    TouchNode* parent_ = nullptr;
    std::vector<std::shared_ptr<TouchNode>> children_;
    std::vector<std::pair<Recogniser, RecogniserFn>> listeners_;
    std::set<Recogniser> recognisers_;
    std::shared_ptr<GestureEvents> events_ = std::make_shared<GestureEvents>();
    std::shared_ptr<Shape> shape_, scissor_;
    bool disabled_ = false;
    bool removed_ = false;
    std::shared_ptr<host::Agent> agent_;  // roots end with their agent
    host::ListenerId agentHook_ = 0;
    std::shared_ptr<ScrollState> scroll_;
    friend struct ScrollState;
};

/// Handle of an input filter; `cancel` ends it for later touches.
class FilterHandle {
public:
    void cancel();

private:
    friend class Gesture;
    std::weak_ptr<std::set<const TouchNode*>> set_;
};

/// The gesture layer's state: roots, live points and the intake of raw touches.
class Gesture {
public:
    host::Signal<TouchPoint&> preDispatchTouch;
    host::Signal<TouchPoint&> preUpdateTouch;
    host::Signal<TouchPoint&> preTouchUp;

    /// A free root in design coordinates, always visible, removed with the agent.
    std::shared_ptr<TouchNode> registerRoot(const std::shared_ptr<host::Agent>& agent);
    /// The touch node of a stage (a root) or of a display node (a child, with missing ancestors
    /// registered first). Raises velm::Error if it already has one.
    std::shared_ptr<TouchNode> registerNode(const std::shared_ptr<host::Agent>& agent,
                                            const std::shared_ptr<host::Node>& node);
    std::shared_ptr<TouchNode> registerStage(const std::shared_ptr<host::Agent>& agent,
                                             const std::shared_ptr<host::Stage2D>& stage);
    std::shared_ptr<TouchNode> getOrRegisterNode(const std::shared_ptr<host::Agent>& agent,
                                                 const std::shared_ptr<host::Node>& node);
    /// The display object's touch node, or null.
    std::shared_ptr<TouchNode> touchNodeOf(const void* display) const;

    /// Sends a drag payload through the roots, topmost first, until it is captured.
    void dispatchEvent(DragEvent& ev);
    /// While active, a new touch captured for a node outside `set` is ended instead.
    FilterHandle filter(std::set<const TouchNode*> set);
    void setMaxTouchPoint(int n) { maxTouch_ = n; }

    /// Raw touch intake: type "down", "move" or "up", screen position, time in seconds.
    void touch(int index, const std::string& type, double x, double y, double time);
    /// The per-frame update of held fingers.
    void frame(double time);
    /// Subscribes the intake to the host's touch input and the per-frame update to the root
    /// agent (and unsubscribes both).
    void resetListeners();
    void clearListeners();

    const std::vector<std::shared_ptr<TouchNode>>& roots() const { return roots_; }
    /// Forgets every root, point and filter (tests).
    void reset();

private:
    friend class TouchNode;
    friend class FilterHandle;
    std::shared_ptr<TouchNode> makeRoot(const std::shared_ptr<host::Agent>& agent);
    void removeRoot(TouchNode* root);
    void bind(const void* display, const std::shared_ptr<TouchNode>& node);
    void unbind(const void* display);

    std::vector<std::shared_ptr<TouchNode>> roots_;
    std::map<int, std::shared_ptr<TouchPoint>> live_;
    std::map<const void*, std::weak_ptr<TouchNode>> byDisplay_;
    std::vector<std::shared_ptr<std::set<const TouchNode*>>> filters_;
    int maxTouch_ = 1;
    host::ListenerId frameHook_ = 0;
    std::weak_ptr<host::Agent> frameAgent_;
    host::ListenerId touchHook_ = 0;
};

/// The current library context's gesture layer.
Gesture& gesture();

/// screenToContent of the host display: surface pixels to design units.
host::Vec2 screenToContent(double x, double y);

/// Waits for one tap anywhere, then calls back once (agent: given, else the current scene's, else root).
void tapAnywhere(std::shared_ptr<host::Agent> agent, std::function<void()> callback);

}  // namespace velm::ui

namespace velm::ui {
/// Subscribes the gesture layer to the root agent's frames and the counted locks (idempotent per
/// scheduler: call it again after making a new one).
void install();
}  // namespace velm::ui
