// The touch gesture layer: intake, dispatch through the touch-node tree, and the point protocol.
#include "velm/ui/touch.h"

#include <algorithm>

#include "host/display.h"
#include "host/input.h"
#include "velm/runtime/context.h"
#include "velm/runtime/display_ex.h"

namespace velm::ui {

// Takes raw touches from the host and carries each one through a tree of touch nodes. install
// hooks the input and the root agent's frames; a "down" creates a TouchPoint and walks the roots,
// last registered first, children before their parents, so that recognisers can listen to the
// point or capture it. Later events skip the tree and go straight to that point's listeners, with
// frame adding a "time" update per frame. roots_ and each node's children_ own the tree, while
// byDisplay_ looks nodes up by the address of their stage or node without owning them. The whole
// state is one Gesture per library context.
Gesture& gesture() { return context().states.get<Gesture>(); }

// Maps the centre of the view onto the centre of the content and divides by the scale. View width
// 1000, scale 2 and content width 500 send x 0 to 0 and x 1000 to 500. A scale of zero or less
// counts as 1, which keeps the division valid.
host::Vec2 screenToContent(double x, double y) {
    auto& d = host::display();
    double s = d.contentScale();
    if (s <= 0) s = 1;
    return {(x - d.viewWidth() / 2.0) / s + d.contentWidth() / 2,
            (y - d.viewHeight() / 2.0) / s + d.contentHeight() / 2};
}

// ---- touch points

void TouchPoint::update() {
    if (overed_) return;
    evCapture_.dispatch("update", *this);
    // Tested after the capturer has run, so a capturer that calls exclude silences the plain
    // listeners for this same event.
    if (!exclusive_) evUpdate_.dispatch("update", *this);
}

void TouchPoint::touchUp() {
    if (overed_) return;
    evCapture_.dispatch("up", *this);
    if (!exclusive_) evUpdate_.dispatch("up", *this);
    // Comes last, because a point that is over delivers nothing and the "up" would be lost.
    over();
}

void TouchPoint::capture(Update f) {
    // Listeners may veto here by ending the point, as the filters set up in touch do. The check
    // below then returns before the previous capturer has been displaced.
    evPreCapture.dispatch(*this);
    if (overed_) return;
    // A point has one capturer at a time: a later capture replaces the earlier one. Plain
    // listeners stay until exclude is called.
    evCapture_.clear();
    evCapture_.add(std::move(f));
    captured_ = true;
    evCaptured.dispatch(*this);
}

host::ListenerId TouchPoint::addListener(Update f) {
    ++listeners_;
    return evUpdate_.add(std::move(f));
}

void TouchPoint::removeListener(host::ListenerId id) {
    // Counts down only when something was really removed, so removing an id twice does not skew
    // the count.
    if (evUpdate_.remove(id)) --listeners_;
}

// Drops the plain listeners and leaves the capturer in place; evExclude tells the others that they
// have lost the point.
void TouchPoint::exclude() {
    evUpdate_.clear();
    listeners_ = 0;
    exclusive_ = true;
    evExclude.dispatch();
}

void TouchPoint::over() {
    // Marked as captured as well, so the tree walks that stop on a captured point also stop on one
    // that has ended.
    captured_ = true;
    overed_ = true;
    evOvered.dispatch(*this);
}

// With no target, or a free root as target, this is the raw screen position, whereas screenToLocal
// on a free root converts to content space.
host::Vec2 TouchPoint::localPosition() const {
    if (auto t = target.lock(); t && t->kind() != TouchNode::Kind::freeRoot) return t->screenToLocal({x, y});
    return {x, y};
}

// ---- touch nodes

TouchNode::~TouchNode() = default;

// A stage or node that has expired counts as invisible, which keeps its touch node out of both
// dispatch walks.
bool TouchNode::isVisible() const {
    switch (kind_) {
        case Kind::freeRoot:
            return true;
        case Kind::stageRoot: {
            auto s = stage_.lock();
            return s && s->root()->isVisible();
        }
        case Kind::child: {
            auto n = node_.lock();
            return n && n->isVisible();
        }
    }
    return false;
}

// If the stage or node is gone the point comes back unchanged.
host::Vec2 TouchNode::screenToLocal(host::Vec2 p) const {
    switch (kind_) {
        case Kind::freeRoot:
            return screenToContent(p.x, p.y);
        case Kind::stageRoot:
            if (auto s = stage_.lock()) return s->screenToWorld(p);
            return p;
        case Kind::child:
            if (auto n = node_.lock()) return n->screenToLocal(p);
            return p;
    }
    return p;
}

// Moves the child out of its former parent first. It goes to the end of the list, and since
// dispatch runs backwards it is asked before its older siblings.
void TouchNode::addChild(const std::shared_ptr<TouchNode>& child) {
    if (child->parent_) {
        auto& sib = child->parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), child), sib.end());
    }
    child->parent_ = this;
    children_.push_back(child);
}

