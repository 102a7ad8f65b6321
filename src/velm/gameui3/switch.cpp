// The on/off switch.
#include "host/texture.h"
#include "velm/gameui3/gameui3.h"
#include "velm/gameui3/looks.h"
#include "velm/gameui3/widgets.h"
#include "velm/ui/touch.h"

namespace velm::gameui3 {

// Runs a two-state switch that swaps between five ready-made looks. toNode builds the looks and
// the touch node; touches then switch between normal and selected looks, and a tap flips the state
// and dispatches evOn or evOff. The enabled flag gates the state and look setters, so while it is
// false the disabled look stays on the node.
ButtonSwitch::ButtonSwitch() = default;

void ButtonSwitch::prepare(BuildContext&) {
    auto& f = fields;
    if (f.sets && f.normal_on && !f.normal_on->empty()) {
        // A sheet that is named but empty is an error here, while an absent one means the looks
        // are plain image files.
        if (f.sets->empty()) throw Error("switch 只能使用plist序列中的图片");
        auto [w, h] = getAniSize(toAbsUri(f.sets), *f.normal_on, 0, 0);
        f.width = w, f.height = h;
    } else if (f.normal_on && !f.normal_on->empty()) {
        auto [w, h] = getImageSize(toAbsUri(f.normal_on));
        f.width = w, f.height = h;
    }
}

void ButtonSwitch::finish(BuildContext&) {
    state = fields.state.value_or(false);
    enabled = fields.enabled.value_or(true);
    autoLook = fields.autoLook.value_or(true);
    // Without a disabled look of its own, the switch shows its normal "on" picture when disabled,
    // whatever its state.
    disabledLook =
        fields.disabled && !fields.disabled->empty() ? *fields.disabled : fields.normal_on.value_or("");
}

void ButtonSwitch::toNode(Selectors& selectors, const std::shared_ptr<host::Agent>& agent) {
    UIBase::toNode(selectors, agent);
    auto& f = fields;
    auto look = [&](const std::optional<std::string>& frame) -> std::shared_ptr<host::Presentation> {
        if (!frame || frame->empty()) return nullptr;
        std::shared_ptr<host::Presentation> p;
        if (f.sets && !f.sets->empty()) {
            p = spriteOf(agent, animationOf(toAbsUri(f.sets), 0, 0), *frame);
        } else {
            p = std::make_shared<host::ImageRect>(host::Texture::fromUri(toAbsUri(frame)));
        }
        // Each look carries the anchor itself, because show replaces the node's whole
        // presentation.
        p->setAnchor(anchorx, anchory);
        return p;
    };
    pssNormalOn = look(f.normal_on);
    pssSelectedOn = look(f.selected_on);
    pssNormalOff = look(f.normal_off);
    pssSelectedOff = look(f.selected_off);
    pssDisabled = look(disabledLook);

    bool startEnabled = enabled;
    bool startState = state;
    setEnabled(startEnabled);
    setState(startState);
    setNormal();

    // The touch area follows the anchor: a width of 100 starts at x -50 for anchor 0 and at -100
    // for anchor 0.5.
    shape = ui::RectShape::newWithRect((-anchorx - 0.5) * width, (-anchory - 0.5) * height, width, height);
    auto tn = touchNode();
    tn->withShape(shape);
    // The widget keeps the touch node in uiNode, so handlers with a strong pointer would keep both
    // alive for good.
    std::weak_ptr<ButtonSwitch> weak = std::static_pointer_cast<ButtonSwitch>(self());
    tn->catchTap([weak](ui::TouchNode&, const ui::TapInfo& tap) {
        auto s = weak.lock();
        if (!s) return;
        s->setState(!s->state);
        Values args{s->node ? Value(std::make_shared<NodeHandle>(s->node)) : Value(), tapRecord(tap),
                    Value(std::static_pointer_cast<Opaque>(s))};
        (s->state ? s->evOn : s->evOff)->dispatch(args);
        if (!s->enabled) s->evDisabledTouch->dispatch({});
    });
    tn->catchTouch();
    if (name) {
        selectors[*name + "_evOn"] = evOn;
        selectors[*name + "_evOff"] = evOff;
    }
    tn->events().evTouchDown.add([weak](ui::TouchNode&, ui::TouchPoint&) {
        if (auto s = weak.lock(); s && s->autoLook) s->setSelected();
    });
    tn->events().evTouchUp.add([weak](ui::TouchNode&, ui::TouchPoint*) {
        if (auto s = weak.lock(); s && s->autoLook) s->setNormal();
    });
    uiNode = tn;
}

void ButtonSwitch::show(const std::shared_ptr<host::Presentation>& look) {
    if (node) node->setPresentation(look);
}

void ButtonSwitch::setNormal() {
    if (removedCall("setNormal")) return;
    if (enabled) show(state ? pssNormalOn : pssNormalOff);
}

void ButtonSwitch::setSelected() {
    if (removedCall("setSelected")) return;
    if (enabled) show(state ? pssSelectedOn : pssSelectedOff);
}

// Sets the flag without redrawing or dispatching; the new look appears with the next setNormal,
// setSelected or setEnabled(true).
void ButtonSwitch::setState(bool flag) {
    if (removedCall("setState")) return;
    if (enabled) state = flag;
}

// Without a flag the state toggles. Asking for the current state dispatches nothing, and listeners
// get empty node and tap arguments because no touch caused the change.
void ButtonSwitch::changeState(std::optional<bool> flag) {
    if (removedCall("changeState")) return;
    if (!enabled) return;
    bool next = flag.value_or(!state);
    if (next == state) return;
    state = next;
    Values args{Value(), Value(), Value(std::static_pointer_cast<Opaque>(self()))};
    (state ? evOn : evOff)->dispatch(args);
}

void ButtonSwitch::setEnabled(bool flag) {
    if (removedCall("setEnabled")) return;
    enabled = flag;
    if (flag) {
        if (node) node->setBrightness(1);
        setNormal();
    } else {
        // Shown directly, since setNormal does nothing once enabled is false.
        show(pssDisabled);
    }
}

void ButtonSwitch::remove() {
    pssNormalOn.reset();
    pssSelectedOn.reset();
    pssNormalOff.reset();
    pssSelectedOff.reset();
    pssDisabled.reset();
    UIBase::remove();
}

}  // namespace velm::gameui3
