// The pet egg purchase: its enter, the purchase and the hatching, the close.
#include "game/screens/pets/buy_pet_tips.h"

#include <utility>

#include "game/screens/base/latest.h"
#include "game/screens/pets/pet_common.h"
#include "game/screens/pets/pet_slots.h"
#include "game/screens/pets/petmanager.h"
#include "game/services/record/record.h"
#include "game/services/rescache.h"
#include "game/services/shopping.h"
#include "host/console.h"
#include "velm/gfx/armature/csa_player.h"
#include "velm/runtime/transition.h"

namespace game {

namespace {
// Sells one pet and plays its hatching. create looks up the pet and its shop entry, and enter
// shows the egg and binds the buttons. buy starts the payment, whose callback stores the pet and
// calls updateView to swap the egg for the figure. figure_ holds whichever of the two is on
// screen, and bought_ marks the purchase as done.
constexpr double kEggScale = 2;
constexpr double kHatchTime = 0.35, kHatchFrom = 0.2, kHatchPeak = 1.15;
/// The hatched pet's scale at the fraction p of its spring: up past 1, then settling on 1.
double hatchScale(double p) {
    using velm::transition::linearInter;
    // The first 60% of the time grows the pet, the rest settles it: p = 0.3 is halfway from 0.2 to
    // 1.15, giving 0.675, and p = 0.8 is halfway from 1.15 to 1, giving 1.075.
    return p < 0.6 ? linearInter(kHatchFrom, kHatchPeak, p / 0.6)
                   : linearInter(kHatchPeak, 1, (p - 0.6) / 0.4);
}
}  // namespace

std::string eggPriceLabel(int position) { return position == 1 ? "500" : "600"; }

std::shared_ptr<BuyPetTips> BuyPetTips::create(Args args) {
    const int index = args.index, petid = args.petid;
    const data::PetRecord* pet = petRecordAt(index, petid);
    const data::ShopEntry* entry = data::shopTable().buyPetEntry(index, petid);
    if (!pet || !entry) {
        host::print("BuyPetTips: no pet at colour " + std::to_string(index) + ", position " +
                    std::to_string(petid));
        // An opener such as Ready1 locks itself before opening the panel, so it must be released
        // even though nothing opens.
        if (args.unlock) args.unlock(std::string("esc"));
        return nullptr;
    }
    std::shared_ptr<BuyPetTips> panel(new BuyPetTips());
    latestOf<BuyPetTips>() = panel;
    panel->index_ = index;
    panel->petid_ = petid;
    panel->pet_ = pet;
    panel->entry_ = entry;
    // The agent and unlock are read here, before args is moved into args_ on the next line.
    panel->openUnder(args.rtAgent, args.unlock);
    panel->args_ = std::move(args);
    panel->enter();
    return panel;
}

void BuyPetTips::enter() {
    enterPanel<BuyPetTips>(
        {.uri = kBuyPetTipsLayout,
         .back = [](BuyPetTips& p) { p.exit(std::string("back")); },
         .loaded =
             [](BuyPetTips& p) {
                 p.showTipInfo(1);
                 auto holder = symbolNode(*p.layout.symbols, "action_pet")->newNode();
                 // The egg sits in a holder that carries the scale, and figure_ keeps the holder,
                 // so removing it takes the egg along.
                 holder->setScale(kEggScale);
                 showEgg(*holder, p.rtAgent, p.index_);
                 p.figure_ = holder;
             },
         .animate = [](BuyPetTips& p) { p.playAction("shakeAction", "fin"); },
         .ready =
             [](BuyPetTips& p) {
                 setLabel(p.layout, "pet_price", eggPriceLabel(p.petid_));
                 p.registerEvent<BuyPetTips>(
                     *p.layout.selectors,
                     {{"btt_ok", [](BuyPetTips& b, const velm::Values&) { b.buy(); }},
                      {"btt_exit", [](BuyPetTips& b, const velm::Values&) { b.exit(std::string("esc")); }}});
             }});
}

std::weak_ptr<BuyPetTips> BuyPetTips::latest() { return latestOf<BuyPetTips>(); }

void BuyPetTips::showTipInfo(int flag) {
    auto before = widgetOf(layout, "img_font_tip1"), after = widgetOf(layout, "img_font_tip2");
    if (flag == 1) {
        before->show();
        after->hide();
    } else {
        before->hide();
        after->show();
    }
}

void BuyPetTips::buy() {
    if (isClosed() || bought_) return;
    std::weak_ptr<BuyPetTips> weak = std::static_pointer_cast<BuyPetTips>(shared_from_this());
    const int colour = index_, position = petid_;
    shopping::payGem(
        *entry_, 1,
        [weak, colour, position](std::optional<std::string_view>) {
            host::print(std::to_string(colour) + "\t" + std::to_string(position) + "\t宠物购买成功");
            // Stored before the panel is looked at, so a paid pet is kept even when the panel has
            // closed in the meantime. Only the display work below needs a living panel.
            record().buyPet(colour, position);
            auto p = weak.lock();
            if (!p || p->isClosed()) return;
            p->bought_ = true;
            widgetOf(p->layout, "btt_ok")->hide();
            p->updateView();
        },
        colour, position);
}

void BuyPetTips::updateView() {
    showTipInfo(2);
    if (args_.updateView) args_.updateView();
    if (figure_) figure_->remove();
    int grade = 1;
    // The form follows from the stored level, not from the stored grade; a pet that cannot be read
    // back is drawn in form 1.
    if (auto owned = ownedPet(index_, petid_)) grade = pet_->formForLevel(owned->level);
    figure_ = velm::csa::newCSA(*symbolNode(*layout.symbols, "action_pet"), rtAgent,
                                csaArmature(petSheet(*pet_, grade)), "wait");
    // The pet springs out of the egg's place.
    std::weak_ptr<host::Node> weak = figure_;
    // Set before the timer starts, so the pet does not first appear at full size.
    figure_->setScale(kHatchFrom);
    velm::transition::timePeriod(rtAgent, kHatchTime, [weak](double p, double, double) {
        if (auto n = weak.lock()) n->setScale(hatchScale(p));
    });
    playSound("ui_get_new_item");
}

void BuyPetTips::exit(const UnlockResult& result) { exitAfterDispatch(result); }

std::shared_ptr<BuyPetTips> runBuyPetTips(const std::shared_ptr<host::Agent>& rtAgent,
                                          std::shared_ptr<ScreenArgs> args) {
    BuyPetTips::Args a;
    a.rtAgent = rtAgent;
    if (args) {
        a.index = args->index.value_or(2);
        a.petid = args->petid.value_or(1);
        // Openers may pass their callback under either name; unlock wins when both are set.
        // Missing numbers fall back to colour 2, position 1, the same defaults as in Args.
        a.unlock = args->unlock ? args->unlock : args->unlockCCB;
        a.updateView = args->updateView;
    }
    return BuyPetTips::create(std::move(a));
}

}  // namespace game