void TouchNode::dispatchTouch(TouchPoint& ev, double x, double y) {
    if (removed_ || disabled_ || !isVisible()) return;
    host::Vec2 local = kind_ == Kind::child ? screenToLocal({ev.x, ev.y}) : screenToLocal({ev.x, ev.y});
    (void)x, (void)y;  // local positions come from the full chain of the display tree
    // The scissor cuts off the whole subtree, while the shape further down limits just this node's
    // own recognisers.
    if (scissor_ && !scissor_->test(local.x, local.y)) return;
    // Recognisers may remove nodes during the walk; this reference and the copied list keep them
    // alive and the iteration valid.
    auto self = shared_from_this();
    auto kids = children_;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        (*it)->dispatchTouch(ev, local.x, local.y);
        // Stops the siblings but not this node: its own recognisers still see a point that a child
        // captured, unless the point was made exclusive.
        if (ev.captured()) break;
    }
    if (!ev.exclusive() && shape_ && shape_->test(local.x, local.y)) {
        // Copied because a recogniser may attach or stop others while the loop runs.
        auto listeners = listeners_;
        for (auto& [kind, fn] : listeners) fn(*this, ev, local.x, local.y);
    }
}

// Finds a single receiver for a dragged object, deepest and latest first. Unlike dispatchTouch it
// returns as soon as a child captures, so parents are not asked. dropFilter runs last, and just
// for a node with the drop recogniser whose shape is hit.
void TouchNode::dispatchDrag(DragEvent& ev, double, double) {
    if (removed_ || disabled_ || !isVisible()) return;
    host::Vec2 local = screenToLocal({ev.x, ev.y});
    if (scissor_ && !scissor_->test(local.x, local.y)) return;
    auto self = shared_from_this();
    auto kids = children_;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        (*it)->dispatchDrag(ev, local.x, local.y);
        if (ev.captured()) return;
    }
    if (hasRecogniser(Recogniser::drop) && shape_ && shape_->test(local.x, local.y) && dropFilter(ev))
        ev.capture(self);
}

// Silences a whole subtree: the node is marked removed, the events of its attached recognisers are
// cleared and its display entry is dropped. The children are moved out before the recursion, so
// each one is already unlinked from its parent when its turn comes.
void TouchNode::detachTree() {
    removed_ = true;
    if (recognisers_.count(Recogniser::tap)) events_->evTapped.clear();
    if (recognisers_.count(Recogniser::touch)) {
        events_->evTouchDown.clear();
        events_->evTouching.clear();
        events_->evTouchUp.clear();
    }
    if (recognisers_.count(Recogniser::hold)) events_->evHolded.clear();
    if (recognisers_.count(Recogniser::drag)) {
        events_->evDragBegin.clear();
        events_->evDragging.clear();
        events_->evDragEnd.clear();
    }
    if (recognisers_.count(Recogniser::drop)) {
        events_->evDropped.clear();
        events_->evDroppingOver.clear();
        events_->evDropOverBegin.clear();
        events_->evDropOverEnd.clear();
    }
    if (scroll_) {
        events_->evScroll.clear();
        events_->evScrollPin.clear();
    }
    listeners_.clear();
    gesture().unbind(display_);
    auto kids = std::move(children_);
    children_.clear();
    for (auto& c : kids) {
        c->parent_ = nullptr;
        c->detachTree();
    }
}

