// The widget base: construction from node records, display and touch nodes, common operations.
#include "velm/gameui3/widget.h"

#include <cmath>
#include <numbers>

#include "host/console.h"
#include "velm/gameui3/ccb_converter.h"
#include "velm/runtime/context.h"
#include "velm/runtime/uri.h"
#include "velm/ui/touch.h"

namespace velm::gameui3 {

namespace {

/// Draws a filled circle of radius 4 at the node's origin.
class DebugDot final : public host::Presentation {
public:
    void draw(host::DrawContext& dc) override { dc.fillCircle({0, 0}, 4); }
};

}  // namespace

// At most one of the two father links is set: a widget is held weakly, because its childs already
// own this one and a strong link back would form a cycle, while a plain record is shared.
void UIBase::setFather(std::variant<WidgetPtr, FatherRecordPtr> father) {
    if (auto* w = std::get_if<WidgetPtr>(&father)) {
        father_ = *w;
        fatherRecord_.reset();
    } else {
        father_.reset();
        fatherRecord_ = std::get<FatherRecordPtr>(father);
    }
}

// Absent when the father widget has expired or the record has no width, so callers decide whether
// that is an error or counts as 0.
std::optional<double> UIBase::fatherWidth() const {
    if (auto w = father_.lock()) return w->width;
    return fatherRecord_ ? fatherRecord_->width : std::nullopt;
}
std::optional<double> UIBase::fatherHeight() const {
    if (auto w = father_.lock()) return w->height;
    return fatherRecord_ ? fatherRecord_->height : std::nullopt;
}
double UIBase::fatherAnchorx() const {
    if (auto w = father_.lock()) return w->anchorx;
    return fatherRecord_ ? fatherRecord_->anchorx.value_or(0) : 0;
}
double UIBase::fatherAnchory() const {
    if (auto w = father_.lock()) return w->anchory;
    return fatherRecord_ ? fatherRecord_->anchory.value_or(0) : 0;
}
std::shared_ptr<host::Node> UIBase::fatherNode() const {
    if (auto w = father_.lock()) return w->node;
    return fatherRecord_ ? fatherRecord_->node : nullptr;
}
std::optional<std::string> UIBase::fatherBaseuri() const {
    if (auto w = father_.lock()) return w->baseuri.empty() ? std::nullopt : std::optional(w->baseuri);
    return fatherRecord_ ? fatherRecord_->baseuri : std::nullopt;
}

void UIBase::initWithData(std::variant<WidgetPtr, FatherRecordPtr> father, const NodeRecord& record,
                          BuildContext& ctx, LayoutRecordPtr owner) {
    initWithData(std::move(father), record, ctx, std::move(owner), {});
}

// The order matters: adjust sees the copied fields and the name, and prepare may still change the
// fields before construct resolves them into the box. The owner is stored first because construct
// passes it on to the children.
void UIBase::initWithData(std::variant<WidgetPtr, FatherRecordPtr> father, const NodeRecord& record,
                          BuildContext& ctx, LayoutRecordPtr owner,
                          const std::function<void(UIBase&)>& adjust) {
    ccbData = &record;
    owner_ = std::move(owner);
    setFather(std::move(father));
    fields = record.data;
    if (record.name && !record.name->empty()) name = record.name;
    if (adjust) adjust(*this);
    prepare(ctx);
    construct(ctx);
    finish(ctx);
}

void UIBase::initEmpty(std::variant<WidgetPtr, FatherRecordPtr> father, BuildContext& ctx) {
    // Static because ccbData keeps pointing at it for the widget's whole life.
    static const NodeRecord empty;
    ccbData = &empty;
    setFather(std::move(father));
    fields = {};
    prepare(ctx);
    construct(ctx);
    finish(ctx);
}

void UIBase::construct(BuildContext& ctx) {
    const WidgetFields& f = fields;
    if (baseuri.empty()) baseuri = fatherBaseuri().value_or("");
    // Called only where no absolute value was given, so a father without a size is acceptable to a
    // fully absolute record. With neither value nor scale the father's size is still required,
    // although the result is 0.
    auto need = [&](std::optional<double> v, const char* what) {
        if (!v)
            throw Error("gameui3: the father of " + (name ? "\"" + *name + "\"" : type) + " has no " + what);
        return *v;
    };
    anchorx = f.anchorx.value_or(0);
    anchory = f.anchory.value_or(0);
    // An absolute width wins over the scale; with scaleWidth 0.5 under a father 200 wide the width
    // becomes 100.
    width = f.width ? *f.width : f.scaleWidth.value_or(0) * need(fatherWidth(), "width");
    height = f.height ? *f.height : f.scaleHeight.value_or(0) * need(fatherHeight(), "height");
    x = f.x ? *f.x : f.percentx.value_or(0) * need(fatherWidth(), "width");
    y = f.y ? *f.y : f.percenty.value_or(0) * need(fatherHeight(), "height");
    scalex = f.scalex.value_or(1);
    scaley = f.scaley.value_or(1);
    relateAnchorx = f.relateAnchorx.value_or(anchorx);
    relateAnchory = f.relateAnchory.value_or(anchory);
    anchorEnabled = f.anchorEnabled.value_or(true);
    visible = f.visible.value_or(true);
    rotation = f.rotation.value_or(0);
    z = f.z.value_or(0);
    alpha = f.alpha;
    blendEff = f.blendEff;

    // Children are built only now because their relative sizes and positions read this widget's
    // finished width and height.
    childs.clear();
    if (ccbData)
        for (const NodeRecord& child : ccbData->childs)
            childs.push_back(ctx.createNode ? ctx.createNode(self(), child, ctx, owner_)
                                            : createNode(self(), child, ctx, owner_));
    // Entered after the children, so a descendant with the same name is replaced by this widget.
    if (name && ctx.symbols) (*ctx.symbols)[*name] = self();
}

std::string UIBase::toAbsUri(const std::optional<std::string>& path) {
    if (!path) throw Error("gameui3: toAbsUri needs a path");
    // Repeated from construct because prepare runs earlier and may already need to resolve a path.
    if (baseuri.empty()) baseuri = fatherBaseuri().value_or("");
    // The replacement is stored, so it also holds for later calls and for children that take their
    // base from this widget.
    if (baseuri.find("ani_1") != std::string::npos) baseuri = "res://ani_1/ui/";
    if (uri::isabs(*path)) return *path;
    return uri::normjoin({baseuri, *path});
}

void UIBase::applyPosition() {
    if (!node) return;
    double fw = fatherWidth().value_or(0), fh = fatherHeight().value_or(0);
    // A node's origin lies at its father's anchor, so the offset is measured from there. With x
    // 10, relateAnchorx 0 and a father 200 wide anchored at 0.5, the node sits at 10 + (0 - 0.5) *
    // 200 = -90, which is 10 right of the father's left edge.
    node->setPosition(x + (relateAnchorx - fatherAnchorx()) * fw, y + (relateAnchory - fatherAnchory()) * fh);
}

void UIBase::toNode(Selectors& selectors, const std::shared_ptr<host::Agent>& agent) {
    // Kept for flash and stopFlash, which add and remove their frame listener on it.
    rta = agent;
    auto parent = fatherNode();
    if (!parent)
        throw Error("gameui3: the father of " + (name ? "\"" + *name + "\"" : type) + " has no node");
    if (!fatherWidth() || !fatherHeight())
        throw Error("gameui3: the father of " + (name ? "\"" + *name + "\"" : type) + " has no size");
    node = parent->newNode();
    applyPosition();
    node->setZOrder(z);
    node->setScale(scalex, scaley);
    node->setRotation(rotation);
    node->setVisible(visible);
    if (blendEff)
        if (auto effect = host::BlendEffect::fromNames(blendEff->src, blendEff->dst)) node->addEffect(effect);
    ui::gesture().registerNode(agent, node);
    // The children need this node as their parent, so they follow its creation. Each child's alpha
    // is applied here, after its own toNode has built its node; the alpha of the widget that
    // starts the build is left to its caller.
    for (const auto& child : childs) {
        child->toNode(selectors, agent);
        child->setAlpha(child->alpha.value_or(1));
    }
}

std::shared_ptr<ui::TouchNode> UIBase::touchNode() const {
    return node ? ui::gesture().touchNodeOf(node.get()) : nullptr;
}

UIBase& UIBase::withDebug() {
    if (!removedCall("withDebug") && node) node->newPresentationNode(std::make_shared<DebugDot>());
    return *this;
}

void UIBase::move(std::optional<double> dx, std::optional<double> dy) {
    if (removedCall("move")) return;
    setPosition(x + dx.value_or(0), y + dy.value_or(0));
}

// An absent coordinate keeps its value. Coordinates are layout ones, stored even before toNode,
// which then places the node from them.
void UIBase::setPosition(std::optional<double> nx, std::optional<double> ny) {
    if (removedCall("setPosition")) return;
    if (nx) x = *nx;
    if (ny) y = *ny;
    applyPosition();
}

std::pair<double, double> UIBase::getNodePosition() const {
    if (!node) return {0, 0};
    auto p = node->position();
    return {p.x, p.y};
}

void UIBase::setRotation(std::optional<double> r) {
    if (removedCall("setRotation")) return;
    if (r) rotation = *r;
    if (node) node->setRotation(rotation);
}

// A lone sx scales both axes, so setScale(2) gives 2 by 2; a lone sy leaves the horizontal scale
// alone.
void UIBase::setScale(std::optional<double> sx, std::optional<double> sy) {
    if (removedCall("setScale")) return;
    if (sx) scalex = *sx;
    if (sy)
        scaley = *sy;
    else if (sx)
        scaley = *sx;
    if (node) node->setScale(scalex, scaley);
}

void UIBase::setAlpha(double a) {
    if (removedCall("setAlpha")) return;
    alpha = a;
    if (node) node->setAlpha(static_cast<float>(a));
}

void UIBase::hide() {
    if (removedCall("hide")) return;
    visible = false;
    if (node) node->setVisible(false);
}

void UIBase::show() {
    if (removedCall("show")) return;
    visible = true;
    if (node) node->setVisible(true);
}

void UIBase::flash(double period) {
    if (removedCall("flash")) return;
    if (flashListener_) return;
    auto agent = rta.lock();
    if (!agent) throw Error("gameui3: flash needs the agent of toNode");
    // The listener holds the widget weakly, so flashing doesn't keep it alive.
    std::weak_ptr<UIBase> weak = self();
    flashListener_ = agent->onFrame.add([weak, period](double t, double) {
        // At a quarter of the period the sine is 1 and the value 0.67 + 0.33, about 1; at three
        // quarters it is about 0.34.
        if (auto w = weak.lock(); w && w->node)
            w->node->setAlpha(static_cast<float>(0.67 + std::sin(2 * std::numbers::pi * t / period) / 3));
    });
}

// Has no removedCall guard because remove calls it after setting removed_.
void UIBase::stopFlash() {
    if (!flashListener_) return;
    if (auto agent = rta.lock()) agent->onFrame.remove(flashListener_);
    flashListener_ = 0;
    if (node) node->setAlpha(1);
}

// Takes over the target's place and look in the display tree; the target is hidden, not removed,
// and the father links and childs lists of both stay as they were.
void UIBase::replaceNode(UIBase& target) {
    if (removedCall("replaceNode")) return;
    relateAnchorx = target.relateAnchorx;
    relateAnchory = target.relateAnchory;
    if (node) node->setAnchor(target.anchorx, target.anchory);
    x = target.x, y = target.y;
    setScale(target.scalex, target.scaley);
    applyPosition();
    target.hide();
    show();
    if (node && target.node && target.node->parent())
        target.node->parent()->insertBefore(node, target.node.get());
}

bool UIBase::removedCall(const char* op) {
    if (!removed_) return false;
#ifndef NDEBUG
    if (!removedNoted_) {
        removedNoted_ = true;
        host::print(std::string("gameui3: ") + op + " on the removed widget " +
                    (name ? "\"" + *name + "\"" : type) + " does nothing");
    }
#endif
    return true;
}

void UIBase::remove() {
    auto keep = self();  // the widget outlives its own tear-down
    // Dispatched before anything is torn down, so listeners still find the node, the children and
    // the father, and operations still work.
    evRemoved->dispatch();
    removed_ = true;
    stopFlash();
    if (auto f = father_.lock()) {
        auto& list = f->childs;
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->get() == this) {
                list.erase(it);
                break;
            }
    }
    father_.reset();
    fatherRecord_.reset();
    // Moved to a local list, and each child's father link is cut first, so that a child's own
    // remove can't erase from the list being walked.
    auto children = std::move(childs);
    childs.clear();
    for (auto& child : children) {
        child->father_.reset();
        child->remove();
    }
    // Also keeps a second remove from notifying the same listeners again.
    evRemoved->clear();
    if (node) {
        // The touch node is looked up through the display node, so it has to go first.
        if (auto tn = touchNode()) tn->remove();
        node->remove();
        node.reset();
    }
}

