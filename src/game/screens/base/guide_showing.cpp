// The intro scene "ui.guide_showing": the story pages, one scene load per page, then the main screen.
#include <memory>
#include <string>

#include "game/screens/base/layout.h"
#include "game/screens/base/ui.h"
#include "game/screens/screens.h"
#include "game/services/checked_int.h"
#include "game/services/helpers.h"
#include "velm/gfx/effect_tables.h"
#include "velm/runtime/content_ex.h"
#include "velm/runtime/director.h"
#include "velm/runtime/display_ex.h"

namespace game {

namespace {

/// Seconds between the end of a page and the next page.
constexpr double kPagePause = 0.5;
/// The pages' pictures are drawn at 3/5 of their size on the screen.
constexpr double kPageScale = 5.0 / 3;
/// Behind the pages and behind the clouds that close after the last one: the sky's colour.
constexpr host::Color kSkyColour{0.49f, 0.78f, 1.0f, 1};

/// `GuideShow`: one intro page; it takes no input and has no back-key handler.
class GuideShow final : public UI {
public:
    int page = 1;
    std::shared_ptr<velm::Action> action;
};

}  // namespace

velm::Value guideShowingScene(const std::shared_ptr<host::Agent>& agent, const velm::Values& args) {
    velm::display::newBgColorStage(kSkyColour);
    auto stage = velm::display::newStage2D();
    auto node = stage->newNode();
    velm::content::fitPosition(node.get());
    velm::content::fitScale(node.get());

    velm::Value page = args.empty() ? velm::Value() : args[0]["page"];
    if (!page.isNumber()) throw velm::Error("ui.guide_showing needs a page number");
    auto screen = std::make_shared<GuideShow>();
    screen->rtAgent = agent;
    screen->page = checkedInt(page.asNumber());
    screen->bindToAgent();
    if (screen->page > kGuidePages) {
        directorLoadWithCloud("ui.mode_main");
        return {};
    }

    velm::Value table = velm::loadEffectTable("showing.page_" + std::to_string(screen->page));
    screen->action = velm::Action::create(agent, node, table, [](const velm::LayoutBuild& build) {
        symbolNode(*build.symbols, "layer_for_move")->setScale(kPageScale);
    });
    std::weak_ptr<GuideShow> weak = screen;
    screen->action->playAction("action", [weak] {
        auto s = weak.lock();
        if (!s) return;
        const int next = s->page + 1;
        s->rtAgent->setTimeout(
            [next] {
                velm::director().load("ui.guide_showing", {velm::makeTable({{"page", next}})});
            },
            kPagePause);
    });
    return {};
}

}  // namespace game
