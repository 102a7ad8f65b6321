// The screens' layout builder seam.
#include "game/screens/base/layout.h"

#include <utility>

#include "game/services/context.h"
#include "velm/runtime/value.h"

namespace game {

namespace {
// The screens' layout builder, in the game context.
struct LayoutBuilderSlot {
    ScreenLayoutBuilder builder;
};
ScreenLayoutBuilder& builder() { return context().states.get<LayoutBuilderSlot>().builder; }
}  // namespace

ScreenLayoutBuilder setScreenLayoutBuilder(ScreenLayoutBuilder b) {
    return std::exchange(builder(), std::move(b));
}

ScreenLayout newCCB(const std::shared_ptr<host::Agent>& agent, std::shared_ptr<host::Node> father,
                    const std::string& uri) {
    auto& b = builder();
    if (!b) throw velm::Error("No layout builder for " + uri);
    ScreenLayout layout = b(velm::LayoutRequest{agent, std::move(father), uri});
    if (!layout.symbols) layout.symbols = std::make_shared<velm::KeyframeTargets>();
    if (!layout.selectors) layout.selectors = std::make_shared<Selectors>();
    return layout;
}

std::shared_ptr<host::Node> symbolNode(const velm::KeyframeTargets& symbols, const std::string& name) {
    auto it = symbols.find(name);
    if (it == symbols.end() || !it->second.node) throw velm::Error("Layout has no symbol " + name);
    return it->second.node;
}

}  // namespace game
