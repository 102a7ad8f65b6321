// Typed widget access for the screens.
#include "game/screens/base/screen_widgets.h"

#include <cstdio>

#include "game/screens/base/toolkit.h"
#include "velm/ui/touch.h"

namespace game {

bool hasWidget(const ScreenLayout& layout, const std::string& name) {
    // The count comes first because `at` would throw on a missing name; an entry that holds null
    // counts as absent.
    return layout.widgets && layout.widgets->count(name) && layout.widgets->at(name);
}

std::shared_ptr<velm::gameui3::CCB> rootWidget(const ScreenLayout& layout) {
    // The cast also gives null for an empty `ccb`, so a default-made layout ends in the same
    // error.
    if (auto t = std::dynamic_pointer_cast<ToolkitLayout>(layout.ccb)) return t->ccb();
    throw velm::Error("Layout was not built by the layout toolkit");
}

void setLabel(const ScreenLayout& layout, const std::string& name, long long value) {
    widgetOf<velm::gameui3::Label>(layout, name)->setText(velm::Value(std::to_string(value)));
}

void setLabel(const ScreenLayout& layout, const std::string& name, std::string_view text) {
    widgetOf<velm::gameui3::Label>(layout, name)->setText(velm::Value(std::string(text)));
}

void setButtonEnabled(const ScreenLayout& layout, const std::string& name, bool enabled) {
    widgetOf<velm::gameui3::Button3State>(layout, name)->setEnabled(enabled);
}

void setTouchable(velm::gameui3::UIBase& widget, bool touchable) {
    std::shared_ptr<velm::ui::TouchNode> touch;
    // A button's touch node is reached through its `uiNode`, other widgets' through `touchNode()`;
    // a widget with neither is left as it is.
    if (auto* button = dynamic_cast<velm::gameui3::Button3State*>(&widget))
        touch = button->uiNode.lock();
    else
        touch = widget.touchNode();
    if (!touch) return;
    if (touchable)
        touch->enable();
    else
        touch->disable();
}

void CachedLabels::set(const ScreenLayout& layout, const std::string& name, std::string_view text) {
    // A new name reaches the label even when its text is empty, which the comparison alone would
    // take for unchanged. Texts are kept by name only, so one cache should serve one layout until
    // `clear`.
    auto [it, fresh] = shown_.try_emplace(name, text);
    if (!fresh && it->second == text) return;
    it->second = text;
    setLabel(layout, name, text);
}

std::string threeDigits(int n) {
    char text[16];
    // The width is a minimum: 42 gives "042" and 1234 stays "1234".
    std::snprintf(text, sizeof text, "%03d", n);
    return text;
}

}  // namespace game
