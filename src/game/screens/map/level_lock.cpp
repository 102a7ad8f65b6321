// The level-lock dialog, its reduced form and the tips overlay.
#include "game/screens/map/level_lock.h"

#include "game/data/levelcfg.h"
#include "game/screens/base/screen_widgets.h"
#include "game/services/helpers.h"
#include "game/services/record/record.h"
#include "velm/runtime/display_ex.h"

namespace game {

// ---- LevelLock

std::shared_ptr<LevelLock> LevelLock::create(const std::shared_ptr<host::Agent>& rtAgent, int level,
                                             std::function<void()> goReady) {
    // The level file is read before anything is opened, so a file that raises leaves neither an
    // agent nor a layout behind.
    auto d = std::make_shared<LevelLock>();
    d->level = level;
    d->goReady = std::move(goReady);
    d->levelData = loadLevelSummary(level);
    d->openUnder(rtAgent);
    d->enter();
    return d;
}

// The layout is loaded first and filled in by the second step. Both hold the dialog weakly and do
// nothing once it is gone.
void LevelLock::enter() {
    std::weak_ptr<LevelLock> weak = std::static_pointer_cast<LevelLock>(shared_from_this());
    runSteps({[weak](std::function<void()> next) {
                  if (auto d = weak.lock()) d->loadCCB(kLevelLockLayout, nullptr, next);
              },
              [weak](std::function<void()> next) {
                  auto d = weak.lock();
                  if (!d) return;
                  d->initScene();
                  d->rtAgent->setTimeout(next);
              }});
}

// The proceed button starts disabled and only verify() enables it. A level with no entry in the
// lock table keeps the layout's own texts and a disabled button, so such a dialog can only be
// closed.
void LevelLock::initScene() {
    widgetOf(layout, "theme_" + std::to_string(levelData.theme))->show();
    setButtonEnabled(layout, "bt_ok", false);
    if (const data::LevelLock* lock = data::lockcfg().getLockLevel(level)) {
        setLabel(layout, "font_pet_num", "宠物达到" + std::to_string(lock->limit.pet) + "个");
        setLabel(layout, "font_star_num", "星星达到" + std::to_string(lock->limit.starnum) + "个");
    }
    setLabel(layout, "font_level_num", threeDigits(level));
    verify();
    registerEvent<LevelLock>(*layout.selectors,
                             {{"btt_touch", [](LevelLock& d, const velm::Values&) { d.exit(); }},
                              {"btt_ok", [](LevelLock& d, const velm::Values&) {
                                   // The handler checks the state itself, so a tap that reaches a
                                   // disabled button starts nothing.
                                   if (!widgetOf<velm::gameui3::Button3State>(d.layout, "bt_ok")->isEnabled())
                                       return;
                                   widgetOf(d.layout, "layer_lock")->hide();
                                   auto go = d.goReady;
                                   // `go` runs as the last act of exit(), when the layout and the
                                   // agent of the dialog are already removed.
                                   d.exit(go);
                               }}});
}

// Limits are inclusive: a limit of 5 pets is met by owning 5. The pets tick is img_ok2 and the
// stars tick img_ok1; each shows on its own, while the button needs both.
void LevelLock::verify() {
    const data::LevelLock* lock = data::lockcfg().getLockLevel(level);
    if (!lock) return;
    const bool pets = record().getPetCount() >= lock->limit.pet;
    const bool stars = record().getstar() >= lock->limit.starnum;
    if (pets) widgetOf(layout, "img_ok2")->show();
    if (stars) widgetOf(layout, "img_ok1")->show();
    if (pets && stars) setButtonEnabled(layout, "bt_ok", true);
}

void LevelLock::exit(std::function<void()> callback) {
    if (isClosed()) return;
    // Removing the layout or the agent may drop the last outside reference; this one keeps the
    // members valid until the callback returns.
    auto keep = shared_from_this();
    if (layout.ccb) layout.ccb->remove();
    rtAgent->remove();
    markClosed();
    if (callback) callback();
}

// Both calls dereference the root widget, so the layout must be loaded before either is used.
void LevelLock::lockCCB() { setTouchable(*rootWidget(layout), false); }
void LevelLock::unlockCCB() { setTouchable(*rootWidget(layout), true); }

// ---- LevelLockReduced

std::shared_ptr<LevelLockReduced> LevelLockReduced::create(std::shared_ptr<ScreenArgs> args) {
    // openUnder() reads args->rtAgent, so it must come before the move that empties `args`. The
    // load callback holds the dialog weakly, and does nothing if it is gone by then.
    auto d = std::make_shared<LevelLockReduced>();
    d->openUnder(args->rtAgent);
    d->args = std::move(args);
    std::weak_ptr<LevelLockReduced> weak = d;
    d->loadCCB(kLevelLockLayout, nullptr, [weak] {
        auto s = weak.lock();
        if (!s) return;
        s->registerEvent<LevelLockReduced>(*s->layout.selectors,
                                           {{"btt_touch",
                                             [](LevelLockReduced& r, const velm::Values&) {
                                                 // The opener is unlocked before the main screen is
                                                 // loaded; args or its unlock function may be empty,
                                                 // and then only the load happens.
                                                 if (r.args && r.args->unlock) r.args->unlock(std::nullopt);
                                                 directorLoadWithCloud("ui.mode_main");
                                             }},
                                            {"btt_ok", [](LevelLockReduced&, const velm::Values&) {}}});
    });
    return d;
}

// ---- Tips

std::shared_ptr<Tips> Tips::create(std::function<void()> callback) {
    // Opened under the root agent instead of a screen's. The layout is built directly, without
    // enter steps, so it is there when create() returns.
    auto t = std::make_shared<Tips>();
    t->openUnder(host::rootAgent());
    t->callback = std::move(callback);
    t->layout = newCCB(t->rtAgent, nullptr, std::string("res://ani/ccb/") + kTipsLayout + ".ccb");
    t->registerEvent<Tips>(*t->layout.selectors, {});
    return t;
}

// Works once; later calls return at the first check. backspace() is cleared before the layout
// goes, and the stored callback is not run.
void Tips::exit() {
    if (isClosed()) return;
    auto keep = shared_from_this();
    game::backspace().clear();
    if (layout.ccb) layout.ccb->remove();
    rtAgent->remove();
    markClosed();
}

}  // namespace game
