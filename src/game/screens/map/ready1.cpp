// The level-start overlay.
#include "game/screens/map/ready1.h"

#include <cmath>

#include "game/data/point.h"
#include "game/screens/base/dialogs.h"
#include "game/screens/base/guide_symbols.h"
#include "game/screens/base/latest.h"
#include "game/screens/base/screen_widgets.h"
#include "game/screens/pets/pet_slots.h"
#include "game/screens/pets/petmanager.h"
#include "game/services/checked_int.h"
#include "game/services/energy.h"
#include "game/services/guide/guidemanager.h"
#include "game/services/helpers.h"
#include "game/services/record/record.h"
#include "velm/runtime/content_ex.h"

namespace game {

namespace {

// Builds the overlay in steps that must keep their order: back handling, the layout, the prop
// bubbles, then drawing and tap handlers, since the later steps look widgets up in the loaded
// layout. The pets on screen are copies of the save record: a change writes the record first, and
// drawPets and fillPicker then rebuild from it. selectedpetinfo holds the colour whose picker is
// open and is empty while it is closed. A start tap passes through tapStart to start and on to
// startOrShop, which either loads the level or locks the screen under the shop.
constexpr int kColours = 5, kPickerSlots = 3, kTargetSlots = 3;
/// The picker stands this far left of its colour's button.
constexpr double kPickerOffset = 120;

std::string n(int i) { return std::to_string(i); }

}  // namespace

// Keys count from 1 and only bought slots are set: with the first and third bubbles bought the
// table holds 1 and 3, and the other keys stay absent rather than false.
velm::Value boughtProps(const std::array<std::shared_ptr<ItemReady>, 5>& items) {
    velm::Value list = velm::Value::table();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i] && items[i]->selectItem()) list.set(double(i + 1), velm::Value(true));
    return list;
}

std::optional<double> startAnchor(double now, double life, double lifetime, double cost) {
    return energy::spend(now, life, lifetime, cost);
}

std::shared_ptr<Ready1> Ready1::create(std::shared_ptr<ScreenArgs> args) {
    auto r = std::make_shared<Ready1>();
    r->level = args->level.value_or(1);
    r->args = std::move(args);
    // Read before openUnder, so a level file that raises leaves no half-opened overlay behind.
    r->gemeData = loadLevelSummary(r->level);
    const int* cost = data::energyTable().at(r->level);
    // A level without an entry in the energy table costs nothing.
    r->uselifenum = cost ? *cost : 0;
    r->openUnder(r->args->rtAgent);
    latestOf<Ready1>() = r;
    r->enter();
    return r;
}

std::weak_ptr<Ready1> Ready1::latest() { return latestOf<Ready1>(); }

void Ready1::enter() {
    std::weak_ptr<Ready1> weak = std::static_pointer_cast<Ready1>(shared_from_this());
    // The steps hold the screen weakly and each hands on through next. The back handler comes
    // first, so exit can already run while the layout and the bubbles are still to be made.
    runSteps({step<Ready1>([weak](Ready1& r, std::function<void()> next) {
                  r.setBackspace([weak] {
                      if (auto p = weak.lock()) p->exit();
                  });
                  next();
              }),
              step<Ready1>([](Ready1& r, std::function<void()> next) {
                  r.loadLayout();
                  r.rtAgent->setTimeout(next);
              }),
              step<Ready1>([](Ready1& r, std::function<void()> next) {
                  for (int slot = 1; slot <= kColours; ++slot)
                      r.items[slot - 1] = ItemReady::create(
                          {r.rtAgent, widgetOf(r.layout, "layer_slip" + n(slot)), slot, r.level});
                  r.rtAgent->setTimeout(next);
              }),
              step<Ready1>([](Ready1& r, std::function<void()> next) {
                  r.initScene();
                  next();
              })});
}

void Ready1::loadLayout() {
    layout = newCCB(rtAgent, nullptr, std::string("res://ani/ccb/") + kReadyLayout + ".ccb");
    registerGuideSymbols(rtAgent, "ready", layout);
    velm::content::fitScale(widgetOf(layout, "layer_cloud")->node.get());
    setLabel(layout, "font_petinfo", "");
    widgetOf(layout, "layer_info")->setAlpha(0);
    // Theme 1 shows the grass pair; every other theme value shows the ice pair.
    const bool spring = gemeData.theme == 1;
    for (auto [name, show] :
         {std::pair{"img_grass", spring}, {"theme_1", spring}, {"img_ice", !spring}, {"theme_2", !spring}})
        show ? widgetOf(layout, name)->show() : widgetOf(layout, name)->hide();
}

