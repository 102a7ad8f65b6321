// Typed access to the widgets of a screen's toolkit layout: the screens' way to fill labels,
// enable buttons and reach the layout's root.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "game/screens/base/layout.h"
#include "velm/gameui3/ccb.h"
#include "velm/gameui3/widgets.h"
#include "velm/runtime/value.h"

namespace game {

/// The widget of that name and class in a toolkit layout; raises velm::Error naming the symbol
/// when the layout lacks it or it is of another class.
template <class W = velm::gameui3::UIBase>
std::shared_ptr<W> widgetOf(const ScreenLayout& layout, const std::string& name) {
    if (layout.widgets)
        if (auto it = layout.widgets->find(name); it != layout.widgets->end())
            if (auto w = std::dynamic_pointer_cast<W>(it->second)) return w;
    throw velm::Error("Layout has no widget " + name + " of the kind its screen uses");
}

/// Whether a toolkit layout has a widget of that name.
bool hasWidget(const ScreenLayout& layout, const std::string& name);

/// The root widget of a toolkit layout (the document's `CCB`); raises velm::Error for a layout
/// that the toolkit did not build.
std::shared_ptr<velm::gameui3::CCB> rootWidget(const ScreenLayout& layout);

/// Shows a whole number, or a text, on the label of that name.
void setLabel(const ScreenLayout& layout, const std::string& name, long long value);
void setLabel(const ScreenLayout& layout, const std::string& name, std::string_view text);

/// A button's enabled state; a disabled button draws its disabled look and lets touches pass.
void setButtonEnabled(const ScreenLayout& layout, const std::string& name, bool enabled);

/// Turns the touch input of a widget's node (and its subtree) off or on, leaving it drawn.
void setTouchable(velm::gameui3::UIBase& widget, bool touchable);

/// Labels refreshed on every frame: each text is laid out again only when it changed.
class CachedLabels {
public:
    void set(const ScreenLayout& layout, const std::string& name, std::string_view text);
    void set(const ScreenLayout& layout, const std::string& name, long long value) {
        set(layout, name, std::to_string(value));
    }
    /// Forgets what was shown (after the labels were written some other way).
    void clear() { shown_.clear(); }

private:
    std::map<std::string, std::string> shown_;
};

/// A number written with at least three digits ("007" for 7), as level numbers are shown.
std::string threeDigits(int n);

}  // namespace game
