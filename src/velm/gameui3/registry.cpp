// The compiled-in widget types and the construction of child records.
#include "velm/gameui3/bars.h"
#include "velm/gameui3/ccb.h"
#include "velm/gameui3/group.h"
#include "velm/gameui3/lists.h"
#include "velm/gameui3/widgets.h"

namespace velm::gameui3 {

namespace {
template <class W>
WidgetRegistry::Factory make() {
    return [] { return std::make_shared<W>(); };
}
}  // namespace

void registerWidgetTypes(WidgetRegistry& r) {
    r.add("gameui3.CCB", make<CCB>());
    r.add("gameui3.Node", make<Node>());
    r.add("gameui3.Layer", make<Layer>());
    r.add("gameui3.Image", make<Image>());
    r.add("gameui3.Sprite", make<Sprite>());
    r.add("gameui3.Scale9Sprite", make<Scale9Sprite>());
    r.add("gameui3.Label", make<Label>());
    r.add("gameui3.Lable", make<Lable>());
    r.add("gameui3.Button3State", make<Button3State>());
    r.add("gameui3.ButtonSwitch", make<ButtonSwitch>());
    r.add("gameui3.Group", make<Group>());
    r.add("gameui3.PopupLayer", make<PopupLayer>());
    r.add("gameui3.ParticleEmitter", make<ParticleEmitter>());
    r.add("gameui3.ListView", make<ListView>());
    r.add("gameui3.ScrollView", make<ScrollView>());
    r.add("gameui3.ScrollBar", make<ScrollBar>());
    r.add("gameui3.BarView", make<BarView>());
    r.add("gameui3.ScreenMask", make<ScreenMask>());
    // The bar view's own records name it so.
    r.alias("ui.BarView", "gameui3.BarView");
    r.alias("CCBRoot", "gameui3.Node");
    r.alias("gameui3.MenuNode", "gameui3.Node");
    // First-generation documents keep the editor's gradient layer class as the widget type; it
    // builds as a layer without colour, as that reader's plain layer does.
    r.alias("CCLayerGradient", "gameui3.Layer");
}

WidgetPtr createNode(std::variant<WidgetPtr, FatherRecordPtr> father, const NodeRecord& record,
                     BuildContext& ctx, LayoutRecordPtr owner) {
    WidgetPtr widget = widgetTypes().make(record.type);
    if (auto ccb = std::dynamic_pointer_cast<CCB>(widget); ccb && record.uri && !record.uri->empty()) {
        auto* w = std::get_if<WidgetPtr>(&father);
        if (!w) throw Error("gameui3: a nested document needs a father widget");
        ccb->initNested(*w, record, ctx);
        return widget;
    }
    widget->initWithData(std::move(father), record, ctx, std::move(owner));
    return widget;
}

}  // namespace velm::gameui3
