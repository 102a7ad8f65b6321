// A screen layout published to the tutorial runner, its buttons tapped through their `evTapped`.
#include "game/screens/base/guide_symbols.h"

#include "velm/gameui3/widgets.h"

namespace game {

GuideTaps widgetTaps(std::weak_ptr<velm::gameui3::Symbols> widgets) {
    // The returned function looks the button up at each registration and holds the widget table
    // weakly, so the runner does not keep a closed layout alive. A layout that is gone, an unknown
    // symbol and a widget that is no button all give an empty remover.
    return [widgets](const std::string& symbol, const velm::KeyframeTarget&,
                     std::function<void()> onTap) -> std::function<void()> {
        auto table = widgets.lock();
        if (!table) return {};
        auto it = table->find(symbol);
        if (it == table->end()) return {};
        auto button = std::dynamic_pointer_cast<velm::gameui3::Button3State>(it->second);
        if (!button || !button->evTapped) return {};
        std::weak_ptr<velm::Dispatcher> tapped = button->evTapped;
        host::ListenerId id = button->evTapped->add([onTap](const velm::Values&) { onTap(); });
        // The remover may outlive the button: a dispatcher that no longer exists is simply
        // skipped.
        return [tapped, id] {
            if (auto t = tapped.lock()) t->remove(id);
        };
    };
}

void registerGuideSymbols(const std::shared_ptr<host::Agent>& agent, const std::string& name,
                          const ScreenLayout& layout) {
    guideManager().registerSymbols(agent, name, layout.symbols,
                                   layout.widgets ? widgetTaps(layout.widgets) : GuideTaps{});
}

}  // namespace game
