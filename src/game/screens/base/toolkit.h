// The layout toolkit behind the screens' and the keyframe player's layout seams.
#pragma once

#include <memory>

#include "game/screens/base/layout.h"
#include "velm/gameui3/gameui3.h"

namespace game {

/// The toolkit's root of a built layout, as the seams hand it out; removing it also takes the
/// stage made for it off the render list.
class ToolkitLayout final : public velm::LayoutRoot {
public:
    explicit ToolkitLayout(std::shared_ptr<velm::gameui3::CCB> ccb) : ccb_(std::move(ccb)) {}
    std::shared_ptr<host::Node> node() const override { return ccb_->node; }
    void remove() override;
    const std::shared_ptr<velm::gameui3::CCB>& ccb() const { return ccb_; }

private:
    std::shared_ptr<velm::gameui3::CCB> ccb_;
};

/// A toolkit build as the screens keep it: the named widgets become node symbols too.
ScreenLayout screenLayoutOf(const velm::gameui3::LayoutResult& built);

/// `newCCB` of the toolkit for a layout request (a father node is given to it as a father
/// record): the named widgets become node symbols too.
ScreenLayout buildWithToolkit(const velm::LayoutRequest& request);

/// `newCCB` of the toolkit inside a widget of another layout: the document's root is laid out
/// against the widget's box, as the map lays its level buttons out in its level layer.
ScreenLayout newCCBInWidget(const std::shared_ptr<host::Agent>& agent, velm::gameui3::WidgetPtr father,
                            const std::string& uri);

/// Installs the toolkit as the builder of screens and of the effect tables that name a layout.
void installLayoutToolkit();

}  // namespace game
