// Nodes, stages, effects and the deferred removal of nodes while the scene is being walked.
#include "host/scene.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "host/context.h"
#include "host/display.h"

namespace host {

namespace {
// Keeps the node tree, its drawing and the removal of nodes consistent with each other. Parents
// own children through shared pointers while children point back with raw ones, so each detach or
// destructor must clear the back pointers. Drawing walks the tree under a SceneLock, and a removal
// asked for meanwhile is queued in the context and carried out when the outermost lock ends. Order
// by z is cached for each node and rebuilt at its next draw after a change.
std::vector<std::shared_ptr<Node>>& pendingRemovals() { return context().pendingRemovals; }
}  // namespace

SceneLock::SceneLock() { ++context().sceneLockDepth; }

SceneLock::~SceneLock() {
    // Locks nest, as each node takes one while it draws; only the outermost one carries out the
    // queue.
    if (--context().sceneLockDepth > 0) return;
    // A removal may destroy nodes whose destructors ask for more; run until none is left.
    auto& pending = pendingRemovals();
    while (!pending.empty()) {
        // The batch is moved out first, because a removal may add to the queue, and growing it
        // would invalidate the loop. The batch also keeps its nodes alive until all of them have
        // been handled.
        auto batch = std::move(pending);
        pending.clear();
        for (auto& node : batch) node->runPendingRemoval();
    }
}

bool SceneLock::active() { return context().sceneLockDepth > 0; }

std::shared_ptr<BlendEffect> BlendEffect::fromNames(std::string_view src, std::string_view dst) {
    auto s = blendFactorFromName(src), d = blendFactorFromName(dst);
    if (!s || !d) return nullptr;
    return std::make_shared<BlendEffect>(BlendState{true, *s, *d});
}

std::shared_ptr<BlendEffect> BlendEffect::fromGl(int src, int dst) {
    auto s = blendFactorFromGl(src), d = blendFactorFromGl(dst);
    if (!s || !d) return nullptr;
    return std::make_shared<BlendEffect>(BlendState{true, *s, *d});
}

void TechniqueEffect::apply(DrawContext& dc) const {
    if (!technique_) return;
    dc.setTechnique(technique_);
    // The pass's blend replaces the one set so far, so a BlendEffect takes hold only if it comes
    // later in the effect list.
    dc.setBlend(technique_->pass().blend);
}

// The constructor is protected, which rules out make_shared; the node must still be owned by a
// shared_ptr, since remove calls shared_from_this.
std::shared_ptr<Node> Node::create() { return std::shared_ptr<Node>(new Node()); }

Node::~Node() {
    // Children and the presentation may be held elsewhere and outlive this node, so their raw
    // pointers to it are cleared.
    for (auto& c : children_) c->parent_ = nullptr;
    if (presentation_) presentation_->node_ = nullptr;
}

std::shared_ptr<Node> Node::newNode() {
    auto n = create();
    addChild(n);
    return n;
}

void Node::addChild(const std::shared_ptr<Node>& child) { insertBefore(child, nullptr); }

void Node::insertBefore(const std::shared_ptr<Node>& child, const Node* sibling) {
    if (!child || child.get() == this) return;
    // Adding an ancestor below its own descendant would form a cycle of owning pointers, cut off
    // from the tree.
    for (Node* p = parent_; p; p = p->parent_)
        if (p == child.get()) throw std::logic_error("a node cannot be added under its own subtree");
    std::shared_ptr<Node> keep = child;  // detaching may drop the last other reference
    // Detaching comes before the search for the sibling, because the child may already be in this
    // list and erasing it would invalidate the iterator. With A, B, C, putting C before A passes
    // through A, B and ends as C, A, B.
    keep->detach();
    // Cancels a removal still in the queue; its entry stays there but does nothing when run.
    keep->removePending_ = false;
    auto it = std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == sibling; });
    children_.insert(sibling ? it : children_.end(), keep);
    keep->parent_ = this;
    orderDirty_ = true;
}

void Node::remove() {
    if (!parent_) return;
    if (SceneLock::active()) {
        // The flag keeps a node from being queued twice. It also hides the node from draw at once,
        // though it remains in the tree until the lock ends.
        if (!removePending_) {
            removePending_ = true;
            pendingRemovals().push_back(shared_from_this());
        }
        return;
    }
    removePending_ = false;
    detach();
}

void Node::runPendingRemoval() {
    // A node added again since its removal was asked for stays where it now is.
    if (!removePending_) return;
    removePending_ = false;
    detach();
}

void Node::detach() {
    Node* p = parent_;
    if (!p) return;
    auto it =
        std::find_if(p->children_.begin(), p->children_.end(), [&](auto& c) { return c.get() == this; });
    parent_ = nullptr;
    // The parent's cached order still holds a raw pointer to this node, so it must be rebuilt
    // before it is used again.
    p->orderDirty_ = true;
    if (it != p->children_.end()) {
        // Moved out before the erase, so that destroying the node, which may run further code,
        // does not happen while the vector is being changed.
        std::shared_ptr<Node> keep = std::move(*it);
        p->children_.erase(it);
        // `keep` releases this node last; the caller may hold the only other reference.
    }
}

std::shared_ptr<Stage2D> Node::stage() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    // Only a root node has an owner stage, so a detached subtree yields null.
    return n->ownerStage_ ? n->ownerStage_->shared_from_this() : nullptr;
}

void Node::setZOrder(double z) {
    if (z == z_) return;
    z_ = z;
    if (parent_) parent_->orderDirty_ = true;
}

