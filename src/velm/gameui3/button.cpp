// The three-state button and the button pass.
#include "host/texture.h"
#include "velm/gameui3/gameui3.h"
#include "velm/gameui3/looks.h"
#include "velm/gameui3/widgets.h"
#include "velm/ui/touch.h"

namespace velm::gameui3 {

// Gives a touch node the looks of a button and swaps them as it is pressed, released and switched
// on or off. prepare picks the size and finish fills in fallback image names; toNode then makes
// the presentations, hooks the touch handlers and applies the starting enabled flag. Later looks
// go through showLook: the plain functions add scaling and tint, and the set functions add the
// removed check and the dimming of a partner widget. That dimming needs Special to have run over
// the built symbols first.
Value tapRecord(const ui::TapInfo& tap) {
    return makeTable({{"rawx", tap.rawx}, {"rawy", tap.rawy}, {"x", tap.x}, {"y", tap.y}});
}

Button3State::Button3State() = default;

// The size comes from the normal picture: a sheet frame, else an image, else 64 by 64 when nothing
// is named. A setsMap with an empty normal, or an empty `sets`, matches no branch and leaves the
// recorded size.
void Button3State::prepare(BuildContext&) {
    auto& f = fields;
    auto set = [&](std::pair<double, double> s) { f.width = s.first, f.height = s.second; };
    if (f.setsMap && !f.setsMap->normal.empty())
        set(getAniSize(toAbsUri(f.setsMap->normal), f.normal.value_or("")));
    else if (!f.setsMap && f.sets && !f.sets->empty())
        set(getAniSize(toAbsUri(f.sets), f.normal.value_or("")));
    else if (!f.setsMap && !f.sets && f.normal && !f.normal->empty())
        set(getImageSize(toAbsUri(f.normal)));
    else if (!f.setsMap && !f.sets)
        set({64, 64});
}

void Button3State::finish(BuildContext&) {
    auto& f = fields;
    // An empty `selected` differs from an absent one: it reuses the normal picture and shrinks the
    // button while pressed.
    if (f.selected && f.selected->empty()) {
        f.selected = f.normal;
        if (f.setsMap) f.setsMap->selected = f.setsMap->normal;
        downScale = 0.87;
    }
    // Only an absent `disabled` falls back to normal; an empty one stays empty, and toNode then
    // makes no image for it.
    if (!f.disabled) f.disabled = f.normal;
}

void Button3State::toNode(Selectors& selectors, const std::shared_ptr<host::Agent>& agent) {
    UIBase::toNode(selectors, agent);
    auto& f = fields;
    auto sprite = [&](const std::string& sheet, const std::string& frame) {
        auto s = spriteOf(agent, animationOf(toAbsUri(sheet), 0, 0), frame);
        s->setAnchor(anchorx, anchory);
        return s;
    };
    if (f.setsMap) {
        if (!f.setsMap->normal.empty()) pssNormal = sprite(f.setsMap->normal, f.normal.value_or(""));
        if (!f.setsMap->disabled.empty()) pssDisabled = sprite(f.setsMap->disabled, f.disabled.value_or(""));
        if (!f.setsMap->selected.empty()) pssSelected = sprite(f.setsMap->selected, f.selected.value_or(""));
        // The map is used up here, so later code sees only the presentations made from it.
        f.setsMap.reset();
    } else if (f.sets && !f.sets->empty()) {
        // One sprite serves the three looks; showLook changes its action, so pssSelected and
        // pssDisabled stay unset in this mode.
        single = sprite(*f.sets, f.normal.value_or(""));
        pssNormal = single;
    } else if (!f.sets && f.normal && !f.normal->empty()) {
        auto image = [&](const std::optional<std::string>& path) -> std::shared_ptr<host::Presentation> {
            if (!path || path->empty()) return nullptr;
            auto im = std::make_shared<host::ImageRect>(host::Texture::fromUri(toAbsUri(path)));
            im->setAnchor(anchorx, anchory);
            return im;
        };
        pssNormal = image(f.normal);
        pssSelected = image(f.selected);
        pssDisabled = image(f.disabled);
    }
    node->setPresentation(pssNormal);

    // The touch area follows the anchor, with 0 as the centre: at width 100, anchorx 0 puts the
    // left edge at -50 and anchorx -0.5 puts it at 0.
    shape = ui::RectShape::newWithRect((-anchorx - 0.5) * width, (-anchory - 0.5) * height, width, height);
    auto tn = touchNode();
    tn->withShape(shape);
    // The handlers hold the button weakly, so the touch node does not keep it alive and a late
    // touch does nothing.
    std::weak_ptr<Button3State> weak = std::static_pointer_cast<Button3State>(self());
    tn->catchTap([weak](ui::TouchNode&, const ui::TapInfo& tap) {
        if (auto b = weak.lock()) b->onTap(tap);
    });
    tn->catchTouch();
    if (f.selector) selectors[*f.selector] = evTapped;
    tn->events().evTouchDown.add([weak](ui::TouchNode&, ui::TouchPoint&) {
        if (auto b = weak.lock()) b->setSelected();
    });
    tn->events().evTouchUp.add([weak](ui::TouchNode&, ui::TouchPoint*) {
        if (auto b = weak.lock()) b->setNormal();
    });
    // This comes after the presentations exist because it shows one of them. A record without
    // `enabled` starts disabled.
    plainEnabled(f.enabled.value_or(false));
    uiNode = tn;
}

void Button3State::onTap(const ui::TapInfo& tap) {
    auto keep = self();  // a handler may remove the layout; the widget lives to the end
    if (!enabled) {
        evDisabledTouch->dispatch({});
        playSound("ui_bt_disable");
        return;
    }
    if (name != "bt_touch") playSound("ui_bt_normal");
    // Listeners get the node handle (nil without a node), the tap record and the button, in that
    // order.
    Values args{node ? Value(std::make_shared<NodeHandle>(node)) : Value(), tapRecord(tap),
                Value(std::static_pointer_cast<Opaque>(keep))};
    evTapped->dispatch(args);
}

void Button3State::showLook(Look look) {
    if (!node) return;
    if (single) {
        const auto& f = fields;
        const auto& frame = look == Look::normal     ? f.normal
                            : look == Look::selected ? f.selected
                                                     : f.disabled;
        single->changeAction(frame.value_or(""));
        node->setPresentation(single);
        return;
    }
    node->setPresentation(look == Look::normal     ? pssNormal
                          : look == Look::selected ? pssSelected
                                                   : pssDisabled);
}

void Button3State::plainNormal() {
    if (!enabled || !node) return;
    showLook(Look::normal);
    // Scale is written only when shrinking is in use, so another button's node keeps whatever
    // scale it was given.
    if (downScale) node->setScale(scalex, scaley);
}

void Button3State::plainSelected() {
    if (!enabled || !node) return;
    showLook(Look::selected);
    if (downScale) node->setScale(scalex * *downScale, scaley * *downScale);
}

// Unlike the other two looks this has no enabled check, since plainEnabled and setEnabled clear
// the flag before calling it.
void Button3State::plainDisabledLook() {
    showLook(Look::disabled);
    if (node && fields.color_disabled && !fields.color_disabled->empty()) {
        const auto& c = *fields.color_disabled;
        if (specialButton) {
            node->setBrightness(static_cast<float>(c[0]));
        } else {
            // Starting from the current mask keeps its alpha. Missing channels repeat the first:
            // {0.4, 0.6} gives 0.4, 0.6, 0.4.
            host::Color m = node->maskColor();
            m.r = static_cast<float>(c[0]);
            m.g = static_cast<float>(c.size() > 1 ? c[1] : c[0]);
            m.b = static_cast<float>(c.size() > 2 ? c[2] : c[0]);
            node->setMaskColor(m);
        }
    }
    if (node && downScale) node->setScale(scalex, scaley);
}

void Button3State::plainEnabled(bool flag) {
    // The flag must be set before setNormal, which changes nothing while the button is disabled.
    enabled = flag;
    if (flag) {
        showLook(Look::normal);
        if (node && fields.color_disabled) node->setBrightness(1);
        setNormal();
    } else {
        plainDisabledLook();
    }
}

// The partner is the widget whose symbol name equals this button's selector; if the table, entry
// or node is gone, nothing happens.
void Button3State::selectorBrightness(float v) {
    auto symbols = symbolTable.lock();
    if (!symbols || !fields.selector) return;
    auto it = symbols->find(*fields.selector);
    if (it != symbols->end() && it->second && it->second->node) it->second->node->setBrightness(v);
}

void Button3State::setNormal() {
    if (removedCall("setNormal")) return;
    plainNormal();
    if (specialButton && enabled) selectorBrightness(1);
}

void Button3State::setSelected() {
    if (removedCall("setSelected")) return;
    plainSelected();
    if (specialButton && enabled) selectorBrightness(0.3f);
}

void Button3State::setEnabled(bool flag) {
    if (removedCall("setEnabled")) return;
    // An ordinary button keeps its touch node on, so disabled taps still reach onTap and raise
    // evDisabledTouch. A special one switches the touch node too.
    if (!specialButton) return plainEnabled(flag);
    enabled = flag;
    auto tn = uiNode.lock();
    if (flag) {
        if (tn) tn->enable();
        setNormal();
    } else {
        if (tn) tn->disable();
        setDisabled();
    }
}

void Button3State::setDisabled() {
    if (removedCall("setDisabled")) return;
    plainDisabledLook();
    // The partner dims only when both names match. With `selected` empty and `disabled` absent,
    // finish makes both equal to normal, so it dims.
    if (specialButton && fields.disabled == fields.selected) selectorBrightness(0.3f);
}

void Button3State::remove() {
    pssNormal.reset();
    pssSelected.reset();
    pssDisabled.reset();
    single.reset();
    UIBase::remove();
}

void Special(CCB&, const std::shared_ptr<Symbols>& symbols, Selectors&) {
    if (!symbols) return;
    for (auto& [key, widget] : *symbols) {
        auto* button = dynamic_cast<Button3State*>(widget.get());
        if (!button || !button->fields.selector) continue;
        // The mark may stand anywhere in the selector, not just at its start. The table is kept
        // weakly because it owns the buttons.
        if (button->fields.selector->find("btt_") == std::string::npos) continue;
        button->specialButton = true;
        button->symbolTable = symbols;
    }
}

}  // namespace velm::gameui3
