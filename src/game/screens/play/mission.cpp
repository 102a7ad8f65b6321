// The mission pop-up.
#include "game/screens/play/mission.h"

#include "game/screens/base/screen_widgets.h"
#include "game/screens/play/hud.h"
#include "velm/gameui3/widgets.h"
#include "velm/gfx/effect_tables.h"

namespace game {

namespace {
constexpr int kRows = 3;
}  // namespace

std::shared_ptr<Mission> Mission::create(Args args) {
    auto m = std::make_shared<Mission>();
    m->openUnder(args.rtAgent);
    m->args_ = std::move(args);
    m->registerEvent<Mission>(m->evs, {{"enter", [](Mission& p, const velm::Values&) { p.enter(); }}});
    return m;
}

void Mission::enter() {
    // The table names its layout; the pop-up builds it itself inside the given stage (to fill its
    // labels through the toolkit's widgets) and hands the player its symbols.
    velm::Value table = velm::loadEffectTable(kMissionTable);
    const std::string uri = table["ccb"].stringOr("res://ani/ccb/mode_taskgoal.ccb");
    table.set("ccb", velm::Value());
    layout = newCCB(rtAgent, args_.fatherStage ? args_.fatherStage->root() : nullptr, uri);
    velm::setSymbols(table, layout.symbols);
    mode_action = velm::Action::create(rtAgent, nullptr, table);
    for (int i = 1; i <= kRows; ++i) widgetOf(layout, "layer_total_" + std::to_string(i))->hide();
    for (std::size_t i = 0; i < args_.missiondata.size() && i < kRows; ++i) {
        const auto& [counter, count] = args_.missiondata[i];
        const std::string row = std::to_string(i + 1);
        widgetOf(layout, "layer_total_" + row)->show();
        if (auto img = widgetOf<velm::gameui3::Sprite>(layout, "img_total_" + row); img->sprite)
            img->sprite->changeAction(hud::targetFrame(counter));
        setLabel(layout, "fnt_num_" + row, "x" + std::to_string(count));
    }
    auto close = [](Mission& p, const velm::Values&) { p.exit(); };
    registerEvent<Mission>(*layout.selectors, {{"btt_exit", close}, {"btt_touch", close}});
    std::weak_ptr<Mission> weak = std::static_pointer_cast<Mission>(shared_from_this());
    mode_action->playAction("fin", [weak] {
        if (auto p = weak.lock()) p->exit();
    });
}

void Mission::exit() {
    if (isClosed()) return;
    markClosed();
    auto keep = shared_from_this();
    if (layout.ccb) layout.ccb->node()->setVisible(false);
    if (args_.unlock) args_.unlock();
    // Removed after the dispatch that closes it (the player's own callback among them).
    host::rootAgent()->setTimeout([keep] {
        auto& m = static_cast<Mission&>(*keep);
        if (m.mode_action) m.mode_action->remove();
        if (m.layout.ccb) m.layout.ccb->remove();
        m.rtAgent->remove();
    });
}

}  // namespace game
