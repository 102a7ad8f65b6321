// The pause dialogs.
#include "game/screens/play/pause.h"

#include "game/screens/base/screen_widgets.h"
#include "game/screens/map/ready1.h"
#include "game/screens/map/setting.h"
#include "game/screens/play/item_game.h"
#include "game/services/helpers.h"
#include "velm/gfx/effect_tables.h"
#include "velm/runtime/director.h"
#include "velm/runtime/display_ex.h"
#include "velm/ui/touch.h"

namespace game {

// Shows the pause dialog over a running level and carries out the player's choice. `create` only
// prepares the dialog; firing its "enter" event runs the steps that load the layout, start the
// animation and bind the buttons. Continue, back to the main screen and the level's replay all end
// in `close`, which acts once, releases the opener, runs the follow-up it was given and removes
// the dialog afterwards on a timer. The endless replay loads its scene directly instead.
std::shared_ptr<Pause> Pause::create(const std::shared_ptr<host::Agent>& rtAgent, Args args, bool endless) {
    auto p = std::make_shared<Pause>();
    p->fatherAgent_ = rtAgent;
    p->openUnder(rtAgent);
    p->args_ = std::move(args);
    p->endless = endless;
    p->registerEvent<Pause>(p->evs, {{"enter", [](Pause& d, const velm::Values&) { d.enter(); }}});
    return p;
}

void Pause::enter() {
    using Next = std::function<void()>;
    // The order matters: the second step looks up panels in `layout.symbols` and the third binds
    // handlers on `layout.selectors`, so the layout has to be loaded before either runs.
    runSteps({step<Pause>([](Pause& d, Next next) { d.loadCCB(kPauseLayout, nullptr, next); }),
              step<Pause>([](Pause& d, Next next) {
                  // The table's panel is the layout's `layer_setting`.
                  velm::Value table = velm::loadEffectTable("pauseAction");
                  auto targets = std::make_shared<velm::KeyframeTargets>();
                  (*targets)["layer_bg"] = d.layout.symbols->at("layer_setting");
                  (*targets)["layer_title"] = d.layout.symbols->at("layer_title");
                  velm::setSymbols(table, targets);
                  d.action = velm::Action::create(d.rtAgent, nullptr, table);
                  d.action->playAction("shake");
                  next();
              }),
              step<Pause>([](Pause& d, Next next) {
                  d.initScene();
                  d.rtAgent->setTimeout(next);
              })});
}

void Pause::initScene() {
    auto resume = [](Pause& d, const velm::Values&) { d.resumeGame(); };
    registerEvent<Pause>(*layout.selectors,
                         {{"btt_continue", resume},
                          {"btt_exit", resume},
                          {"btt_back", [](Pause& d, const velm::Values&) { d.backToMap(); }},
                          {"btt_replay", [](Pause& d, const velm::Values&) { d.replay(); }},
                          {"bt_exit", [](Pause&, const velm::Values&) {}}});
    bindSoundSwitches(layout);
    // The endless twin stops here and sets no back key, which is why `close` tests `backspace`
    // before withdrawing it.
    if (endless) return;
    std::weak_ptr<Pause> weak = std::static_pointer_cast<Pause>(shared_from_this());
    // The back key dispatches the `btt_exit` selector, so it takes the same path as a tap on that
    // button. The weak pointer keeps the handler from holding the dialog alive.
    setBackspace([weak] {
        if (auto d = weak.lock())
            if (auto it = d->layout.selectors->find("btt_exit");
                it != d->layout.selectors->end() && it->second)
                it->second->dispatch({});
    });
}

void Pause::close(std::function<void()> then, bool keepOpenerLocked) {
    // A second call does nothing, so `then` runs at most once; a repeated tap on continue cannot
    // resume the counted pauses one time too many.
    if (isClosed()) return;
    markClosed();
    auto keep = shared_from_this();
    if (layout.ccb)
        if (auto touch = velm::ui::gesture().touchNodeOf(layout.ccb->node().get())) touch->disable();
    if (layout.stage) velm::display::removeStage(layout.stage.get());
    if (!keepOpenerLocked && args_.unlock) args_.unlock();
    if (backspace) game::backspace().remove(backspace);
    if (then) then();
    // The layout and the agent go after the dispatch of the button that closed the dialog.
    host::rootAgent()->setTimeout([keep] {
        if (keep->layout.ccb) keep->layout.ccb->remove();
        keep->rtAgent->remove();
    });
}

void Pause::resumeGame() {
    // Pauses are counted and the game is held twice: the opener's unlock, run earlier in `close`,
    // undoes one and this resume the other.
    close([game = args_.Game] {
        if (game) game->resume();
    });
}

void Pause::backToMap() {
    close([] { directorLoadWithCloud("ui.mode_main"); });
}

void Pause::replay() {
    if (endless) {
        // The scene change removes the dialog with the scene.
        velm::director().load("ui.endless_ingame", {velm::makeTable({{"level", 0}})});
        return;
    }
    const int level = args_.level;
    if (level < kFirstPropLevel) {
        close([level] { directorLoadWithCloud("ui.pet_ingame", {velm::makeTable({{"level", level}})}); });
        return;
    }
    // The in-level screen stays locked (and its game paused twice) under the level-start overlay,
    // so that one back press reaches the overlay alone; closing the overlay undoes both pauses.
    close(
        [fatherAgent = fatherAgent_, level, unlock = args_.unlock, game = args_.Game] {
            auto a = std::make_shared<ScreenArgs>();
            // The overlay hangs on a child of the in-level screen's agent, not of the dialog's,
            // because `close` removes the dialog's agent shortly after.
            a->rtAgent = fatherAgent->createChild();
            a->level = level;
            a->unlock = [unlock, game](const UnlockResult&) {
                if (unlock) unlock();
                if (game) game->resume();
            };
            Ready1::create(a);
        },
        true);
}

void Pause::lockCCB() { lockDialog(); }
void Pause::unlockCCB() { unlockDialog(); }

}  // namespace game
