// The developer scene "test": the skill panel's layout on magenta, printing its touch button.
#include "game/app/startup.h"
#include "host/console.h"
#include "velm/gameui3/gameui3.h"
#include "velm/runtime/director.h"
#include "velm/runtime/display_ex.h"

namespace game {

namespace {

velm::Value testScene(const std::shared_ptr<host::Agent>&, const velm::Values&) {
    velm::display::newBgColorStage({1, 0, 1, 1});
    // The scene works on an agent of its own, as the logo does.
    auto agent = host::rootAgent()->createChild();
    auto stage = velm::display::newStage2D();
    auto node = stage->newNode();
    node->setPosition(360, 640);
    auto father = std::make_shared<velm::gameui3::FatherRecord>();
    father->node = node;
    auto layout = velm::gameui3::newCCB(agent, father, "res://ani/ccb/mode_skillinfo.ccb");
    auto& selector = (*layout.selectors)["bt_touch"];
    if (!selector) selector = std::make_shared<host::Signal<const velm::Values&>>();
    selector->add([](const velm::Values&) { host::print("-=="); });
    // The widgets live as long as the agent; their touch nodes hold them only weakly.
    agent->onDestroy.add([layout] {});
    return {};
}

}  // namespace

void registerTestScene() { velm::scenes().add("test", testScene); }

}  // namespace game
