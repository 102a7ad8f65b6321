// The shop: its enter, the tabs and their animations, the energy offers, the per-frame display.
#include "game/screens/shop/shop.h"

#include <utility>

#include "game/data/shop.h"
#include "game/screens/base/latest.h"
#include "game/screens/shop/prop_level.h"
#include "game/services/checked_int.h"
#include "game/services/energy.h"
#include "game/services/record/record.h"
#include "game/services/shopping.h"
#include "host/console.h"
#include "velm/gfx/effect_tables.h"

namespace game {

namespace {
// Runs the shop dialog from opening to closing. Gem::create picks the tab, opens the screen and
// starts enter, whose callbacks make the prop cards, play the opening animation and bind the
// buttons. From then on a tab press runs through the layer and button animations, which share
// currentLayer_ and currentButtton_, while a buy press goes to shopping::payGem and returns in a
// callback. A frame listener keeps the gem count and the energy icon in step with the save record.
// That listener and the payment callbacks hold the shop weakly, so they never keep it alive.
constexpr const char* kItemTab = "item";
constexpr const char* kEnergyTab = "energy";
}  // namespace

const char* energyIconUri(double now, double life, double lifetime) {
    const double count = energy::current(now, lifetime);
    // Being full wins over the count: 2 points of a maximum of 2 give the normal icon, 2 of 5 the
    // low one, 3 of 5 the normal one again.
    return count >= life || count > 2 ? kEnergyIcon : kEnergyLowIcon;
}

std::shared_ptr<Gem> Gem::create(const std::shared_ptr<host::Agent>& rtAgent,
                                 std::shared_ptr<ScreenArgs> args) {
    // Owned by a shared_ptr from the start, since the later steps call shared_from_this.
    std::shared_ptr<Gem> shop(new Gem());
    shop->args = args ? std::move(args) : std::make_shared<ScreenArgs>();
    // A missing name opens the item tab silently; an unknown one does the same but is printed
    // first. name_ therefore only ever holds one of the two tab names, and the symbol names built
    // from it rely on that.
    const std::string name = shop->args->name.value_or(kItemTab);
    if (name != kItemTab && name != kEnergyTab) host::print("shop: no tab " + name + ", opening " + kItemTab);
    shop->name_ = name == kEnergyTab ? kEnergyTab : kItemTab;
    shop->openUnder(rtAgent);
    latestOf<Gem>() = shop;
    shop->enter();
    return shop;
}

std::weak_ptr<Gem> Gem::latest() { return latestOf<Gem>(); }

void Gem::enter() {
    enterPanel<Gem>({.uri = kShopLayout,
                     .back = [](Gem& s) { s.exit(); },
                     .loaded = [](Gem& s) { s.loadPropCCB(); },
                     .animate =
                         [](Gem& s) {
                             // Also sets currentButtton_, which the first tab switch needs to know
                             // which button to let go.
                             s.btinAction(s.name_);
                             s.mode_action_ = s.playAction("shopAction", "shake");
                         },
                     .ready = [](Gem& s) { s.initScene(); }});
}

void Gem::loadPropCCB() {
    // Cards count from 1 in the layout and from 0 in the array: item_1 goes to slot 0, item_9 to
    // slot 8.
    for (int i = 1; i <= kPropCards; ++i)
        propList_[static_cast<std::size_t>(i - 1)] =
            Proplevel::create({rtAgent, widgetOf(layout, "item_" + std::to_string(i)), i,
                               std::static_pointer_cast<Gem>(shared_from_this())});
}

void Gem::initScene() {
    gettime();
    currentLayer_ = name_;
    widgetOf(layout, "layer_" + name_)->show();
    widgetOf(layout, std::string("layer_") + (name_ == kItemTab ? kEnergyTab : kItemTab))->hide();
    // Needs at least two energy entries: 0 is the refill and 1 the raised maximum, the same
    // indexes buyEnergyFull and buyEnergyUp charge for.
    const auto& offers = data::shopTable().energy;
    setLabel(layout, "font_price7", offers.at(0).cost.num);
    setLabel(layout, "font_price8", offers.at(1).cost.num);
    registerEvent<Gem>(*layout.selectors,
                       {{"btt_exit", [](Gem& g, const velm::Values&) { g.exit(); }},
                        {"btt_energy", [](Gem& g, const velm::Values&) { g.showEnergyTab(); }},
                        {"btt_item", [](Gem& g, const velm::Values&) { g.showItemTab(); }},
                        {"btt_buyenergyfull", [](Gem& g, const velm::Values&) { g.buyEnergyFull(); }},
                        {"btt_buyenergyup", [](Gem& g, const velm::Values&) { g.buyEnergyUp(); }}});
    updateView();
    ready_ = true;
}

void Gem::gettime() {
    energy_ = EnergyDisplay::start(rtAgent, widgetOf<velm::gameui3::Label>(layout, "font_energy"),
                                   widgetOf<velm::gameui3::Label>(layout, "font_time"));
    showEnergyIcon();
    std::weak_ptr<Gem> weak = std::static_pointer_cast<Gem>(shared_from_this());
    // Runs on every frame, so both calls compare or cache before they touch the layout.
    rtAgent->onFrame.add([weak](double, double) {
        auto s = weak.lock();
        if (!s || s->isClosed()) return;
        s->updateView();
        s->showEnergyIcon();
    });
}

void Gem::showEnergyIcon() {
    const Record& r = record();
    const char* uri = energyIconUri(r.now(), r.getlife(), r.getTime());
    // icon_ starts empty, so the first call sets the picture; later ones load a texture only when
    // the choice changes.
    if (icon_ == uri) return;
    icon_ = uri;
    auto node = symbolNode(*layout.symbols, "img_pet");
    if (auto* image = node->presentationAs<host::ImageRect>())
        image->setTexture(host::Texture::fromUri(uri));
    else
        node->setPresentation(std::make_shared<host::ImageRect>(host::Texture::fromUri(uri)));
}

void Gem::updateView() {
    if (isClosed()) return;
    // The record's count is a double; checkedInt cuts it toward zero, so 12.9 shows as 12 and NaN
    // as 0.
    labels_.set(layout, "font_gem_num", checkedInt(record().getgem()));
}

void Gem::playOn(const std::string& table, const std::string& section, const std::string& track1,
                 const std::string& symbol1, const std::string& track2, const std::string& symbol2) {
    velm::Value t = velm::loadEffectTable(table);
    // Binds each track name of the effect table to a node of this layout, so one table serves
    // either tab. The two track names must differ, or the second symbol replaces the first.
    auto targets = std::make_shared<velm::KeyframeTargets>();
    (*targets)[track1] = layout.symbols->at(symbol1);
    (*targets)[track2] = layout.symbols->at(symbol2);
    velm::setSymbols(t, targets);
    auto player = velm::Action::create(rtAgent, nullptr, t);
    // Weak, so that the end callback does not keep alive the player it is handed to.
    std::weak_ptr<velm::Action> weak = player;
    player->playAction(section, [weak] {
        if (auto p = weak.lock()) p->remove();
    });
}

// Each tab has two button symbols: for "energy" this animates effect_energy and hides btt_energy,
// and btoutAction does the reverse.
void Gem::btinAction(const std::string& tab) {
    currentButtton_ = tab;
    playOn("buttoninAction", "fin", "button", "effect_" + tab, "img_yinying", tab + "_yinying");
    widgetOf(layout, "btt_" + tab)->hide();
}

void Gem::btoutAction(const std::string& tab) {
    playOn("buttoninAction", "fout", "button", "btt_" + tab, "img_yinying", tab + "_yinying");
    widgetOf(layout, "effect_" + tab)->hide();
}

void Gem::layerLeftAction(const std::string& tab) {
    // The incoming layer takes track down1 and the outgoing one down2, so currentLayer_ must be
    // read here before the next line overwrites it.
    playOn("leftAction", "left", "down1", "layer_" + tab, "down2", "layer_" + currentLayer_);
    currentLayer_ = tab;
}

void Gem::layerRightAction(const std::string& tab) {
    playOn("rightAction", "right", "down1", "layer_" + tab, "down2", "layer_" + currentLayer_);
    currentLayer_ = tab;
}

void Gem::showEnergyTab() {
    if (isClosed()) return;
    layerLeftAction(kEnergyTab);
    // Must come before btinAction, which replaces currentButtton_ with the new tab.
    btoutAction(currentButtton_);
    btinAction(kEnergyTab);
    widgetOf(layout, std::string("layer_") + kItemTab)->hide();
}

void Gem::showItemTab() {
    if (isClosed()) return;
    // Coming from the energy tab the layers move by the right-hand table, the counterpart of the
    // left-hand one showEnergyTab uses.
    if (currentLayer_ == kEnergyTab)
        layerRightAction(kItemTab);
    else
        layerLeftAction(kItemTab);
    btoutAction(currentButtton_);
    btinAction(kItemTab);
    widgetOf(layout, std::string("layer_") + kEnergyTab)->hide();
}

void Gem::buyEnergyFull() {
    if (isClosed()) return;
    host::print("体力够满");
    std::weak_ptr<Gem> weak = std::static_pointer_cast<Gem>(shared_from_this());
    // The shop may close before the payment answers, hence the weak pointer and the closed check
    // before any node is touched.
    shopping::payGem(data::shopTable().energy.at(0), 1, [weak](std::optional<std::string_view>) {
        auto s = weak.lock();
        if (!s || s->isClosed()) return;
        s->unlockCCB();
        setButtonEnabled(s->layout, "bt_buyenergyfull", false);
        auto picture = symbolNode(*s->layout.symbols, "img_energyfull");
        // Black mask that keeps the picture's own alpha, so its transparency does not change.
        picture->setMaskColor({0, 0, 0, picture->alpha()});
    });
}

void Gem::buyEnergyUp() {
    if (isClosed()) return;
    host::print("加5体力上限");
    const data::ShopEntry& entry = data::shopTable().energy.at(1);
    std::weak_ptr<Gem> weak = std::static_pointer_cast<Gem>(shared_from_this());
    // entry is captured by reference, so the shop table must stay in place until the callback has
    // run.
    shopping::payGem(entry, 1, [weak, &entry](std::optional<std::string_view>) {
        // The raised maximum comes with as many points of energy.
        if (!entry.get.empty() && !entry.get.front().args.empty())
            record().addenergy(entry.get.front().args.front());
        // Only the unlocking depends on the shop; the energy above is added even if the screen has
        // closed meanwhile.
        if (auto s = weak.lock(); s && !s->isClosed()) s->unlockCCB();
    });
}

void Gem::exit() {
    // The back key and btt_exit both end here; once the shop is closed, a further call does
    // nothing.
    if (isClosed()) return;
    exitAfterDispatch();
}

std::shared_ptr<Gem> runShop(const std::shared_ptr<host::Agent>& rtAgent, std::shared_ptr<ScreenArgs> args) {
    return Gem::create(rtAgent, std::move(args));
}

}  // namespace game