void TouchNode::remove() {
    if (removed_) return;
    // Erasing the node from its parent or from the roots may drop the last owning reference, so
    // one is held until detachTree is done.
    auto self = shared_from_this();
    if (agent_) {
        // Unhooked so that the agent's later end does not call back into a node that is already
        // removed.
        agent_->onDestroy.remove(agentHook_);
        agent_.reset();
    }
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), self), sib.end());
        parent_ = nullptr;
    } else {
        gesture().removeRoot(this);
    }
    detachTree();
}

void TouchNode::attach(Recogniser kind, RecogniserFn fn) {
    recognisers_.insert(kind);
    listeners_.emplace_back(kind, std::move(fn));
}

// Drops every listener of the kind; stopping a kind that is not attached changes nothing.
TouchNode& TouchNode::stop(Recogniser kind) {
    if (!recognisers_.erase(kind)) return *this;
    std::erase_if(listeners_, [kind](const auto& l) { return l.first == kind; });
    return *this;
}

// ---- the layer

std::shared_ptr<TouchNode> Gesture::makeRoot(const std::shared_ptr<host::Agent>& agent) {
    std::shared_ptr<TouchNode> root(new TouchNode());
    roots_.push_back(root);
    if (agent) {
        root->agent_ = agent;
        std::weak_ptr<TouchNode> weak = root;
        // The hook holds the root weakly, so the agent does not keep it alive.
        root->agentHook_ = agent->onDestroy.add([weak] {
            if (auto r = weak.lock()) {
                // Cleared first so that remove skips its unhooking and leaves onDestroy alone
                // while that event is being dispatched.
                r->agent_.reset();
                r->remove();
            }
        });
    }
    return root;
}

void Gesture::removeRoot(TouchNode* root) {
    std::erase_if(roots_, [root](const auto& r) { return r.get() == root; });
}

void Gesture::bind(const void* display, const std::shared_ptr<TouchNode>& node) {
    byDisplay_[display] = node;
    // A lock taken before the touch node existed still holds.
    if (velm::display::isLocked(display)) node->disable();
}

void Gesture::unbind(const void* display) {
    // A free root has no display object and so no entry to drop.
    if (!display) return;
    auto it = byDisplay_.find(display);
    if (it != byDisplay_.end()) byDisplay_.erase(it);
}

std::shared_ptr<TouchNode> Gesture::touchNodeOf(const void* display) const {
    auto it = byDisplay_.find(display);
    if (it == byDisplay_.end()) return nullptr;
    auto tn = it->second.lock();
    // A touch node under another lives until it is removed, and may outlive its node or stage:
    // the object then born at the freed address has no touch node yet.
    if (tn && ((tn->kind_ == TouchNode::Kind::child && tn->node_.expired()) ||
               (tn->kind_ == TouchNode::Kind::stageRoot && tn->stage_.expired())))
        return nullptr;
    return tn;
}

std::shared_ptr<TouchNode> Gesture::registerRoot(const std::shared_ptr<host::Agent>& agent) {
    auto root = makeRoot(agent);
    root->kind_ = TouchNode::Kind::freeRoot;
    return root;
}

std::shared_ptr<TouchNode> Gesture::registerStage(const std::shared_ptr<host::Agent>& agent,
                                                  const std::shared_ptr<host::Stage2D>& stage) {
    if (touchNodeOf(stage.get())) throw Error("the stage has a touch node already");
    auto root = makeRoot(agent);
    root->kind_ = TouchNode::Kind::stageRoot;
    root->stage_ = stage;
    root->display_ = stage.get();
    bind(stage.get(), root);
    return root;
}