void Ready1::initScene() {
    drawPets();
    drawMissionView(layout, gemeData);
    setLabel(layout, "font_level_num", threeDigits(level));
    setLabel(layout, "font_life", uselifenum);
    UI::Handlers<Ready1> handlers{
        {"btt_start", [](Ready1& r, const velm::Values&) { tapStart(r); }},
        {"btt_exit", [](Ready1& r, const velm::Values&) { r.exit(); }},
        {"btt_touch", [](Ready1& r, const velm::Values&) { r.closePicker(); }},
    };
    // The closures copy c, because the loop variable is gone by the time a button is tapped.
    for (int c = 1; c <= kColours; ++c) {
        handlers["btt_change" + n(c)] = [c](Ready1& r, const velm::Values&) { r.togglePicker(c); };
        handlers["btt_pet" + n(c)] = [c](Ready1& r, const velm::Values&) { r.petButton(c); };
    }
    for (int k = 1; k <= kPickerSlots; ++k)
        handlers["btt_pet_" + n(k)] = [k](Ready1& r, const velm::Values&) { r.choose(k); };
    registerEvent<Ready1>(*layout.selectors, handlers);
    // Guide 2 is checked on every opening at level 1, guide 31 at level 5 only until the record
    // marks it completed.
    if (level == 1) guideManager().check(2);
    if (level == 5 && !record().isGuideCompleted(31)) guideManager().check(31);
}

void drawMissionView(const ScreenLayout& layout, const LevelSummary& level) {
    // Targets past the third are not drawn, and frames without a target stay as the layout has
    // them.
    for (std::size_t i = 0; i < level.sortedTarget.size() && i < kTargetSlots; ++i) {
        const auto& [counter, count] = level.sortedTarget[i];
        const std::string slot = n(int(i) + 1);
        widgetOf(layout, "layer_frame_" + slot)->show();
        if (auto img = widgetOf<velm::gameui3::Sprite>(layout, "img_target" + slot); img->sprite)
            img->sprite->changeAction("ui_public_" + counter + ".png");
        // A negative count is shown as zero: -2 gives "x0", 12 gives "x12".
        setLabel(layout, "font_target" + slot, "x" + std::to_string(checkedInt(std::max(0.0, count))));
    }
    setLabel(layout, "font_step", checkedInt(level.step));
}

bool startOrShop(UI& screen, int level, int cost, const velm::Value& props, std::function<void()> redraw) {
    Record& r = record();
    // Tests whether an anchor was returned, not its value, so an anchor of 0 still starts the
    // level. The clock is cut to whole seconds first: 1000.7 is passed as 1000.
    if (auto anchor = startAnchor(std::floor(r.now()), r.getlife(), r.getTime(), cost)) {
        // Energy is spent by storing the new anchor, and this happens before the level scene is
        // loaded.
        r.setTime(*anchor);
        directorLoadWithCloud("ui.pet_ingame", {velm::makeTable({{"level", level}, {"item", props}})});
        return true;
    }
    screen.lockCCB();
    std::weak_ptr<UI> weak = screen.weak_from_this();
    auto a = std::make_shared<ScreenArgs>();
    a->rtAgent = screen.rtAgent;
    a->name = "energy";
    // Runs when the shop hands control back. The screen may be gone by then, so it is held weakly;
    // a living one is redrawn before it takes taps again.
    a->unlock = [weak, redraw = std::move(redraw)](const UnlockResult&) {
        auto s = weak.lock();
        if (!s || s->isClosed()) return;
        if (redraw) redraw();
        s->unlockCCB();
    };
    dialogs().open(kShop, screen.rtAgent, a);
    return false;
}

void Ready1::drawPets() {
    for (int i = 1; i <= kColours; ++i) {
        auto& holder = petStageList[i - 1];
        // The old holder goes first, otherwise each redraw would stack another figure on the last.
        if (holder) holder->remove();
        holder = widgetOf(layout, "pet_" + n(i))->node->newNode();
        auto u = petInUse(i);
        auto pet = u ? ownedPet(i, *u) : std::nullopt;
        const data::PetRecord* rec = u ? petRecordAt(i, *u) : nullptr;
        // A figure needs both an owned pet and its table record. Anything less shows the egg with
        // its price and disables the colour's change button.
        if (pet && rec) {
            auto figure = newPetCSA(*holder, rtAgent, petSheet(*rec, pet->grade), std::string("wait"));
            figure->setScale(pet->grade == 3 ? 0.45 : 0.55);
            setLabel(layout, "font_level" + n(i), pet->level);
            widgetOf(layout, "font_price" + n(i))->hide();
            setButtonEnabled(layout, "bt_change" + n(i), true);
        } else {
            showEgg(*holder, rtAgent, i);
            widgetOf(layout, "font_price" + n(i))->show();
            setButtonEnabled(layout, "bt_change" + n(i), false);
        }
    }
}

// Turns off start, exit and the pet buttons while the picker is open. The change buttons are left
// out on purpose of this list's use: tapping another colour's button must still reach togglePicker
// to switch the picker.
void Ready1::setPickerTouch(bool on) {
    for (const std::string name :
         {"bt_start", "bt_exit", "bt_pet1", "bt_pet2", "bt_pet3", "bt_pet4", "bt_pet5"})
        setTouchable(*widgetOf(layout, name), on);
}

