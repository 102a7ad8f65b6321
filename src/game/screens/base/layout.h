// The screens' way to build a layout document: one replaceable builder, so screens never name the toolkit.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "game/services/helpers.h"
#include "host/agent.h"
#include "host/scene.h"
#include "velm/gameui3/widget.h"
#include "velm/gfx/action.h"

namespace game {

/// A built layout as a screen keeps it: the root, the stage made for it (only when it was built
/// without a father), the named nodes, the named widgets (when the toolkit built it) and the
/// selector dispatchers.
struct ScreenLayout {
    std::shared_ptr<velm::LayoutRoot> ccb;
    std::shared_ptr<host::Stage2D> stage;
    std::shared_ptr<velm::KeyframeTargets> symbols = std::make_shared<velm::KeyframeTargets>();
    std::shared_ptr<velm::gameui3::Symbols> widgets;
    std::shared_ptr<Selectors> selectors = std::make_shared<Selectors>();
};

/// Builds the document `uri` with its touch nodes on `agent`, under `father`, or on a new stage
/// on top of every stage (reported in `stage`) when `father` is empty.
using ScreenLayoutBuilder = std::function<ScreenLayout(const velm::LayoutRequest&)>;
/// Installs the builder (the layout toolkit's, or a test's); returns the previous one.
ScreenLayoutBuilder setScreenLayoutBuilder(ScreenLayoutBuilder builder);

/// `newCCB` as the screens use it. Raises velm::Error "No layout builder for " + uri when none
/// is installed. A layout that holds a veil over the screen covers what lies under it
/// (`coverBelow`).
ScreenLayout newCCB(const std::shared_ptr<host::Agent>& agent, std::shared_ptr<host::Node> father,
                    const std::string& uri);

/// True when the node or one under it draws a veil over the whole screen.
bool hasScreenVeil(const host::Node& node);
/// Makes the layout root `root` take every touch inside the window that none of its widgets
/// takes, so that nothing drawn under the layout sees it.
void coverBelow(const std::shared_ptr<host::Agent>& agent, const std::shared_ptr<host::Node>& root);

/// The named node of a layout; a missing one raises velm::Error naming the symbol.
std::shared_ptr<host::Node> symbolNode(const velm::KeyframeTargets& symbols, const std::string& name);

}  // namespace game