// Builds the missing ancestors first, so the touch tree mirrors the display tree. For a button in
// a panel on a stage this creates touch nodes for the stage, the panel and then the button. The
// agent is used just for a stage root created on the way; the node itself is not tied to it. A
// null node gives null.
std::shared_ptr<TouchNode> Gesture::registerNode(const std::shared_ptr<host::Agent>& agent,
                                                 const std::shared_ptr<host::Node>& node) {
    if (!node) return nullptr;
    if (touchNodeOf(node.get())) throw Error("the node has a touch node already");
    std::shared_ptr<TouchNode> parent;
    host::Node* p = node->parent();
    auto stage = node->stage();
    // The stage's touch node stands in for its root node, so direct children of that root attach
    // to the stage.
    if (stage && p == stage->root().get()) {
        parent = touchNodeOf(stage.get());
        if (!parent) parent = registerStage(agent, stage);
    } else if (p) {
        parent = touchNodeOf(p);
        if (!parent) parent = registerNode(agent, p->shared_from_this());
    } else if (stage) {
        parent = touchNodeOf(stage.get());
        if (!parent) parent = registerStage(agent, stage);
    }
    std::shared_ptr<TouchNode> tn(new TouchNode());
    tn->kind_ = TouchNode::Kind::child;
    tn->node_ = node;
    tn->display_ = node.get();
    if (parent)
        parent->addChild(tn);
    else
        roots_.push_back(tn);  // a node on no stage answers in screen space as a root
    bind(node.get(), tn);
    return tn;
}

std::shared_ptr<TouchNode> Gesture::getOrRegisterNode(const std::shared_ptr<host::Agent>& agent,
                                                      const std::shared_ptr<host::Node>& node) {
    if (auto tn = touchNodeOf(node.get())) return tn;
    return registerNode(agent, node);
}

void Gesture::dispatchEvent(DragEvent& ev) {
    auto roots = roots_;
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
        (*it)->dispatchDrag(ev, ev.x, ev.y);
        if (ev.captured()) return;
    }
}

// Limits capture to the given nodes until the handle is cancelled. The layer owns the set while
// the handle and the touch points refer to it weakly, so cancelling lifts the filter for live
// points too. Points already down when the filter is added are not affected.
FilterHandle Gesture::filter(std::set<const TouchNode*> set) {
    auto s = std::make_shared<std::set<const TouchNode*>>(std::move(set));
    filters_.push_back(s);
    FilterHandle h;
    h.set_ = s;
    return h;
}

void FilterHandle::cancel() {
    auto s = set_.lock();
    // The set is gone after the first cancel, so a second one does nothing.
    if (!s) return;
    std::erase(gesture().filters_, s);
}

