// The main screen: its scene start behind the clouds, its enter sequence, the per-frame display and
// the buttons.
#include "game/screens/map/mode_main.h"

#include <cmath>

#include "game/data/pet.h"
#include "game/screens/base/dialogs.h"
#include "game/screens/base/guide_symbols.h"
#include "game/screens/base/latest.h"
#include "game/screens/base/screen_widgets.h"
#include "game/screens/map/mode_check.h"
#include "game/screens/map/ready1.h"
#include "game/screens/map/setting.h"
#include "game/screens/pets/pet_slots.h"
#include "game/services/checked_int.h"
#include "game/services/context.h"
#include "game/services/debugcfg.h"
#include "game/services/guide/guidemanager.h"
#include "game/services/helpers.h"
#include "game/services/record/record.h"
#include "host/console.h"
#include "velm/gfx/primitives/rect.h"
#include "velm/runtime/content_ex.h"
#include "velm/runtime/director.h"

namespace game {

namespace {

/// The button groups that keep their place at the screen's edge on wider screens.
constexpr const char* kButtonGroups[] = {"layer_bt_golden",  "layer_bt_gem",  "layer_bt_energy",
                                         "layer_bt_setting", "layer_bt_shop", "layer_bt_pet",
                                         "layer_bt_box"};
/// Seconds between a tap and the scene change of the level and pet-home buttons.
constexpr double kLeaveDelay = 0.1;
/// Stars of all 60 levels.
constexpr int kAllStars = 180;

// Rounds down and clamps below at zero before the integer conversion: 12.9 gives "12" and -3 gives
// "0". A NaN also ends as "0", because std::max keeps its first argument when the comparison
// fails.
std::string countText(double v) { return std::to_string(checkedInt(std::max(0.0, std::floor(v)))); }

}  // namespace

// Scans the whole pet grid and stops at the first pet that can be raised. The materials are not
// summed over pets: each pet is tested alone against the full stock.
bool petBadgeShown() {
    for (int c = 1; c <= kPetColumns; ++c)
        for (int p = 1; p <= kPetPositions; ++p) {
            auto pet = ownedPet(c, p);
            const data::PetRecord* rec = petRecordAt(c, p);
            // Unowned slots, slots without a record and pets at the top level are passed over
            // before their level row is looked up.
            if (!pet || !rec || pet->level >= kPetMaxLevel) continue;
            // The row is looked up by the pet's current level. A missing row counts as not
            // upgradable, and holding exactly the listed amounts of both materials is enough.
            const data::PetLevelRow* row = rec->level(pet->level);
            if (row && record().getstuff1() >= row->stuff1 && record().getstuff2() >= row->stuff2)
                return true;
        }
    return false;
}

velm::Value modeMainScene(const std::shared_ptr<host::Agent>& agent, const velm::Values&) {
    // No strong reference is kept here, so the screen must be held elsewhere for the weak pointers
    // in start() and enter() to lock.
    Modemain::create(agent)->start();
    return {};
}

std::weak_ptr<Modemain> Modemain::latest() { return latestOf<Modemain>(); }

std::shared_ptr<Modemain> Modemain::create(const std::shared_ptr<host::Agent>& agent) {
    auto s = std::make_shared<Modemain>();
    // Each new screen replaces the previous one here, so latest() refers to the newest.
    latestOf<Modemain>() = s;
    s->rtAgent = agent;
    s->bindToAgent();
    s->registerEvent<Modemain>(s->evs, {{"enter", [](Modemain& m, const velm::Values&) { m.enter(); }}});
    return s;
}

void Modemain::start() {
    stageChange = StageChange::create();
    std::weak_ptr<Modemain> weak = std::static_pointer_cast<Modemain>(shared_from_this());
    stageChange->init(rtAgent, [weak](const std::shared_ptr<host::Stage2D>& s1, const auto&) {
        auto m = weak.lock();
        if (!m) return;
        m->stage1 = s1;
        auto sky = s1->newNode();
        sky->setPosition(500, 750);  // fills (-500, -500) to (1500, 2000)
        sky->newPresentationNode(velm::gfx::Rect::newWithSize(2000, 2500));
        sky->setMaskColor(kMapSky);
        // Dispatched last because the enter steps hand `stage1` to the map and hang the main
        // layout under its root.
        m->evs.at("enter")->dispatch({});
    });
}

void Modemain::enter() {
    std::weak_ptr<Modemain> weak = std::static_pointer_cast<Modemain>(shared_from_this());
    // Adapts a function on the screen to a Step. The step holds the screen weakly; once the screen
    // is gone it does nothing and never calls `next`, so the remaining steps do not run.
    auto with = [weak](std::function<void(Modemain&, std::function<void()>)> fn) -> Step {
        return [weak, fn](std::function<void()> next) {
            if (auto m = weak.lock()) fn(*m, std::move(next));
        };
    };
    runSteps({with([](Modemain& m, std::function<void()> next) {
                  // The back key does nothing on the main screen; the handler is there so that
                  // the screen's lock can withdraw and restore it like every other screen's.
                  m.setBackspace([] {});
                  next();
              }),
              with([weak](Modemain& m, std::function<void()> next) {
                  // The level callback captures the screen weakly because the screen owns the map
                  // controller; a strong capture could make the two keep each other alive.
                  m.mapController = MapController::create({m.rtAgent, m.stage1, [weak](int level) {
                                                               if (auto s = weak.lock()) s->ready(level);
                                                           }});
                  // The map stays locked while the layout loads and the clouds part, and
                  // initScene() unlocks it. Without this, a tap on a level could leave the screen
                  // in the middle of its enter sequence.
                  m.mapController->lock();
                  m.rtAgent->setTimeout(next);
              }),
              with([](Modemain& m, std::function<void()> next) { m.loadLayout(std::move(next)); }),
              with([](Modemain& m, std::function<void()> next) { m.stageChange->open(std::move(next)); }),
              with([](Modemain& m, std::function<void()> next) {
                  m.initScene();
                  m.rtAgent->setTimeout(next);
              })});
}

void Modemain::loadLayout(std::function<void()> next) {
    layout = newCCB(rtAgent, stage1->root(), kMainLayout);
    auto cloud = widgetOf(layout, "bg_cloud");
    velm::content::fitScale(cloud->node.get());
    velm::content::fitPosition(cloud->node.get());
    // The button groups are only moved to fit the screen, while the cloud background above is
    // scaled as well.
    for (const char* group : kButtonGroups) velm::content::fitPosition(widgetOf(layout, group)->node.get());
    // Gold, gems and energy come from the save record from the first frame the bar is drawn
    // (while the clouds part), not from the document's sample values.
    startDisplay();
    // The star label counts the stars won over the 180 of all levels.
    setLabel(layout, "txt_linshi_star", countText(record().getstar()) + "/" + std::to_string(kAllStars));
    // This only schedules the next step; the button visibility and guide check below still run
    // within this call, before the clouds open.
    rtAgent->setTimeout(std::move(next));
    // Pet and box buttons are hidden up to level 3 and shown from level 4. Both cases are set
    // explicitly, so the document's own visibility does not matter.
    const int maxLevel = record().getMaxLevel();
    for (const char* group : {"layer_bt_pet", "layer_bt_box"})
        maxLevel <= 3 ? widgetOf(layout, group)->hide() : widgetOf(layout, group)->show();
    widgetOf(layout, "btt_communit")->hide();
    // The test is for exactly level 7: at 6 or 8 this guide is not checked here, even if it is not
    // completed.
    if (maxLevel == 7 && !record().isGuideCompleted(37)) guideManager().check(37);
}

void Modemain::initScene() {
    // The symbols are registered ahead of the guide checks below.
    registerGuideSymbols(rtAgent, "mainui", layout);
    mapController->levellight();
    playMusic("music_map");
    // An entry for level 4 with guide 9 not completed starts that guide with its own button
    // symbols and an already unlocked map. The branch does not return, so the badge, buttons and
    // later guide checks follow in either case.
    if (record().getLevelInfo(4) && !record().isGuideCompleted(9)) {
        registerGuideSymbols(rtAgent, "mainbutton", layout);
        mapController->unlock();
        guideManager().check(9);
        guideManager().resume();
    }
    mapController->unlock();
    setPetBadge();
    bindButtons();
    // Guide 1 comes first. Guide 25 is considered once guide 1 is completed, and then needs an
    // entry for level 2 whose `unlock` flag is false.
    if (!record().isGuideCompleted(1)) {
        guideManager().check(1);
    } else if (const LevelEntry* two = record().getLevelInfo(2);
               two && !two->unlock && !record().isGuideCompleted(25)) {
        guideManager().check(25);
    }
    entered = true;
}

void Modemain::setPetBadge() {
    // This can only hide the badge; when a pet can be raised, the badge keeps the state it has in
    // the layout.
    if (!petBadgeShown()) widgetOf(layout, "img_tanhao_pet")->hide();
}

void Modemain::startDisplay() {
    energy = EnergyDisplay::start(rtAgent, widgetOf<velm::gameui3::Label>(layout, "fnt_energy"),
                                  widgetOf<velm::gameui3::Label>(layout, "fnt_time"));
    auto gold = widgetOf<velm::gameui3::Label>(layout, "txt_linshi_gold");
    auto gem = widgetOf<velm::gameui3::Label>(layout, "font_gem_num");
    // Held by shared pointer because the frame handler gets a copy of `update`, and both copies
    // must compare with the same last texts. The texts start empty and countText() never returns
    // an empty string, so the first call fills both labels.
    auto shown = std::make_shared<std::pair<std::string, std::string>>();
    auto update = [gold, gem, shown] {
        std::string g = countText(record().getgold()), m = countText(record().getgem());
        // The label is written only when its text changes; the assignment inside the call
        // remembers the new text as it is passed on.
        if (g != shown->first) gold->setText(velm::Value(shown->first = g));
        if (m != shown->second) gem->setText(velm::Value(shown->second = m));
    };
    update();
    rtAgent->onFrame.add([update](double, double) { update(); });
}

void Modemain::bindButtons() {
    // Makes a handler for one shop tab. The tab name is captured by value, since the handler
    // outlives this function.
    auto shop = [](std::string tab) {
        return [tab](Modemain& m, const velm::Values&) {
            m.lockCCB();
            auto a = m.childArgs();
            a->name = tab;
            dialogs().open(kShop, m.rtAgent, a);
        };
    };
    registerEvent<Modemain>(
        *layout.selectors,
        {{"btt_setup",
          [](Modemain& m, const velm::Values&) {
              m.lockCCB();
              dialogs().open(kSetting, m.rtAgent, m.childArgs());
          }},
         {"btt_gold", shop("item")},
         {"btt_shop", shop("item")},
         {"btt_physical", shop("energy")},
         {"btt_check",
          [](Modemain& m, const velm::Values&) {
              m.lockCCB();
              // The panel gets a child agent of its own, unlike the shop and the settings, which
              // are opened on the screen's agent.
              dialogs().open(kCheckPanel, m.rtAgent->createChild(), m.childArgs());
          }},
         {"btt_pet",
          [](Modemain& m, const velm::Values&) {
              m.rtAgent->setTimeout([] { directorLoadWithCloud("ui.pet_home", {velm::Value::table()}); },
                                    kLeaveDelay);
          }},
         {"btt_lottery", [](Modemain&, const velm::Values&) { directorLoadWithCloud("ui.raffle_home"); }},
         {"btt_wujin",
          [](Modemain&, const velm::Values&) {
              // Endless mode is loaded directly, without the cloud transition the other scene
              // buttons use, and with level 0 in its argument table.
              velm::director().load("ui.endless_ingame", {velm::makeTable({{"level", 0}})});
          }},
         {"btt_communit", [](Modemain&, const velm::Values&) { host::print("社区"); }}});
}

void Modemain::ready(int level) {
    // Input is locked before the choice, so a second tap cannot start another level during the
    // delay or under the overlay.
    lockCCB();
    // Level 4 goes straight into the level, level 5 through the overlay; with `noguide` set, level
    // 4 takes the overlay too.
    if (level >= 1 && level <= 4 && !debugcfg().noguide) {
        rtAgent->setTimeout(
            [level] {
                directorLoadWithCloud("ui.pet_ingame", {velm::makeTable({{"level", level}})});
            },
            kLeaveDelay);
        return;
    }
    auto a = childArgs();
    // The overlay runs on a fresh child agent, so ending it leaves the screen's own agent alone.
    a->rtAgent = rtAgent->createChild();
    a->level = level;
    Ready1::create(a);
}

void Modemain::lockCCB() {
    lockDialog();
    // The controller is null until the second enter step, so a lock or unlock before that touches
    // the dialog state alone.
    if (mapController) mapController->lock();
}

void Modemain::unlockCCB() {
    unlockDialog();
    if (mapController) mapController->unlock();
}

void Modemain::signCheck() {
    auto day = signInDue(record().now(), record().getsign());
    if (!day) return;
    // The day is stored before the `noNotice` test, so a suppressed notice still counts as seen.
    // With 4 stored on the 5th, this stores 5, and a second call that day returns early.
    record().setsign(*day);
    if (debugcfg().noNotice) return;
    lockCCB();
    dialogs().open(kDailyNotice, rtAgent->createChild(), childArgs());
}

}  // namespace game