void Ready1::togglePicker(int c) {
    widgetOf(layout, "img_pet_bg")->node->setMaskColor(pageColor(c));
    // The open colour's own button closes the picker. Another colour closes it first and then
    // opens it anew: with 2 open, a tap on 4 clears selectedpetinfo and ends with 4.
    if (selectedpetinfo == c) return closePicker();
    if (selectedpetinfo) closePicker();
    widgetOf(layout, "img_pet_bg")->show();
    // The picker's node stands 120 left of the colour's button node (both in the same father).
    auto control = widgetOf(layout, "petcontrol");
    const double x = widgetOf(layout, "btt_change" + n(c))->node->position().x - kPickerOffset;
    // Moves the widget by the distance its node has to travel. With the button node at 300 the
    // goal is 180; a picker node at 80 must move by 100, so a widget x of 50 becomes 150.
    control->setPosition(control->x + (x - control->node->position().x), std::nullopt);
    control->show();
    selectedpetinfo = c;
    fillPicker(c);
    setPickerTouch(false);
}

void Ready1::closePicker() {
    selectedpetinfo.reset();
    widgetOf(layout, "petcontrol")->hide();
    widgetOf(layout, "img_pet_bg")->hide();
    setPickerTouch(true);
}

void Ready1::fillPicker(int c) {
    for (int k = 1; k <= kPickerSlots; ++k) {
        auto& holder = petList[k - 1];
        if (holder) holder->remove();
        holder = widgetOf(layout, "img_pet" + n(k))->node->newNode();
        auto slot = widgetOf(layout, "btt_pet_" + n(k));
        // The home heights are taken once, before any swap. Every fill puts the slots back on them
        // first, or the swap of an earlier fill would carry over into this one.
        if (!homeY_[k - 1]) homeY_[k - 1] = slot->y;
        slot->setPosition(std::nullopt, *homeY_[k - 1]);
        const data::PetRecord* rec = petRecordAt(c, k);
        auto pet = ownedPet(c, k);
        // A place without a table record, or an unowned third pet, is marked as coming; an unowned
        // first or second pet shows its egg.
        if (!rec || (!pet && k == 3)) {
            widgetOf(layout, "pet_coming")->show();
        } else if (!pet) {
            showEgg(*holder, rtAgent, c);
        } else {
            auto figure = newPetCSA(*holder, rtAgent, petSheet(*rec, pet->grade), std::string("wait"));
            figure->setScale(pet->grade == 3 ? 0.5 : 0.6);
        }
    }
    // Puts the pet in use into the first slot's place by swapping two heights: with 3 in use, slot
    // 3 takes the height of slot 1 and slot 1 that of slot 3. With none in use the order stays.
    const int u = petInUse(c).value_or(1);
    if (u != 1) {
        widgetOf(layout, "btt_pet_1")->setPosition(std::nullopt, *homeY_[u - 1]);
        widgetOf(layout, "btt_pet_" + n(u))->setPosition(std::nullopt, *homeY_[0]);
    }
}

// k is the pet's position, not the row on screen: the buttons move in fillPicker's swap but keep
// their numbers.
void Ready1::choose(int k) {
    if (!selectedpetinfo) return;
    const int c = *selectedpetinfo;
    const bool owned = ownedPet(c, k).has_value();
    // The picker stays open under the purchase, whose updateView fills it again.
    if (k == 2 && !owned) return openEggPurchase(c, 2);
    if (k == 3 && !owned) return;
    record().usePet(c, k);
    closePicker();
    drawPets();
}

void Ready1::petButton(int colour) {
    auto u = petInUse(colour);
    if (!u || !ownedPet(colour, *u)) return openEggPurchase(colour, 1);
    lockCCB();
    auto a = childArgs();
    a->rtAgent = rtAgent->createChild();
    // The level-up dialog gets the unlock callback under the name unlockCCB only.
    a->unlockCCB = a->unlock;
    a->unlock = nullptr;
    a->pos_id = colour;
    a->pet_id = *u;
    std::weak_ptr<Ready1> weak = std::static_pointer_cast<Ready1>(shared_from_this());
    a->updateView = [weak] {
        if (auto r = weak.lock()) r->drawPets();
    };
    dialogs().open(kPetLevelUp, a->rtAgent, a);
}

void Ready1::openEggPurchase(int colour, int position) {
    lockCCB();
    auto a = childArgs();
    a->index = colour;
    a->petid = position;
    std::weak_ptr<Ready1> weak = std::static_pointer_cast<Ready1>(shared_from_this());
    // Refreshes both views, as the purchase can be opened from the picker or from a pet button.
    a->updateView = [weak, colour] {
        auto r = weak.lock();
        if (!r) return;
        r->drawPets();
        r->fillPicker(colour);
    };
    dialogs().open(kBuyPetTips, rtAgent, a);
}

void Ready1::start() {
    std::weak_ptr<Ready1> weak = std::static_pointer_cast<Ready1>(shared_from_this());
    // A started level leaves starting true, so further taps are ignored while the scene loads.
    // When the shop opens instead, the result is false and the button works again.
    starting = startOrShop(*this, level, uselifenum, boughtProps(items), [weak] {
        if (auto p = weak.lock()) p->drawPets();
    });
}

void Ready1::exit() {
    for (auto& item : items)
        if (item) item->clearItem();
    exitDialog();
}

}  // namespace game
