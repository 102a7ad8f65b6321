// The screen base: locks, the back key, layout loading and the child dialog protocol.
#include "game/screens/base/ui.h"

#include <utility>

#include "host/guard.h"
#include "velm/gfx/effect_tables.h"
#include "velm/runtime/async.h"
#include "velm/runtime/display_ex.h"
#include "velm/ui/touch.h"

namespace game {

// Turns the steps into tasks for the series, numbered from 1 for the error report. Each `next`
// keeps its own copy of the series callback, so a step may call it long after it has returned.
void runSteps(std::vector<Step> steps, std::function<void()> done) {
    std::vector<velm::async::Task> tasks;
    int n = 0;
    for (auto& step : steps)
        tasks.push_back([step = std::move(step), n = ++n](velm::async::Callback cb) {
            // Caught here, a raising step stops only its own sequence: its continuation is never
            // called, so the series goes no further, and the frame that ran it goes on.
            host::runGuarded("enter step " + std::to_string(n),
                             [&] { step([cb] { cb(velm::Value(), velm::Value()); }); });
        });
    velm::async::series(std::move(tasks), [done = std::move(done)](const velm::Value&, const velm::Values&) {
        if (done) done();
    });
}

void unlockOpener(const ScreenArgs& args, const UnlockResult& result) {
    // The two are alternatives: with both set only `unlock` runs, so the opener is not released
    // twice.
    if (args.unlock)
        args.unlock(result);
    else if (args.unlockCCB)
        args.unlockCCB(result);
}

void UI::lockCCB() {
    if (layout.stage) velm::display::lock(layout.stage);
}

void UI::unlockCCB() {
    if (layout.stage) velm::display::unlock(layout.stage);
}

// Needs `rtAgent` set and the screen already owned by a shared_ptr. Screen and agent then hold
// each other until the agent's removal breaks the cycle.
void UI::bindToAgent() {
    // The listener holds the screen; the agent clears its destroy listeners once they ran.
    rtAgent->onDestroy.add([self = shared_from_this()] {});
}

void UI::openUnder(const std::shared_ptr<host::Agent>& opener) {
    rtAgent = opener->createChild();
    bindToAgent();
}

void UI::openUnder(const std::shared_ptr<host::Agent>& opener,
                   std::function<void(const UnlockResult&)> unlock) {
    // A fresh ScreenArgs replaces whatever `args` held before, so other fields have to be set
    // after this call.
    args = std::make_shared<ScreenArgs>();
    args->unlock = std::move(unlock);
    openUnder(opener);
}

void UI::openUnder(const std::shared_ptr<host::Agent>& opener, std::function<void()> unlock) {
    openUnder(opener, [unlock = std::move(unlock)](const UnlockResult&) {
        if (unlock) unlock();
    });
}

void UI::setBackspace(std::function<void()> fn) {
    // Kept in the member so that lockDialog can withdraw this very handler and unlockDialog can
    // register it again. The member hides the function of the same name, hence the qualified
    // game::backspace().
    backspace = makeBackHandler(std::move(fn));
    game::backspace().registerHandler(backspace);
}

void UI::loadCCB(const std::string& name, std::shared_ptr<host::Node> father,
                 std::function<void()> callback) {
    loadCCBUri("res://ani/ccb/" + name + ".ccb", std::move(father), std::move(callback));
}

void UI::loadCCBUri(const std::string& uri, std::shared_ptr<host::Node> father,
                    std::function<void()> callback) {
    // `layout` is filled before this returns; only the callback waits for a frame. enterPanel
    // relies on that when it runs `loaded` straight after the call.
    layout = newCCB(rtAgent, std::move(father), uri);
    if (callback) rtAgent->setTimeout(std::move(callback));
}

std::shared_ptr<velm::Action> UI::playAction(const std::string& table, const std::string& section,
                                             std::function<void()> callback) {
    velm::Value t = velm::loadEffectTable(table);
    velm::setSymbols(t, layout.symbols);
    auto action = velm::Action::create(rtAgent, nullptr, t);
    if (callback)
        action->playAction(section, std::move(callback));
    else
        action->playAction(section);
    return action;
}

void UI::lockDialog() {
    if (layout.ccb)
        if (auto touch = velm::ui::gesture().touchNodeOf(layout.ccb->node().get())) touch->disable();
    if (backspace) game::backspace().remove(backspace);
}

void UI::unlockDialog() {
    if (layout.ccb)
        if (auto touch = velm::ui::gesture().touchNodeOf(layout.ccb->node().get())) touch->enable();
    if (backspace) game::backspace().registerHandler(backspace);
}

std::shared_ptr<ScreenArgs> UI::childArgs(std::function<void(const UnlockResult&)> after) {
    auto a = std::make_shared<ScreenArgs>();
    a->rtAgent = rtAgent;
    std::weak_ptr<UI> weak = weak_from_this();
    // The child may outlive its opener, so the opener is held weakly, and one that is gone or
    // closed gets neither the unlock nor `after`.
    a->unlock = [weak, after = std::move(after)](const UnlockResult& result) {
        auto opener = weak.lock();
        if (!opener || opener->isClosed()) return;
        opener->unlockCCB();
        if (after) after(result);
    };
    return a;
}

void UI::exitDialog(const UnlockResult& result) {
    if (closed_) return;
    // Set before the opener's unlock runs, so an exit called again from inside it returns at once.
    closed_ = true;
    // Removing the agent drops the reference bindToAgent put there, which may be the last one;
    // this copy keeps the object alive to the end of the call.
    auto keep = shared_from_this();
    // Cleared before the unlock, because a back handler that the opener registers during its
    // unlock must stay.
    game::backspace().clear();
    if (args) unlockOpener(*args, result);
    if (layout.ccb) layout.ccb->remove();
    if (layout.stage) velm::display::removeStage(layout.stage.get());
    if (rtAgent) rtAgent->remove();
}

void UI::exitAfterDispatch(const UnlockResult& result, bool removeAgent, bool clearBackKeys) {
    if (closed_) return;
    closed_ = true;
    auto keep = shared_from_this();
    if (clearBackKeys) game::backspace().clear();
    if (layout.ccb) {
        auto root = layout.ccb->node();
        if (auto touch = velm::ui::gesture().touchNodeOf(root.get())) touch->disable();
        root->setVisible(false);
    }
    if (args) unlockOpener(*args, result);
    std::shared_ptr<host::Agent> agent = removeAgent ? rtAgent : nullptr;
    // The timer sits on the root agent, so it does not hang on this screen's own agent, and `keep`
    // holds the screen and its layout until the removal has run.
    host::rootAgent()->setTimeout([keep, agent] {
        if (keep->layout.ccb) keep->layout.ccb->remove();
        if (keep->layout.stage) velm::display::removeStage(keep->layout.stage.get());
        if (agent) agent->remove();
    });
}

}  // namespace game
