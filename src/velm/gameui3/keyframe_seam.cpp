// The keyframe player's layout builder: effect tables that name a layout document get it built
// by `newCCB`.
#include "velm/gameui3/gameui3.h"
#include "velm/gfx/action.h"

namespace velm::gameui3 {

namespace {

// Connects the widget toolkit to the keyframe player. installLayoutBuilder registers
// buildForPlayer, which passes a request on to newCCB and repacks the result as a root handle, a
// table of animation targets and the selectors. Root shares ownership of the built CCB, so the
// tree stays alive as long as the player holds the handle.
class Root final : public LayoutRoot {
public:
    explicit Root(std::shared_ptr<CCB> ccb) : ccb_(std::move(ccb)) {}
    std::shared_ptr<host::Node> node() const override { return ccb_->node; }
    void remove() override { ccb_->remove(); }

private:
    std::shared_ptr<CCB> ccb_;
};

LayoutBuild buildForPlayer(const LayoutRequest& request) {
    LayoutFather father;
    // newCCB takes a LayoutFather, so a bare node is wrapped in a FatherRecord first.
    if (request.father) {
        auto record = std::make_shared<FatherRecord>();
        record->node = request.father;
        father = record;
    }
    LayoutResult r = newCCB(request.agent, father, request.uri);
    LayoutBuild out;
    out.ccb = std::make_shared<Root>(r.ccb);
    out.symbols = std::make_shared<KeyframeTargets>();
    // Symbols with a null widget are left out, because each target is read through the widget's
    // node.
    for (const auto& [name, widget] : *r.symbols)
        if (widget) (*out.symbols)[name] = KeyframeTarget{widget->node};
    out.selectors = r.selectors;
    return out;
}

}  // namespace

void installLayoutBuilder() { setLayoutBuilder(buildForPlayer); }

}  // namespace velm::gameui3
