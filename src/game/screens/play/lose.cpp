// The out-of-steps and lost screens.
#include "game/screens/play/lose.h"

#include "game/screens/base/dialogs.h"
#include "game/screens/base/latest.h"
#include "game/screens/base/screen_widgets.h"
#include "game/screens/map/ready1.h"
#include "game/screens/pets/petmanager.h"
#include "game/screens/play/hud.h"
#include "game/screens/play/item_game.h"
#include "game/services/helpers.h"
#include "game/services/record/record.h"
#include "game/services/rescache.h"
#include "velm/gameui3/widgets.h"
#include "velm/gfx/armature/csa_player.h"
#include "velm/runtime/content_ex.h"
#include "velm/ui/touch.h"

namespace game {

namespace {

// Leads a failed level from the out-of-steps screen to the lost screen, and from there to the map,
// the pets or another try. OutOfSteps shows what was left of the targets, and its next() hands the
// result to Lose. Lose counts the loss in the record before it enters, then builds itself step by
// step: back key, layout, animation, buttons, pet dialog. Both screens guard their way out with a
// flag, so that a repeated tap doesn't leave twice.
constexpr int kTargetSlots = 3;
/// The out-of-steps screen's target slots stand this far apart.
constexpr double kSlotSpacing = 140;

std::string levelTitle(int level) { return "第" + std::to_string(level) + "关"; }

void showArmature(const ScreenLayout& layout, const std::string& symbol,
                  const std::shared_ptr<host::Agent>& agent, const std::string& type, const std::string& name,
                  const std::string& action) {
    velm::csa::newCSA(*widgetOf(layout, symbol)->node, agent, csaArmature(rescache().getCsaSheet(type, name)),
                      action);
}

}  // namespace

// Counts only losses on a level that has an entry and no star yet; a level already won keeps its
// number. A missing count starts at 0, so the first loss makes it 1.
void countLoss(int level) {
    LevelEntry* entry = record().getLevelInfo(level);
    if (!entry || entry->star != 0) return;
    LevelEntry changed = *entry;
    changed.loseNum = changed.loseNum.value_or(0) + 1;
    record().setLevel(level, changed);
}

// Buys the way past a level. All conditions are checked before anything changes, so a refusal
// costs no gems: the last level, a next level that already has an entry, or too few gems. Passing
// level 12 takes kPassCost gems, gives level 12 one star and creates an unlocked entry without
// stars for level 13.
bool passLevel(int level) {
    Record& r = record();
    if (level >= kMaxLevel || r.getLevelInfo(level + 1) || r.getgem() < kPassCost) return false;
    r.addgem(-kPassCost);
    r.setStar(level, 1);
    LevelEntry next;
    next.star = 0;
    next.unlock = 1;
    r.setLevel(level + 1, next);
    return true;
}

// ---- the out-of-steps screen

std::shared_ptr<OutOfSteps> OutOfSteps::create(const std::shared_ptr<host::Agent>& rtAgent,
                                               core::ResultScreenArgs args) {
    auto s = std::make_shared<OutOfSteps>();
    latestOf<OutOfSteps>() = s;
    s->openUnder(rtAgent);
    s->result = std::move(args);
    s->enter();
    return s;
}

void OutOfSteps::enter() {
    using Next = std::function<void()>;
    runSteps({step<OutOfSteps>([](OutOfSteps& s, Next next) {
                  // Its own reading of the level file, through the one level reader.
                  s.targets = core::loadLevel(s.result.level).mission;
                  // The lines after this call use the layout, so it must be filled by the time
                  // loadCCB() returns, whenever `next` runs.
                  s.loadCCB(kStepLayout, nullptr, next);
                  for (const char* wide : {"img_cloud", "layer_mid"})
                      velm::content::fitScale(widgetOf(s.layout, wide)->node.get());
                  setLabel(s.layout, "font_level_num", s.result.level);
              }),
              step<OutOfSteps>([](OutOfSteps& s, Next next) {
                  s.playAction("stepAction", "fin");
                  // Goes on without waiting for "fin" to end, so the targets are filled in while
                  // the screen moves in.
                  next();
              }),
              step<OutOfSteps>([](OutOfSteps& s, Next next) {
                  s.initScene();
                  s.rtAgent->setTimeout(next);
              })});
}

void OutOfSteps::initScene() {
    showArmature(layout, "node_5bu", rtAgent, "lose", "5bu", "buyreborn");
    // Stands in for the record when the result carries none.
    const core::GameRecord empty;
    const core::GameRecord& record = result.record ? *result.record : empty;
    // All slots are hidden first, so those without a target stay hidden; targets beyond the third
    // are not shown.
    for (int i = 1; i <= kTargetSlots; ++i) widgetOf(layout, "layer_frame_" + std::to_string(i))->hide();
    const std::size_t shown = std::min<std::size_t>(targets.size(), kTargetSlots);
    // Three targets stand at -140, 0 and 140, two at -70 and 70, and a single one at 0; the height
    // stays that of the layout.
    for (std::size_t k = 0; k < shown; ++k) {
        const std::string i = std::to_string(k + 1);
        auto slot = widgetOf(layout, "layer_frame_" + i);
        slot->show();
        // The slots shown stand centred in their frame.
        slot->node->setPosition((double(k) - (double(shown) - 1) / 2) * kSlotSpacing,
                                slot->node->position().y);
        if (auto img = widgetOf<velm::gameui3::Sprite>(layout, "img_target" + i); img->sprite)
            img->sprite->changeAction(hud::targetFrame(targets[k].name));
        const int left = hud::remaining(targets[k], record);
        // A target that is met shows its finish mark in place of the number.
        if (left <= 0) {
            widgetOf(layout, "font_target" + i)->hide();
            widgetOf(layout, "img_finish" + i)->show();
        }
        setLabel(layout, "font_target" + i, left);
    }
    registerEvent<OutOfSteps>(*layout.selectors,
                              {{"btt_no", [](OutOfSteps& s, const velm::Values&) { s.next(); }}});
}

std::weak_ptr<OutOfSteps> OutOfSteps::latest() { return latestOf<OutOfSteps>(); }

void OutOfSteps::next() {
    // A second tap must not open a second lost screen.
    if (isClosed()) return;
    markClosed();
    // Keeps this screen alive until the timeout below has removed the layout. Until then the
    // layout is hidden and its touch disabled, so it neither shows nor takes input under the lost
    // screen.
    auto keep = shared_from_this();
    layout.ccb->node()->setVisible(false);
    if (auto touch = rootWidget(layout)->touchNode()) touch->disable();
    core::ResultScreenArgs a;
    a.gameargs = result.gameargs;
    a.star = result.star;
    a.level = result.level;
    a.point = result.point;
    // Lose calls this on its way out; coming from here there is nothing for it to release.
    a.unlock = [] {};
    Lose::create(rtAgent, std::move(a));
    // The layout goes after the dispatch of its own button.
    host::rootAgent()->setTimeout([keep] {
        if (keep->layout.ccb) keep->layout.ccb->remove();
    });
}

// ---- the lost screen

std::shared_ptr<Lose> Lose::create(const std::shared_ptr<host::Agent>& rtAgent, core::ResultScreenArgs args) {
    auto s = std::make_shared<Lose>();
    latestOf<Lose>() = s;
    s->rtAgent = rtAgent;
    s->result = std::move(args);
    s->bindToAgent();
    playSound("ingame_lose");
    // Counted at once: leaving the screen while it enters cannot skip it.
    countLoss(s->result.level);
    s->enter();
    return s;
}

void Lose::enter() {
    using Next = std::function<void()>;
    std::weak_ptr<Lose> weak = std::static_pointer_cast<Lose>(shared_from_this());
    // The back key works from the first step, before the layout and the animation exist; exit()
    // allows for that.
    runSteps({step<Lose>([weak](Lose& s, Next next) {
                  s.setBackspace([weak] {
                      if (auto p = weak.lock()) p->exit();
                  });
                  next();
              }),
              step<Lose>([](Lose& s, Next next) { s.loadCCB(kLoseLayout, nullptr, next); }),
              step<Lose>([](Lose& s, Next next) {
                  // Kept because again() and exit() play "fout" on the same action.
                  s.action = s.playAction("loseAction", "fin");
                  velm::content::fitScale(widgetOf(s.layout, "bg_cloud")->node.get());
                  next();
              }),
              step<Lose>([](Lose& s, Next next) {
                  s.initScene();
                  s.rtAgent->setTimeout(next);
              }),
              step<Lose>([](Lose& s, Next next) {
                  // Levels 1 to 4 come before the props bar and get no pet button; from level 5 on
                  // the pet dialog opens by itself.
                  if (s.result.level < kFirstPropLevel) {
                      // The button's glow goes with it.
                      widgetOf(s.layout, "btt_petup")->hide();
                      widgetOf(s.layout, "action_petup")->hide();
                  } else
                      s.openPetUp();
                  next();
              })});
}

void Lose::initScene() {
    showArmature(layout, "action_petup", rtAgent, "candy", "xiaochuwu", "bn_pet_levelup");
    setLabel(layout, "font_level_name", levelTitle(result.level));
    setLabel(layout, "txt_score", result.point);
    // These two buttons load the map directly, without the "fout" animation and the unlock
    // callback of exit().
    auto toMap = [](Lose&, const velm::Values&) { directorLoadWithCloud("ui.mode_main"); };
    registerEvent<Lose>(
        *layout.selectors,
        {{"btt_continue", toMap},
         {"btt_esc", toMap},
         {"btt_petup",
          [](Lose&, const velm::Values&) { directorLoadWithCloud("ui.pet_home", {velm::Value::table()}); }},
         {"btt_pass",
          [](Lose& s, const velm::Values&) {
              // When the pass is refused the screen simply stays open.
              if (passLevel(s.result.level)) s.exit();
          }},
         {"btt_again", [](Lose& s, const velm::Values&) { s.again(); }}});
}

void Lose::openPetUp() {
    if (petUpOpened) return;
    // Set before the pet is looked up, so the dialog gets one attempt per screen even when there
    // is no pet.
    petUpOpened = true;
    auto pet = record().geMinLevelPet();
    if (!pet) return;
    // Locked only once a pet is found, because the dialog's unlockCCB is what releases the screen
    // again.
    lockCCB();
    std::weak_ptr<Lose> weak = std::static_pointer_cast<Lose>(shared_from_this());
    auto a = std::make_shared<ScreenArgs>();
    a->rtAgent = rtAgent->createChild();
    a->pos_id = pet->column;
    a->pet_id = pet->position;
    a->unlockCCB = [weak](const UnlockResult&) {
        if (auto s = weak.lock()) s->unlockCCB();
    };
    a->updateView = [] {};
    dialogs().open(kPetLevelUp, a->rtAgent, a);
}

// Below level 5 the level restarts at once, with only its number as argument. From level 5 on the
// screen plays out and Ready1 opens on the same agent.
void Lose::again() {
    const int level = result.level;
    if (level < kFirstPropLevel) {
        directorLoadWithCloud("ui.pet_ingame", {velm::makeTable({{"level", level}})});
        return;
    }
    lockCCB();
    std::weak_ptr<Lose> weak = std::static_pointer_cast<Lose>(shared_from_this());
    action->playAction("fout", [weak, level] {
        auto s = weak.lock();
        if (!s) return;
        // The caller's unlock runs after "fout" and before Ready1 opens.
        if (s->result.unlock) s->result.unlock();
        auto a = std::make_shared<ScreenArgs>();
        a->rtAgent = s->rtAgent;
        a->level = level;
        // Brings this screen back: releases the lock taken above and plays it in again.
        a->unlock = [weak](const UnlockResult&) {
            auto p = weak.lock();
            if (!p) return;
            p->unlockCCB();
            p->action->playAction("fin");
        };
        Ready1::create(a);
    });
}

void Lose::exit() {
    if (leaving) return;
    leaving = true;
    // Clears the back key, so that it does nothing more while "fout" plays.
    game::backspace().clear();
    // Holds its own copy of the unlock callback, so it does not depend on the screen still being
    // there when the animation ends.
    auto done = [unlock = result.unlock] {
        if (unlock) unlock();
        directorLoadWithCloud("ui.mode_main");
    };
    // There is no action yet when the back key comes before the layout has loaded; then the map is
    // loaded without an animation.
    if (action)
        action->playAction("fout", done);
    else
        done();
}

std::weak_ptr<Lose> Lose::latest() { return latestOf<Lose>(); }

void Lose::lockCCB() { lockDialog(); }
void Lose::unlockCCB() { unlockDialog(); }

}  // namespace game
