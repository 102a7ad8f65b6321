// The loading scene "ui.loading": a progress bar over the preloader, then the intro or the main screen.
#include <memory>
#include <optional>

#include "game/screens/base/layout.h"
#include "game/screens/screens.h"
#include "game/services/debugcfg.h"
#include "game/services/helpers.h"
#include "game/services/record/record.h"
#include "game/services/rescache.h"
#include "velm/gfx/primitives/progress_bar.h"
#include "velm/runtime/content_ex.h"
#include "velm/runtime/director.h"

namespace game {

namespace {

/// What the scene keeps while it runs (view state).
struct Loading {
    ScreenLayout layout;
    std::shared_ptr<velm::gfx::ProgressBar> bar;
};

void leaveLoading() {
    if (record().isGuideCompleted(1))
        directorLoadWithCloud("ui.mode_main");
    else
        velm::director().load("ui.guide_showing", {velm::makeTable({{"page", 1}})});
}

}  // namespace

velm::Value loadingScene(const std::shared_ptr<host::Agent>& agent, const velm::Values&) {
    if (debugcfg().noLoading) {
        directorLoadWithCloud("ui.mode_main");
        return {};
    }
    auto scene = std::make_shared<Loading>();
    scene->layout = newCCB(agent, nullptr, kLoadingLayout);
    auto holder = symbolNode(*scene->layout.symbols, "img_loading");
    holder->setVisible(true);
    auto layer = symbolNode(*scene->layout.symbols, "layer_loading");
    velm::content::fitScale(layer.get());
    velm::content::fitPosition(layer.get());
    scene->bar = velm::gfx::ProgressBar::newWithTexture(kLoadingBar, std::nullopt, 0, 1, kLoadingBarWidth,
                                                        kLoadingBarHeight);
    holder->newNode()->newPresentationNode(scene->bar);
    scene->bar->setLength(kLoadingBarLength);
    agent->onDestroy.add([scene] {});

    // Parts of the preload run on agents other than the scene's (the layout stage on the root
    // agent), so a report may come after the scene ended; it must not reach the scene then.
    std::weak_ptr<host::Agent> weakAgent = agent;
    std::weak_ptr<Loading> weakScene = scene;
    rescache().startLoad(
        [weakAgent, weakScene](std::optional<double> percent) {
            auto a = weakAgent.lock();
            auto s = weakScene.lock();
            if (!a || a->isRemoved() || !s) return;
            if (percent)
                s->bar->setValue(*percent);
            else
                leaveLoading();
        },
        agent);
    return {};
}

}  // namespace game