void Node::setAnchor(double ax, double ay) {
    if (presentation_)
        presentation_->setAnchor(ax, ay);
    else
        anchor_ = {ax, ay};
}

Vec2 Node::anchor() const { return presentation_ ? presentation_->anchor() : anchor_; }

void Node::addEffect(std::shared_ptr<const Effect> effect) {
    if (effect) effects_.push_back(std::move(effect));
}

void Node::setEffect(std::shared_ptr<const Effect> effect) {
    effects_.clear();
    addEffect(std::move(effect));
}

void Node::removeEffect(const Effect* effect) {
    std::erase_if(effects_, [&](auto& e) { return e.get() == effect; });
}

void Node::setPresentation(std::shared_ptr<Presentation> p) {
    // The old presentation may live on elsewhere and must not keep pointing here. Clearing it
    // first also makes setting the same presentation again work.
    if (presentation_) presentation_->node_ = nullptr;
    presentation_ = std::move(p);
    if (presentation_) presentation_->node_ = this;
}

std::shared_ptr<Node> Node::newPresentationNode(std::shared_ptr<Presentation> p) {
    auto n = newNode();
    n->setPresentation(std::move(p));
    return n;
}

std::shared_ptr<Node> Node::newPresentation(std::string_view constructorName, const PresentationArgs& args) {
    const PresentationFactory* f = presentations().find(constructorName);
    // An unknown name throws, while a known constructor that returns null merely yields no node,
    // and no child is added.
    if (!f) throw std::runtime_error("unknown presentation constructor: " + std::string(constructorName));
    std::shared_ptr<Presentation> p = (*f)(args);
    return p ? newPresentationNode(std::move(p)) : nullptr;
}

Affine Node::localTransform() const {
    // Scale applies first, then rotation, then translation: with position (10, 0), scale 2 and no
    // rotation, local (3, 0) lands at (16, 0).
    return Affine::translation(position_.x, position_.y) * Affine::rotation(rotation_) *
           Affine::scaling(scale_.x, scale_.y);
}

Affine Node::worldTransform() const {
    Affine m = localTransform();
    // Each ancestor is multiplied on the left, so a point passes through the nearest transform
    // first and the root's last.
    for (const Node* p = parent_; p; p = p->parent_) m = p->localTransform() * m;
    return m;
}

Vec2 Node::screenToLocal(Vec2 p) const {
    auto s = stage();
    return worldToLocal(s ? s->screenToWorld(p) : p);
}

Vec2 Node::localToScreen(Vec2 p) const {
    auto s = stage();
    Vec2 w = localToWorld(p);
    return s ? s->worldToScreen().apply(w) : w;
}

void Node::sortChildren() {
    order_.clear();
    order_.reserve(children_.size());
    for (auto& c : children_) order_.push_back(c.get());
    // The sort must be stable to keep insertion order among equal z: A, B, C with z 1, 0, 1 draw
    // as B, A, C.
    std::stable_sort(order_.begin(), order_.end(), [](Node* a, Node* b) { return a->z_ < b->z_; });
    orderDirty_ = false;
}

void Node::draw(DrawContext& dc) {
    if (!visible_ || removePending_) return;
    SceneLock lock;
    dc.save();
    dc.concat(localTransform());
    dc.multiplyColor(mask_);
    // Effects run after the transform is set, since a clip rectangle is given in this node's local
    // space. They stay in the outer frame, so children inherit them.
    for (auto& e : effects_) e->apply(dc);
    if (presentation_) {
        // The second save keeps whatever the presentation changes in the context from reaching the
        // children.
        dc.save();
        presentation_->draw(dc);
        dc.restore();
    }
    if (orderDirty_) sortChildren();
    // Children added meanwhile wait for the next frame; removals wait for the lock, so the
    // pointers in `order_` stay valid.
    for (std::size_t i = 0, n = order_.size(); i < n && i < order_.size(); ++i) order_[i]->draw(dc);
    dc.restore();
}

std::shared_ptr<Stage2D> Stage2D::create() { return std::shared_ptr<Stage2D>(new Stage2D()); }

Stage2D::Stage2D() : root_(Node::create()) { root_->ownerStage_ = this; }

// The root may be held elsewhere and outlive the stage, after which its nodes must report no
// stage.
Stage2D::~Stage2D() { root_->ownerStage_ = nullptr; }

Affine Stage2D::worldToScreen() const {
    const Display& d = display();
    double cw = d.contentWidth(), ch = d.contentHeight();
    Affine toContent;
    if (camera_) {
        Vec2 c = camera_->position().value_or(Vec2{cw / 2, ch / 2});
        // An unset camera width means the content width, which gives a scale of 1.
        double w = camera_->width() > 0 ? camera_->width() : cw;
        // With content 800 by 600 and a camera 400 wide at (100, 50), s is 2: world (100, 50) maps
        // to the centre (400, 300), and (300, 50) to the right edge at x = 800.
        double s = cw / w;
        toContent =
            Affine::translation(cw / 2, ch / 2) * Affine::scaling(s, s) * Affine::translation(-c.x, -c.y);
    }
    return d.contentToScreen() * toContent;
}

void Stage2D::render(Renderer& renderer) {
    // The transform is computed anew for each render, so it follows the display's size and the
    // camera. The triangles stay in the renderer's list until something flushes it.
    DrawContext dc(renderer, worldToScreen());
    root_->draw(dc);
}

}  // namespace host
