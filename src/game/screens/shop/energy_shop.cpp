// The energy dialog.
#include "game/screens/shop/energy_shop.h"

#include <string>
#include <utility>

#include "game/data/shop.h"
#include "game/screens/base/screen_widgets.h"
#include "game/services/context.h"
#include "game/services/energy.h"
#include "game/services/record/record.h"
#include "host/console.h"

namespace game {

namespace {

constexpr double kMaximumStep = 5;

struct EnergyPricesShown {
    bool printed = false;
};

/// Takes the price of offer `k` (0 or 1) from the gems; false, and nothing taken, for a player
/// who holds no more than it.
bool payOffer(std::size_t k) {
    Record& r = record();
    const double price = data::gemPrices().prices[k];
    if (!(r.getgem() > price)) return false;
    r.addgem(-price);
    return true;
}

/// Prints the price table the first time the dialog opens in this game context.
void printPrices() {
    auto& shown = context().states.get<EnergyPricesShown>();
    if (shown.printed) return;
    shown.printed = true;
    const auto& prices = data::gemPrices().prices;
    host::print("{\n\t1 = " + std::to_string(prices[0]) + ",\n\t2 = " + std::to_string(prices[1]) + ",\n}");
}

}  // namespace

std::shared_ptr<Enargy> Enargy::create(const std::shared_ptr<host::Agent>& rtAgent,
                                       std::shared_ptr<ScreenArgs> args) {
    printPrices();
    std::shared_ptr<Enargy> dialog(new Enargy());
    dialog->args = args ? std::move(args) : std::make_shared<ScreenArgs>();
    dialog->openUnder(rtAgent);
    dialog->enter();
    return dialog;
}

void Enargy::enter() {
    auto self = weakSelf<Enargy>();
    runSteps({[self](std::function<void()> next) {
                  if (auto d = self()) d->loadCCBUri(kEnergyShopLayout, nullptr, next);
              },
              [self](std::function<void()> next) {
                  if (auto d = self()) d->playAction("shopAction", "shake");
                  next();
              },
              [self](std::function<void()> next) {
                  auto d = self();
                  if (!d) return;
                  d->energy_ = EnergyDisplay::start(d->rtAgent,
                                                    widgetOf<velm::gameui3::Label>(d->layout, "font_energy"),
                                                    widgetOf<velm::gameui3::Label>(d->layout, "font_time"));
                  const auto& prices = data::gemPrices().prices;
                  setLabel(d->layout, "font_price1", prices[0]);
                  setLabel(d->layout, "font_price2", prices[1]);
                  d->registerEvent<Enargy>(
                      *d->layout.selectors,
                      {{"btt_exit", [](Enargy& e, const velm::Values&) { e.exit(); }},
                       {"btt_buy1", [](Enargy& e, const velm::Values&) { e.buyRefill(); }},
                       {"btt_buy2", [](Enargy& e, const velm::Values&) { e.buyMaximum(); }}});
                  d->rtAgent->setTimeout(next);
              }});
}

// Both offers ask for strictly more gems than their price, as the dialog always has: a player
// holding exactly the price buys nothing.
void Enargy::buyRefill() {
    if (isClosed()) return;
    host::print("体力够满");
    if (!payOffer(0)) return;
    Record& r = record();
    r.setTime(energy::fullAnchor(r.now(), r.getlife()));
}

void Enargy::buyMaximum() {
    if (isClosed()) return;
    host::print("加5体力上限");
    if (payOffer(1)) record().addlife(kMaximumStep);
}

void Enargy::exit() {
    // The dialog took no back key, so it leaves the registry as it is.
    exitAfterDispatch(std::nullopt, true, false);
}

}  // namespace game
