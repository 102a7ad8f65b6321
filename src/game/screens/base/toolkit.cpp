// The layout toolkit behind the layout seams.
#include "game/screens/base/toolkit.h"

#include "velm/runtime/display_ex.h"

namespace game {

void ToolkitLayout::remove() {
    // The stage is held here before the layout is removed, so it is still at hand to be taken off
    // the list afterwards. A layout built under a father has none.
    auto stage = ccb_->stage;
    ccb_->remove();
    if (stage) velm::display::removeStage(stage.get());
}

ScreenLayout buildWithToolkit(const velm::LayoutRequest& request) {
    // Stays empty when the request names no father, which asks the toolkit for a stage of its own.
    velm::gameui3::LayoutFather father;
    if (request.father) {
        auto record = std::make_shared<velm::gameui3::FatherRecord>();
        record->node = request.father;
        father = record;
    }
    return screenLayoutOf(velm::gameui3::newCCB(request.agent, father, request.uri));
}

ScreenLayout screenLayoutOf(const velm::gameui3::LayoutResult& built) {
    ScreenLayout layout;
    layout.ccb = std::make_shared<ToolkitLayout>(built.ccb);
    layout.stage = built.ccb->stage;
    layout.widgets = built.symbols;
    layout.selectors = built.selectors;
    // Null widgets are left out, so `symbolNode` reports them as missing.
    for (const auto& [name, widget] : *built.symbols)
        if (widget) (*layout.symbols)[name] = velm::KeyframeTarget{widget->node};
    return layout;
}

ScreenLayout newCCBInWidget(const std::shared_ptr<host::Agent>& agent, velm::gameui3::WidgetPtr father,
                            const std::string& uri) {
    // The widget itself is the father here, with no record around a bare node.
    return screenLayoutOf(velm::gameui3::newCCB(agent, std::move(father), uri));
}

void installLayoutToolkit() {
    // Two separate seams are filled: the screens' `newCCB` and the one used by effect tables.
    setScreenLayoutBuilder(buildWithToolkit);
    velm::gameui3::installLayoutBuilder();
}

}  // namespace game
