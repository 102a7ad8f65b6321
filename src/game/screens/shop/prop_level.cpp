// The prop cards and the quantity panel.
#include "game/screens/shop/prop_level.h"

#include <utility>

#include "game/screens/base/toolkit.h"
#include "game/screens/shop/shop.h"
#include "game/services/checked_int.h"
#include "game/services/record/record.h"
#include "game/services/shopping.h"
#include "host/console.h"
#include "velm/runtime/content_ex.h"
#include "velm/ui/touch.h"

namespace game {

namespace {

/// Cards at these positions show no number held.
bool showsBadge(int position) { return position < 7 || position > 9; }

// A widget without an inner sprite is left as it is.
void showFrame(const ScreenLayout& layout, const std::string& name, std::string_view frame) {
    if (auto sprite = widgetOf<velm::gameui3::Sprite>(layout, name); sprite->sprite)
        sprite->sprite->changeAction(std::string(frame));
}

// A prop with no entry in the record counts as 0 held.
long long held(int itemid) { return checkedInt(record().getitem(itemid).value_or(0)); }

}  // namespace

void showPropBadge(const ScreenLayout& layout, CachedLabels& labels, long long held, int position) {
    auto poo = widgetOf(layout, "img_poo"), none = widgetOf(layout, "img_poo_no");
    if (!showsBadge(position)) {
        poo->hide();
        none->hide();
        return;
    }
    if (held > 0) {
        poo->show();
        labels.set(layout, "font_num", held);
    } else {
        none->show();
    }
}

// ---- the card --------------------------------------------------------------------------------

std::shared_ptr<Proplevel> Proplevel::create(Args args) {
    // Both table lookups come before the card is built, so a bad entry throws before anything is
    // opened under the shop's agent.
    const data::ShopEntry* entry = data::shopTable().getItemFromPosition(args.id);
    if (!entry || !entry->info)
        throw velm::Error("shop: no prop offer at position " + std::to_string(args.id));
    const data::ItemRecord* item = data::itemTable().getItemFromIndex(entry->info->itemid);
    if (!item) throw velm::Error("shop: the offer at position " + std::to_string(args.id) + " sells no prop");
    std::shared_ptr<Proplevel> card(new Proplevel());
    card->shopIndex_ = args.id;
    card->shopInfo_ = entry;
    card->itemid_ = entry->info->itemid;
    card->itemInfo_ = item;
    card->openUnder(args.rtAgent);
    // `args` is moved only after its last use above, and before `enter`, whose first step reads
    // `args_.father`.
    card->args_ = std::move(args);
    card->enter();
    return card;
}

void Proplevel::enter() {
    // The steps hold the card weakly. If it is gone when a step starts, the step returns without
    // calling `next`, and the sequence ends there.
    auto self = weakSelf<Proplevel>();
    runSteps({[self](std::function<void()> next) {
                  auto c = self();
                  if (!c) return;
                  c->layout = newCCBInWidget(c->rtAgent, c->args_.father, kPropCardLayout);
                  c->registerEvent<Proplevel>(
                      *c->layout.selectors,
                      {{"btt_item", [](Proplevel& p, const velm::Values&) { p.tapped(); }}});
                  c->rtAgent->setTimeout(next);
              },
              [self](std::function<void()> next) {
                  auto c = self();
                  if (!c) return;
                  c->playAction("layeritemAction", "fin");
                  c->updateView();
                  // The frame listener must not own the card, or the card would live as long as
                  // the listener stays registered.
                  std::weak_ptr<Proplevel> weak = c;
                  c->rtAgent->onFrame.add([weak](double, double) {
                      if (auto c = weak.lock()) c->updateView();
                  });
                  c->rtAgent->setTimeout(next);
              }});
}

void Proplevel::updateView() {
    auto shop = args_.shop.lock();
    // The listener can still fire after the shop has closed or gone, or while the card has no
    // layout; nothing is refreshed then.
    if (!shop || shop->isClosed() || !layout.ccb) return;
    // Refreshing a card refreshes the shop as well, so a purchase that reaches the card through
    // `itemUpdateView` also updates the shop's view.
    shop->updateView();
    showPropBadge(layout, labels_, held(itemid_), shopIndex_);
    // The offer never changes during a card's life, so its two pictures are set on the first
    // refresh only, while the badge and price are passed on each time.
    if (!pictured_) {
        pictured_ = true;
        showFrame(layout, "img_item", shopInfo_->info->icon);
        showFrame(layout, "img_icon_price", "ui_public_gem.png");
    }
    labels_.set(layout, "font_price", shopInfo_->cost.num);
}

void Proplevel::lockCCB() {
    lockDialog();
    if (auto shop = args_.shop.lock()) shop->lockCCB();
}

// Unlike `lockCCB`, this skips a shop that is already closed, so a panel that ends late does not
// unlock a closed screen.
void Proplevel::unlockCCB() {
    unlockDialog();
    if (auto shop = args_.shop.lock(); shop && !shop->isClosed()) shop->unlockCCB();
}

void Proplevel::tapped() {
    host::print("self.shopIndex:\t" + std::to_string(shopIndex_));
    // The lock must come before `PropBuy::create`: for an unknown offer that call runs the unlock
    // callback before it returns, and a later lock would then have nothing to release it.
    lockCCB();
    std::weak_ptr<Proplevel> weak = std::static_pointer_cast<Proplevel>(shared_from_this());
    PropBuy::create({rtAgent, shopInfo_->shopid, itemInfo_, shopIndex_,
                     [weak] {
                         if (auto c = weak.lock()) c->updateView();
                     },
                     [weak] {
                         if (auto c = weak.lock()) c->unlockCCB();
                     }});
}

// ---- the quantity panel ----------------------------------------------------------------------

std::shared_ptr<PropBuy> PropBuy::create(Args args) {
    const data::ShopEntry* entry = data::shopTable().getItemFromShopid(args.shopid);
    if (!entry || !args.itemInfo) {
        host::print("PropBuy: no prop offer " + std::to_string(args.shopid));
        // The card and the shop were locked before this call, so the unlock has to run here too,
        // or both would stay without input.
        if (args.unlock) args.unlock();
        return nullptr;
    }
    std::shared_ptr<PropBuy> panel(new PropBuy());
    panel->shopInfo_ = entry;
    // `openUnder` reads the agent and the unlock callback from `args`, so it has to run before the
    // move on the next line.
    panel->openUnder(args.rtAgent, args.unlock);
    panel->args_ = std::move(args);
    panel->enter();
    return panel;
}

void PropBuy::enter() {
    auto self = weakSelf<PropBuy>();
    runSteps({[self](std::function<void()> next) {
                  if (auto p = self()) p->loadCCBUri(kPropBuyLayout, nullptr, next);
              },
              [self](std::function<void()> next) {
                  if (auto p = self()) p->playAction("buyitemAction", "fin");
                  next();
              },
              [self](std::function<void()> next) {
                  auto p = self();
                  if (!p) return;
                  // An offer without a limit gets 10. A limit of 3 stops `add` at 3 units, while a
                  // limit of 50 still stops at 10, because `add` checks both bounds.
                  p->quantity_ = {p->shopInfo_->limitMax.value_or(kMaxPropQuantity), 1};
                  // The panel starts at one unit, so the total is the plain unit price; `change`
                  // recalculates it for other quantities.
                  p->costnum_ = p->shopInfo_->cost.num;
                  // The quantity and total must be set before these two calls, which read them for
                  // the button states and the labels.
                  p->changeButton();
                  p->updateView();
                  widgetOf(p->layout, "img_cost_gem")->show();
                  auto bg = symbolNode(*p->layout.symbols, "img_bg");
                  velm::content::fitPosition(bg.get());
                  velm::content::fitScale(bg.get());
                  showFrame(p->layout, "img_item", p->shopInfo_->info->icon);
                  showFrame(p->layout, "img_itemname", p->shopInfo_->info->name);
                  p->registerEvent<PropBuy>(
                      *p->layout.selectors,
                      {{"btt_sub", [](PropBuy& b, const velm::Values&) { b.sub(); }},
                       {"btt_add", [](PropBuy& b, const velm::Values&) { b.add(); }},
                       {"btt_buy", [](PropBuy& b, const velm::Values&) { b.buy(); }},
                       {"btt_touch", [](PropBuy& b, const velm::Values&) { b.exit(); }}});
                  p->rtAgent->setTimeout(next);
              }});
}

void PropBuy::updateView() {
    if (isClosed()) return;
    labels_.set(layout, "font_item_num", quantity_.shopnum);
    labels_.set(layout, "font_price", costnum_);
    labels_.set(layout, "font_iteminfo", shopInfo_->info->txt);
    // Uses the same badge rule as the card, with the card's position, so positions 7 to 9 show no
    // badge here either.
    showPropBadge(layout, labels_, held(args_.itemInfo->id), args_.id);
    // The refresh travels from panel to card to shop, so all three show the record's state after a
    // purchase.
    if (args_.itemUpdateView) args_.itemUpdateView();
}

void PropBuy::changeButton() {
    setButtonEnabled(layout, "bt_sub", quantity_.subEnabled());
    setButtonEnabled(layout, "bt_add", quantity_.addEnabled());
}

void PropBuy::sub() { change(&PropQuantity::sub); }

void PropBuy::add() { change(&PropQuantity::add); }

// Both buttons share this path. A step that hits a bound, such as minus at 1 unit, leaves
// `shopnum` as it was, so the total and labels are not touched; the button states are set either
// way.
void PropBuy::change(void (PropQuantity::*step)()) {
    if (isClosed()) return;
    const int before = quantity_.shopnum;
    (quantity_.*step)();
    if (quantity_.shopnum != before) {
        costnum_ = data::priceOf(shopInfo_->cost, quantity_.shopnum);
        updateView();
    }
    changeButton();
}

void PropBuy::buy() {
    if (isClosed()) return;
    std::weak_ptr<PropBuy> weak = std::static_pointer_cast<PropBuy>(shared_from_this());
    // The callback holds the panel weakly and checks it again, since the panel may be closed or
    // gone by the time the payment reports back.
    shopping::payGem(*shopInfo_, quantity_.shopnum, [weak](std::optional<std::string_view>) {
        auto p = weak.lock();
        if (!p || p->isClosed()) return;
        p->unlockDialog();
        // The refresh has to precede `exit`, because `updateView` does nothing on a closed panel
        // and the new number held would not reach the card from here.
        p->updateView();
        p->exit();
    });
}

void PropBuy::exit() {
    // The panel keeps no back-key handler and leaves the registry to the shop.
    exitAfterDispatch(std::nullopt, true, false);
}

}  // namespace game
