// The win screen.
#include "game/screens/play/win.h"

#include "game/data/point.h"
#include "game/screens/base/guide_symbols.h"
#include "game/screens/base/latest.h"
#include "game/screens/base/screen_widgets.h"
#include "game/screens/map/ready1.h"
#include "game/screens/play/item_game.h"
#include "game/services/guide/guidemanager.h"
#include "game/services/helpers.h"
#include "game/services/record/record.h"
#include "velm/gfx/effect_tables.h"
#include "velm/runtime/content_ex.h"

namespace game {

namespace {

/// The tutorials the win screen starts when its panel stands: by level.
struct WinGuide {
    int level;
    int guide;
};
// Winning level 2 leads to guide 26, for example; a level without a row here starts no tutorial.
constexpr WinGuide kWinGuides[] = {{1, 17}, {2, 26}, {3, 32}};

std::string levelTitle(int level) { return "第" + std::to_string(level) + "关"; }

}  // namespace

WinBooking bookWin(int level, int star) {
    Record& r = record();
    SaveBatch batch(r);  // the stars, the key, the next level, the energy and the gold: one write
    WinBooking b;
    const LevelEntry* entry = r.getLevelInfo(level);
    // Read before `setStar` below, so that the comparison sees the result of earlier wins; a level
    // without an entry counts as 0.
    const double stored = entry ? entry->star : 0;
    if (star > stored) {
        r.addstar(star);
        b.starsAdded = star;
    }
    r.setStar(level, star);
    // The missing entry of the next level marks a first opening, so the key is given once: winning
    // level 7 opens level 8 with 0 stars and adds a key, and winning it again finds the entry and
    // adds none. The last level has nothing to open and gives no key.
    if (level < kMaxLevel && !r.getLevelInfo(level + 1)) {
        r.addkey(1);
        LevelEntry next;
        next.star = 0;
        next.unlock = 1;
        r.setLevel(level + 1, next);
        b.key = true;
    }
    // Depends on this run's stars alone, not on the stored ones.
    if (star == 3) {
        r.addenergy(1);
        b.energy = true;
    }
    b.gold = data::goldTable().forStars(level, star);
    if (b.gold > 0) r.addgold(b.gold);
    return b;
}

std::shared_ptr<Win> Win::create(const std::shared_ptr<host::Agent>& rtAgent, core::ResultScreenArgs args) {
    auto w = std::make_shared<Win>();
    w->rtAgent = rtAgent;
    // The result has to be in place before `enter`, whose steps read the level and the stars from
    // it.
    w->result = std::move(args);
    latestOf<Win>() = w;
    w->bindToAgent();
    playSound("ingame_win");
    w->enter();
    return w;
}

void Win::enter() {
    using Next = std::function<void()>;
    std::weak_ptr<Win> weak = std::static_pointer_cast<Win>(shared_from_this());
    runSteps({step<Win>([weak](Win& w, Next next) {
                  // Set in the first step, ahead of the layout, so `exit` can be called early; it
                  // therefore checks that `img_load` exists before showing it.
                  w.setBackspace([weak] {
                      if (auto p = weak.lock()) p->exit();
                  });
                  next();
              }),
              step<Win>([](Win& w, Next next) {
                  w.loadCCB(kWinLayout, nullptr, next);
                  // Booked with the layout, all at once: leaving in the first frames cannot
                  // skip a part of it.
                  w.booking = bookWin(w.result.level, w.result.star);
                  if (w.booking.key) w.key = 1;
                  setLabel(w.layout, "font_energyback", w.booking.energy ? "1" : "0");
              }),
              step<Win>([](Win& w, Next next) {
                  w.inAnimation();
                  next();
              }),
              step<Win>([](Win& w, Next next) {
                  w.initScene();
                  w.rtAgent->setTimeout(next);
              })});
}

// Runs on entry and again when the level-start overlay opened by `again` closes. The rewards are
// booked in `enter`, so coming back to the panel pays nothing a second time.
void Win::inAnimation() {
    std::weak_ptr<Win> weak = std::static_pointer_cast<Win>(shared_from_this());
    const int level = result.level;
    action = playAction("winAction", "fin", [weak, level] {
        auto w = weak.lock();
        if (!w) return;
        for (const auto& g : kWinGuides)
            if (level == g.level && !record().isGuideCompleted(g.guide)) {
                guideManager().check(g.guide);
                registerGuideSymbols(w->rtAgent, "win1", w->layout);
                guideManager().resume();
            }
    });
    // Input stays locked until the timer below has run for `kWinInputDelay`, so the panel's
    // buttons cannot be used at once.
    lockCCB();
    velm::content::fitScale(widgetOf(layout, "bg_cloud")->node.get());
    rtAgent->setTimeout(
        [weak] {
            auto w = weak.lock();
            // Leaving is possible during the delay; the lock then stays and no star animation
            // starts.
            if (!w || w->leaving) return;
            w->unlockCCB();
            w->playStars();
            // One listener turns the light, however often the panel comes back.
            if (w->light_) return;
            // The frame listener lives on the agent, so it holds the node weakly and does nothing
            // once the node is gone.
            std::weak_ptr<host::Node> light = widgetOf(w->layout, "win_light")->node;
            w->light_ = w->rtAgent->onFrame.add([light](double t, double) {
                if (auto node = light.lock()) node->setRotation(t);
            });
        },
        kWinInputDelay);
}

void Win::playStars() {
    const int star = result.star;
    // Other star counts have no animation, so they get neither stars nor cheering.
    if (star < 1 || star > 3) return;
    velm::Value table = velm::loadEffectTable("starAction");
    velm::setSymbols(table, layout.symbols);
    starAction = velm::Action::create(rtAgent, nullptr, table);
    // Both names are built from the count: 2 stars play "star2" and the sound
    // "ui_win_cheers_2_stars".
    starAction->playAction("star" + std::to_string(star),
                           [star] { playSound("ui_win_cheers_" + std::to_string(star) + "_stars"); });
}

void Win::initScene() {
    const core::GameRecord* r = result.record.get();
    // Without a game record each of these counts shows as 0.
    auto count = [r](int core::GameRecord::*field) { return r ? r->*field : 0; };
    // The key for opening the next level is added to those collected in play: 1 booked and 2
    // collected show 3.
    setLabel(layout, "font_key_num", key.value_or(0) + count(&core::GameRecord::key));
    setLabel(layout, "font_gem_num", count(&core::GameRecord::gem));
    setLabel(layout, "font_stuff1_num", count(&core::GameRecord::stuff1));
    setLabel(layout, "font_stuff2_num", count(&core::GameRecord::stuff2));
    setLabel(layout, "font_gold_num", booking.gold);
    setLabel(layout, "font_level_name", levelTitle(result.level));
    setLabel(layout, "txt_score", result.point);
    registerEvent<Win>(*layout.selectors, {{"btt_continue",
                                            [](Win& w, const velm::Values&) {
                                                setButtonEnabled(w.layout, "bt_continue", false);
                                                widgetOf(w.layout, "win_light")->hide();
                                                w.exit();
                                            }},
                                           {"btt_esc",
                                            [](Win& w, const velm::Values&) {
                                                widgetOf(w.layout, "win_light")->hide();
                                                w.exit();
                                            }},
                                           {"btt_again", [](Win& w, const velm::Values&) { w.again(); }}});
}

void Win::again() {
    const int level = result.level;
    if (level < kFirstPropLevel) {
        directorLoadWithCloud("ui.pet_ingame", {velm::makeTable({{"level", level}})});
        return;
    }
    widgetOf(layout, "win_light")->hide();
    // The lock holds through the closing animation and for as long as the overlay is open; the
    // overlay's unlock callback releases it.
    lockCCB();
    std::weak_ptr<Win> weak = std::static_pointer_cast<Win>(shared_from_this());
    action->playAction("fout", [weak, level] {
        auto w = weak.lock();
        if (!w) return;
        auto a = std::make_shared<ScreenArgs>();
        a->rtAgent = w->rtAgent;
        a->level = level;
        a->star = w->result.star;
        a->unlock = [weak](const UnlockResult&) {
            auto p = weak.lock();
            if (!p) return;
            p->unlockCCB();
            // Builds the panel's animation anew, which locks input again and frees it after the
            // usual delay.
            p->inAnimation();
        };
        Ready1::create(a);
    });
}

void Win::exit() {
    // The flag lets only the first of several taps or back presses load a scene, and it also tells
    // the timer in `inAnimation` to leave the lock alone.
    if (leaving) return;
    leaving = true;
    game::backspace().clear();
    if (hasWidget(layout, "img_load")) widgetOf(layout, "img_load")->show();
    // Tests the keys held in the save record, so one left from an earlier level leads to the
    // raffle as well, even if this win brought none.
    if (record().getkey() > 0)
        rtAgent->setTimeout([] { directorLoadWithCloud("ui.raffle_home"); });
    else
        directorLoadWithCloud("ui.mode_main");
}

std::weak_ptr<Win> Win::latest() { return latestOf<Win>(); }

void Win::lockCCB() { lockDialog(); }
void Win::unlockCCB() { unlockDialog(); }

}  // namespace game
