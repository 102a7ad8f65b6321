// The older level-start screen.
#include "game/screens/map/ready.h"

#include "game/data/point.h"
#include "game/screens/base/dialogs.h"
#include "game/screens/base/guide_symbols.h"
#include "game/screens/base/screen_widgets.h"
#include "game/screens/map/ready1.h"
#include "game/screens/pets/pet_slots.h"
#include "game/services/guide/guidemanager.h"
#include "game/services/record/record.h"
#include "host/scene.h"
#include "velm/runtime/content_ex.h"
#include "velm/runtime/display_ex.h"
#include "velm/runtime/transition.h"

namespace game {

namespace {

/// The info line fades out over this many seconds.
constexpr double kInfoFade = 4;

// Builds numbered widget names: "down" + n(2) is "down2".
std::string n(int i) { return std::to_string(i); }

// Callers compare this count with a position, treating it as the last owned one. That holds as
// long as a colour's pets fill the positions from 1 without gaps.
int ownedCount(int colour) {
    int count = 0;
    for (int p = 1; p <= kPetPositions; ++p)
        if (ownedPet(colour, p)) ++count;
    return count;
}

}  // namespace

std::shared_ptr<Ready> Ready::create(const std::shared_ptr<host::Agent>& rtAgent,
                                     std::shared_ptr<ScreenArgs> args) {
    auto r = std::make_shared<Ready>();
    // `args` must not be null. The level is read before the pointer is moved away on the next
    // line, and defaults to 1.
    r->level = args->level.value_or(1);
    r->args = std::move(args);
    r->gemeData = loadLevelSummary(r->level);
    const int* cost = data::energyTable().at(r->level);
    // A level without an entry in the energy table costs 0.
    r->uselifenum = cost ? *cost : 0;
    // Must come before enter(), whose steps use the screen's agent.
    r->openUnder(rtAgent);
    r->enter();
    return r;
}

void Ready::enter() {
    std::weak_ptr<Ready> weak = std::static_pointer_cast<Ready>(shared_from_this());
    runSteps({step<Ready>([weak](Ready& r, std::function<void()> next) {
                  // The back key leaves through the same exit() as the exit button. It is set in
                  // the first step, so exit() can run before the layout, pets or items exist.
                  r.setBackspace([weak] {
                      if (auto p = weak.lock()) p->exit();
                  });
                  next();
              }),
              step<Ready>([](Ready& r, std::function<void()> next) {
                  r.layout =
                      newCCB(r.rtAgent, nullptr, std::string("res://ani/ccb/") + kReadyLayout + ".ccb");
                  registerGuideSymbols(r.rtAgent, "ready", r.layout);
                  velm::content::fitScale(widgetOf(r.layout, "layer_cloud")->node.get());
                  auto cut = widgetOf(r.layout, "layer_cut1");
                  // Clips to the widget's own size around its origin: a width of 400 gives -200 to
                  // 200.
                  cut->node->setEffect(std::make_shared<host::ScissorEffect>(
                      host::Rect{-cut->width / 2, -cut->height / 2, cut->width / 2, cut->height / 2}));
                  // Blanks the info line so that nothing shows there until petdata() fills it.
                  setLabel(r.layout, "font_petinfo", "");
                  widgetOf(r.layout, "layer_info")->setAlpha(0);
                  r.rtAgent->setTimeout(next);
              }),
              step<Ready>([weak](Ready& r, std::function<void()> next) {
                  std::array<velm::gameui3::WidgetPtr, PetControl::kColumns> slips;
                  // Widget names count from 1 and the array from 0, hence the shift.
                  for (int i = 1; i <= PetControl::kColumns; ++i)
                      slips[i - 1] = widgetOf(r.layout, "layer_pet_slip" + n(i));
                  r.petControl = PetControl::create(r.rtAgent, slips, r.weak_from_this());
                  const host::ListenerId id = PetControl::petdata().add([weak](const velm::Values& v) {
                      auto p = weak.lock();
                      // Events are ignored once the screen has closed, or when they carry fewer
                      // than seven values. The value at index 4 is not passed on.
                      if (!p || p->isClosed() || v.size() < 7) return;
                      p->petdata(int(v[0].asNumber()), int(v[1].asNumber()), v[2].asString(), v[3].asNumber(),
                                 v[5].asNumber(), v[6].asString());
                  });
                  // The event belongs to PetControl, not to this screen, so the listener has to be
                  // removed with the agent; otherwise one would be left behind for each opening.
                  r.rtAgent->onDestroy.add([id] { PetControl::petdata().remove(id); });
                  for (int slot = 1; slot <= 5; ++slot)
                      r.items[slot - 1] = ItemReady::create(
                          {r.rtAgent, widgetOf(r.layout, "layer_slip" + n(slot)), slot, r.level});
                  r.rtAgent->setTimeout(next);
              }),
              step<Ready>([](Ready& r, std::function<void()> next) {
                  r.draw();
                  setLabel(r.layout, "font_level_num", threeDigits(r.level));
                  setLabel(r.layout, "font_life", r.uselifenum);
                  if (hasWidget(r.layout, "theme_" + n(r.gemeData.theme)))
                      widgetOf(r.layout, "theme_" + n(r.gemeData.theme))->show();
                  // Bound after the pet control and items are built, because a tap on start reads
                  // the items.
                  r.registerEvent<Ready>(*r.layout.selectors,
                                         {{"btt_start", [](Ready& s, const velm::Values&) { tapStart(s); }},
                                          {"btt_exit", [](Ready& s, const velm::Values&) { s.exit(); }}});
                  if (r.level == 1) guideManager().check(2);
                  if (r.level == 5 && !record().isGuideCompleted(31)) guideManager().check(31);
                  next();
              }),
              step<Ready>([](Ready& r, std::function<void()> next) {
                  r.action = r.playAction("readyAction", "fin");
                  next();
              })});
}

void Ready::draw() {
    drawMissionView(layout, gemeData);
    for (int i = 1; i <= PetControl::kColumns; ++i) {
        // Without a pet in use in this column both arrows go. Otherwise "down" goes at the last
        // owned pet and "up" at the first, so with a single pet both are hidden. Nothing is shown
        // again here; setArrows() does that.
        auto u = petInUse(i);
        if (!u) {
            widgetOf(layout, "down" + n(i))->hide();
            widgetOf(layout, "up" + n(i))->hide();
            continue;
        }
        if (ownedCount(i) <= *u) widgetOf(layout, "down" + n(i))->hide();
        if (*u == 1) widgetOf(layout, "up" + n(i))->hide();
    }
}

void Ready::setArrows(int colour, std::optional<int> position) {
    // No position leaves both arrows as they are.
    if (!position) return;
    auto down = widgetOf(layout, "down" + n(colour)), up = widgetOf(layout, "up" + n(colour));
    // With three pets owned, position 2 shows both arrows, position 3 hides "down" and position 1
    // hides "up".
    ownedCount(colour) <= *position ? down->hide() : down->show();
    *position == 1 ? up->hide() : up->show();
}

void Ready::petdata(int colour, int position, const std::string&, double attack, double level,
                    const std::string& skill) {
    auto info = widgetOf<velm::gameui3::Label>(layout, "font_petinfo");
    info->show();
    // Counts the fades still running. If a second message comes one second after the first, the
    // count is 2; the first fade ends at 1 and leaves the text visible, and the second reaches 0
    // and hides it.
    ++infoShowing;
    // The casts cut off fractions, so an attack of 12.9 reads 12.
    info->setText(velm::Value("等级" + std::to_string(long(level)) + "-攻击力-" +
                              std::to_string(long(attack)) + "-" + skill));
    auto line = widgetOf(layout, "layer_info");
    // An earlier fade may have left the line partly or fully transparent.
    line->setAlpha(1);
    std::weak_ptr<Ready> weak = std::static_pointer_cast<Ready>(shared_from_this());
    velm::transition::change(rtAgent, kInfoFade,
                             velm::transition::setter([line](double a) { line->setAlpha(a); }), 1, 0,
                             [weak](const velm::transition::Handle&) {
                                 auto r = weak.lock();
                                 if (!r || r->isClosed()) return;
                                 if (--r->infoShowing <= 0) {
                                     r->infoShowing = 0;
                                     widgetOf(r->layout, "font_petinfo")->hide();
                                 }
                             });
    // The arrows are left alone for a colour outside the columns or one with no owned pet.
    if (colour >= 1 && colour <= PetControl::kColumns && ownedCount(colour) > 0) setArrows(colour, position);
}

void Ready::start() {
    std::weak_ptr<Ready> weak = std::static_pointer_cast<Ready>(shared_from_this());
    // The chosen items are collected at the moment of the tap. The redraw callback holds the
    // screen weakly, as it may be called after the screen has gone.
    starting = startOrShop(*this, level, uselifenum, boughtProps(items), [weak] {
        if (auto p = weak.lock()) p->draw();
    });
}

void Ready::exit() {
    // The back key and the exit button both lead here; a second call during the fade-out does
    // nothing.
    if (isClosed()) return;
    for (auto& item : items)
        if (item) item->clearItem();
    game::backspace().clear();
    // Marked before the animation starts, so pet events and ending info fades already leave the
    // layout alone while it plays.
    markClosed();
    // Keeps the screen alive until `finish` has run, even if its other owners let go during the
    // fade-out.
    auto keep = shared_from_this();
    auto finish = [keep] {
        if (keep->layout.ccb) keep->layout.ccb->remove();
        if (keep->layout.stage) velm::display::removeStage(keep->layout.stage.get());
        keep->rtAgent->remove();
        // The opener is unlocked last, after the layout, stage and agent are removed, so it takes
        // input again only when this screen is gone.
        if (keep->args && keep->args->unlock) keep->args->unlock(std::nullopt);
    };
    action = playAction("readyAction", "fout", finish);
}

}  // namespace game