void Gesture::touch(int index, const std::string& type, double x, double y, double time) {
    // Reset leaves maxTouch_ at 1, so a touch of index 2 is ignored there.
    if (index > maxTouch_) return;
    host::SceneLock sceneLock;  // nodes removed by listeners go only after the dispatch
    if (type == "down") {
        // A "down" for a live index first ends the old point.
        if (auto it = live_.find(index); it != live_.end() && it->second) it->second->over();
        auto ev = std::make_shared<TouchPoint>();
        ev->index = index;
        ev->type = "down";
        ev->x = ev->startx = ev->lx = x;
        ev->y = ev->starty = ev->ly = y;
        ev->time = time;
        live_[index] = ev;
        for (auto& f : filters_) {
            std::weak_ptr<std::set<const TouchNode*>> weakSet = f;
            ev->evPreCapture.add([weakSet](TouchPoint& p) {
                auto set = weakSet.lock();
                auto t = p.target.lock();
                // Ending the point makes capture return early. With several filters the target
                // must be in each set, and a point without a target is refused.
                if (set && (!t || !set->count(t.get()))) p.over();
            });
        }
        preDispatchTouch.dispatch(*ev);
        auto roots = roots_;
        for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
            (*it)->dispatchTouch(*ev, x, y);
            if (ev->captured()) break;
        }
        // Nobody wanted this touch: ending it now turns its later moves and its "up" into no-ops.
        if (!ev->captured() && !ev->listened()) ev->over();
        return;
    }
    auto it = live_.find(index);
    // Moves and ups without a live "down" are dropped.
    if (it == live_.end() || !it->second) return;
    auto ev = it->second;
    ev->type = type;
    ev->x = x;
    ev->y = y;
    // Speed is measured over more than 5 ms, as shorter gaps would magnify jitter. An event 3 ms
    // after ev->time changes just x and y; one 8 ms after it measures over the whole 8 ms, so 4
    // units give 500 per second.
    if (time - ev->time > 0.005) {
        double dt = time - ev->time;
        ev->vx = (x - ev->lx) / dt;
        ev->vy = (y - ev->ly) / dt;
        ev->lx = x;
        ev->ly = y;
        ev->time = time;
    }
    if (type == "up") {
        // Frees the index before listeners run, so a new "down" from one of them starts cleanly;
        // the local reference keeps the old point alive.
        it->second.reset();
        preTouchUp.dispatch(*ev);
        ev->touchUp();
    } else {
        preUpdateTouch.dispatch(*ev);
        ev->update();
    }
}

// Gives every live point an update even when the finger rests, so listeners can react to time
// passing. It walks a copy because listeners may start or end touches.
void Gesture::frame(double time) {
    host::SceneLock sceneLock;
    auto live = live_;
    for (auto& [index, ev] : live) {
        if (!ev || ev->overed()) continue;
        preUpdateTouch.dispatch(*ev);
        ev->type = "time";
        ev->time = time;
        ev->update();
    }
}

void Gesture::resetListeners() {
    // Dropping old hooks first makes repeated calls harmless: without it each touch would be
    // delivered twice.
    clearListeners();
    auto root = host::rootAgent();
    frameAgent_ = root;
    frameHook_ = root->onFrame.add([this](double t, double) { frame(t); });
    touchHook_ = host::input().onTouch.add([this](const host::TouchEvent& e) {
        touch(e.index, std::string(host::phaseName(e.phase)), e.x, e.y, e.time);
    });
}

void Gesture::clearListeners() {
    // The agent is held weakly; if it is gone, its listener went with it and there is nothing to
    // remove.
    if (auto a = frameAgent_.lock()) a->onFrame.remove(frameHook_);
    frameAgent_.reset();
    frameHook_ = 0;
    if (touchHook_) host::input().onTouch.remove(touchHook_);
    touchHook_ = 0;
}

// Returns the layer to its empty state. Input is unhooked first, and the roots are copied because
// remove edits roots_. Live points are dropped without an "up". The hooks are not restored, so
// resetListeners must run before touches arrive again.
void Gesture::reset() {
    clearListeners();
    auto roots = roots_;
    for (auto& r : roots) r->remove();
    roots_.clear();
    live_.clear();
    byDisplay_.clear();
    filters_.clear();
    maxTouch_ = 1;
    preDispatchTouch.clear();
    preUpdateTouch.clear();
    preTouchUp.clear();
}

}  // namespace velm::ui

namespace velm::ui {
void install() {
    gesture().resetListeners();
    // Passes on locks that change after a touch node exists, while bind covers those taken
    // earlier. The node is looked up at each call, so objects without one are skipped.
    velm::display::setLockHook([](const void* object, bool enabled) {
        if (auto tn = gesture().touchNodeOf(object)) enabled ? tn->enable() : tn->disable();
    });
}
}  // namespace velm::ui
