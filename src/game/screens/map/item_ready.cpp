// The pre-level prop bubble.
#include "game/screens/map/item_ready.h"

#include "game/screens/base/guide_symbols.h"
#include "game/screens/base/screen_widgets.h"
#include "game/screens/base/toolkit.h"
#include "game/services/guide/guidemanager.h"
#include "game/services/record/record.h"

namespace game {

namespace {

/// Tutorials of the first slot: level, guide.
constexpr std::pair<int, int> kSlotOneGuides[] = {{7, 13}, {11, 33}, {12, 34}};

/// The balance of a currency that data names ("gold", "gem"); nothing for another name.
double* balance(std::string_view type) { return infoField(record().getUserInfos(), type); }

}  // namespace

// An id outside the table leaves shopcfg null, which initScene() shows as a locked slot. Otherwise
// shopcfg points into the item table and owns nothing, so the table's entries must stay in place
// while the bubble lives. openUnder() comes before the move because it needs args.rtAgent.
std::shared_ptr<ItemReady> ItemReady::create(Args args) {
    auto b = std::make_shared<ItemReady>();
    b->shopIndex = args.id;
    const auto& offers = data::itemTable().getItemReady();
    if (args.id >= 1 && args.id <= int(offers.size())) b->shopcfg = &offers[args.id - 1];
    b->openUnder(args.rtAgent);
    b->itemArgs = std::move(args);
    b->enter();
    return b;
}

// The first step builds the layout inside the overlay's widget and binds the button, the second
// fills it in. A tap that arrives in between is ignored, as itemid is not set yet.
void ItemReady::enter() {
    std::weak_ptr<ItemReady> weak = std::static_pointer_cast<ItemReady>(shared_from_this());
    runSteps({[weak](std::function<void()> next) {
                  auto b = weak.lock();
                  if (!b) return;
                  b->layout = newCCBInWidget(b->rtAgent, b->itemArgs.father,
                                             std::string("res://ani/ccb/") + kItemReadyLayout + ".ccb");
                  b->registerEvent<ItemReady>(
                      *b->layout.selectors,
                      {{"btt_item", [](ItemReady& i, const velm::Values&) { i.tapped(); }}});
                  b->rtAgent->setTimeout(next);
              },
              [weak](std::function<void()> next) {
                  auto b = weak.lock();
                  if (!b) return;
                  b->initScene();
                  b->rtAgent->setTimeout(next);
              }});
}

void ItemReady::initScene() {
    const int level = itemArgs.level;
    // A locked slot leaves itemid empty, so tapped() refuses it even if unlockCCB() later makes
    // the bubble touchable again. With limitLevel 9, level 8 is locked and level 9 is open.
    if (!shopcfg || level < shopcfg->limitLevel) {
        lockCCB();
        widgetOf(layout, "layer_price")->hide();
        showFrame("ui_prop_wenhao.png");
        widgetOf(layout, "layer_txt")->show();
        setLabel(layout, "font_txt",
                 shopcfg ? std::to_string(shopcfg->limitLevel) + "关解锁" : std::string("敬请期待"));
        return;
    }
    widgetOf(layout, "layer_txt")->hide();
    itemid = shopcfg->getId;
    showFrame(std::string(shopcfg->info.icon));
    setLabel(layout, "font_price", shopcfg->cost.num);
    if (auto sprite = widgetOf<velm::gameui3::Sprite>(layout, "img_icon_price"); sprite->sprite)
        sprite->sprite->changeAction(std::string("ui_main_chip.png"));
    // The tutorials belong to the first slot alone. The levels in the table differ, so at most one
    // entry matches: level 7 checks guide 13, level 11 guide 33.
    if (shopIndex != 1) return;
    for (auto [atLevel, guide] : kSlotOneGuides) {
        if (level != atLevel || record().isGuideCompleted(guide)) continue;
        // The layout is registered under "itemready" before the guide is checked and resumed.
        registerGuideSymbols(rtAgent, "itemready", layout);
        guideManager().check(guide);
        guideManager().resume();
    }
}

void ItemReady::showFrame(const std::string& frame) {
    if (auto sprite = widgetOf<velm::gameui3::Sprite>(layout, "img_item"); sprite->sprite)
        sprite->sprite->changeAction(frame);
}

// Switches between bought and not bought, saving the record after each change. With a price of 5
// and a balance of 12, the first tap leaves 7 and the second restores 12. A balance below the
// price, or a currency the record does not know, changes nothing.
void ItemReady::tapped() {
    if (!shopcfg || !itemid) return;
    double* money = balance(shopcfg->cost.type);
    if (!money) return;
    const double price = shopcfg->cost.num;
    if (buyFlag) {
        buyFlag = false;
        *money += price;
        record().saveProgress();
        widgetOf(layout, "bt_item")->setAlpha(1);
        play("close");
    } else if (*money >= price) {
        buyFlag = true;
        *money -= price;
        record().saveProgress();
        widgetOf(layout, "bt_item")->setAlpha(0);
        play("switch");
    }
}

// The end callback must remove the very action that playAction() returns, which does not exist yet
// when the callback is built; the shared holder passes it in. Resetting the holder then releases
// the action, which would otherwise be kept by its own callback.
void ItemReady::play(const std::string& section) {
    auto holder = std::make_shared<std::shared_ptr<velm::Action>>();
    *holder = playAction("choseitemAction", section, [holder] {
        if (*holder) (*holder)->remove();
        holder->reset();
    });
}

// The flag is cleared before the refund, so a second call cannot pay twice. Only the money and the
// flag change; the bubble's look is left as it is.
void ItemReady::clearItem() {
    if (!buyFlag || !shopcfg) return;
    buyFlag = false;
    if (double* money = balance(shopcfg->cost.type)) {
        *money += shopcfg->cost.num;
        record().saveProgress();
    }
}

void ItemReady::lockCCB() {
    // There is no layout until the first enter step has run, hence the check.
    if (layout.ccb) setTouchable(*rootWidget(layout), false);
}

void ItemReady::unlockCCB() {
    if (layout.ccb) setTouchable(*rootWidget(layout), true);
}

// Gives no money back: a bought prop stays paid for. Call clearItem() first when the purchase is
// to be undone.
void ItemReady::remove() {
    if (layout.ccb) layout.ccb->remove();
    rtAgent->remove();
}

}  // namespace game