// An alias is followed one step only and wins over a factory of the same name. The widget's type
// becomes the resolved name, while the error quotes the requested one.
WidgetPtr WidgetRegistry::make(const std::string& type) const {
    std::string name = type;
    if (auto a = aliases_.find(name); a != aliases_.end()) name = a->second;
    auto it = factories_.find(name);
    if (it == factories_.end()) throw Error("gameui3: unknown widget type \"" + type + "\"");
    WidgetPtr w = it->second();
    w->type = name;
    return w;
}

bool WidgetRegistry::contains(const std::string& type) const {
    return factories_.count(type) > 0 || aliases_.count(type) > 0;
}

namespace {
// The widget types and the button sound, in the library context.
struct WidgetTypes {
    WidgetTypes() { registerWidgetTypes(registry); }
    WidgetRegistry registry;
    PlaySoundHook playSound;
};
WidgetTypes& types() { return context().states.get<WidgetTypes>(); }
PlaySoundHook& soundHook() { return types().playSound; }
}  // namespace

WidgetRegistry& widgetTypes() { return types().registry; }

// Returns the previous hook so that a caller can put it back; an empty hook silences playSound.
PlaySoundHook setPlaySound(PlaySoundHook hook) {
    auto old = std::move(soundHook());
    soundHook() = std::move(hook);
    return old;
}

void playSound(const std::string& name, double volume) {
    if (auto& hook = soundHook()) hook(name, volume);
}

}  // namespace velm::gameui3
