// A prop button of the in-level props bar.
#include "game/screens/play/item_game.h"

#include "game/screens/base/guide_symbols.h"
#include "game/screens/base/screen_widgets.h"
#include "game/screens/base/toolkit.h"
#include "game/services/checked_int.h"
#include "game/services/guide/guidemanager.h"
#include "game/services/record/record.h"
#include "velm/gameui3/widgets.h"
#include "velm/gfx/effect_tables.h"

namespace game {

namespace {

/// The tutorials of the props bar: on level 8 and 9, on the first button.
struct PropGuide {
    int level;
    int guide;
};
constexpr PropGuide kPropGuides[] = {{8, 35}, {9, 36}};

}  // namespace

// Fills the plain fields first, then looks the prop up by the one-based index and throws
// velm::Error for an index outside the table or an unknown prop. The leave hook and enter() come
// last, since both need the finished object: itemId, prop and a shared pointer to itself.
std::shared_ptr<ItemGame> ItemGame::create(Args args) {
    auto b = std::make_shared<ItemGame>();
    b->rtAgent = args.rtAgent->createChild();
    b->buttonIndex = args.id;
    b->level = args.level;
    b->father_ = std::move(args.father);
    // Held weakly, so the button doesn't keep the game alive; tap() and verifyItem() lock it anew
    // each time.
    b->game_ = args.game;
    const auto& buttons = data::itemTable().getItemGame();
    if (args.id < 1 || args.id > int(buttons.size()))
        throw velm::Error("ItemGame: no prop button " + std::to_string(args.id));
    b->itemId = buttons[static_cast<std::size_t>(args.id - 1)].itemid;
    b->prop = data::itemTable().getItemFromIndex(b->itemId);
    if (!b->prop) throw velm::Error("ItemGame: no prop " + std::to_string(b->itemId));
    b->bindToAgent();
    b->giveBackOnLeave();
    b->enter();
    return b;
}

// Each step hands on through a timeout, so the layout and its contents are set up in separate
// turns. Calls that come before the layout is loaded find layout.ccb empty, which updateView() and
// verifyItem() allow for.
void ItemGame::enter() {
    using Next = std::function<void()>;
    runSteps({step<ItemGame>([](ItemGame& b, Next next) {
                  b.loadLayout();
                  b.rtAgent->setTimeout(next);
              }),
              step<ItemGame>([](ItemGame& b, Next next) {
                  b.initScene();
                  b.rtAgent->setTimeout(next);
              })});
}

void ItemGame::loadLayout() {
    layout = newCCBInWidget(rtAgent, father_, kItemGameLayout);
    // "btt_item" is the name of the tap event; the widget that is enabled and disabled elsewhere
    // is "bt_item".
    registerEvent<ItemGame>(*layout.selectors,
                            {{"btt_item", [](ItemGame& b, const velm::Values&) { b.tap(); }}});
    // The endless runs show the bar: its players are past the levels that teach the props.
    if (level != kEndlessLevel && level < kFirstPropLevel) father_->hide();
}

void ItemGame::initScene() {
    updateView();
    if (auto img = widgetOf<velm::gameui3::Sprite>(layout, "img_item"); img->sprite)
        img->sprite->changeAction(std::string(prop->icon));
    velm::Value table = velm::loadEffectTable("useitemAction");
    velm::setSymbols(table, layout.symbols);
    action = velm::Action::create(rtAgent, nullptr, table);
    // On level 8 the first button checks guide 35, on level 9 guide 36, each only until the record
    // has it as completed. The other buttons start no guide.
    for (const auto& g : kPropGuides)
        if (level == g.level && buttonIndex == 1 && !record().isGuideCompleted(g.guide)) {
            registerGuideSymbols(rtAgent, "itemready", layout);
            guideManager().check(g.guide);
            guideManager().resume();
        }
}

int ItemGame::savedStock() const { return checkedInt(record().getitem(itemId).value_or(0)); }

void ItemGame::addTempItem(int n) {
    tempNum = tempNum.value_or(0) + n;
    updateView();
}

void ItemGame::updateView() {
    if (!layout.ccb) return;
    // Tests whether there is a temporary stock, not its size: a stock of 0 still shows its bubble,
    // until playUse() drops it and the saved stock shows again.
    if (tempNum) {
        widgetOf(layout, "img_poo_linshi")->show();
        setLabel(layout, "font_num_linshi", *tempNum);
        return;
    }
    widgetOf(layout, "img_poo_linshi")->hide();
    const int stock = savedStock();
    if (stock > 0) {
        widgetOf(layout, "img_poo")->show();
        setLabel(layout, "font_num", stock);
        widgetOf(layout, "img_poo_no")->hide();
    } else {
        widgetOf(layout, "img_poo")->hide();
        widgetOf(layout, "img_poo_no")->show();
    }
}

void ItemGame::verifyItem() {
    if (!prop->verify) {
        verifyFlag = true;
        return;
    }
    auto game = game_.lock();
    core::Props* props = game ? game->item() : nullptr;
    // Without a game or its props the prop counts as not usable. The flag is kept even before the
    // layout exists, because clearItemSelect() reads it later to set the button.
    verifyFlag = props && props->verify(itemId);
    if (layout.ccb) setButtonEnabled(layout, "bt_item", verifyFlag);
}

// Takes one prop from a stock before using it, the temporary stock first. With 1 temporary and 3
// saved, the first tap leaves 0 and 3, and the next one taken leaves 2 saved. With both empty the
// tap does nothing.
void ItemGame::tap() {
    auto game = game_.lock();
    if (!game) return;
    if (isSelected) {
        // Back to the stock it came from.
        if (takenFrom_ == Stock::temporary)
            tempNum = tempNum.value_or(0) + 1;
        else
            record().additem(itemId, 1);
        takenFrom_ = Stock::none;
        updateView();
        game->clearItemSelect(std::nullopt);
        return;
    }
    if (tempNum && *tempNum > 0) {
        --*tempNum;
        takenFrom_ = Stock::temporary;
    } else if (savedStock() > 0) {
        record().additem(itemId, -1);
        takenFrom_ = Stock::saved;
    } else {
        return;
    }
    updateView();
    // A prop with a delay keeps takenFrom_, so that a second tap or leaving the level can give it
    // back. One used at once forgets its source, as it is already spent.
    if (prop->delay) {
        game->itemSelect(buttonIndex, itemId);
    } else {
        takenFrom_ = Stock::none;
        playUse();
    }
    game->useItem(itemId);
}

void ItemGame::playUse() {
    std::weak_ptr<ItemGame> weak = std::static_pointer_cast<ItemGame>(shared_from_this());
    // A spent temporary stock is dropped only when "switch" ends, so the bubble shows 0 during the
    // animation and the saved stock after it.
    action->playAction("switch", [weak] {
        auto b = weak.lock();
        if (!b) return;
        if (b->tempNum && *b->tempNum == 0) b->tempNum.reset();
        b->updateView();
        b->action->playAction("close");
    });
}

void ItemGame::itemSelect() {
    isSelected = true;
    action->playAction("wait");
}

// Stays disabled until clearItemSelect() ends the selection.
void ItemGame::otherSelect() {
    setButtonEnabled(layout, "bt_item", false);
    action->playAction("normal");
}

// Only the presence of `used` counts, not its value: with one the selected prop is spent, without
// one it merely plays back to rest, as tap() has already returned it to its stock. The buttons
// that were not selected are enabled again after "normal2", by the verifyFlag that holds at that
// moment.
void ItemGame::clearItemSelect(std::optional<int> used) {
    if (isSelected) {
        isSelected = false;
        if (used) {
            takenFrom_ = Stock::none;
            playUse();
        } else {
            action->playAction("wait2");
        }
        return;
    }
    std::weak_ptr<ItemGame> weak = std::static_pointer_cast<ItemGame>(shared_from_this());
    action->playAction("normal2", [weak] {
        if (auto b = weak.lock()) setButtonEnabled(b->layout, "bt_item", b->verifyFlag);
    });
}

void ItemGame::lockCCB() { lockDialog(); }
void ItemGame::unlockCCB() { unlockDialog(); }

void ItemGame::giveBackOnLeave() {
    // A prop taken from the saved stock for a target cell that the player never picked goes
    // back when the scene ends; silently, since the level is being left.
    std::weak_ptr<ItemGame> weak = std::static_pointer_cast<ItemGame>(shared_from_this());
    rtAgent->onDestroy.add([weak] {
        auto b = weak.lock();
        // A temporary prop is not returned, since that stock ends with the level.
        if (!b || !b->isSelected || b->takenFrom_ != Stock::saved) return;
        b->takenFrom_ = Stock::none;
        auto& items = record().getitems();
        // Item ids count from 1, so item 1 is entry 0; an entry without a value counts as 0. The
        // list is changed directly, so the progress is saved explicitly below.
        auto& stock = items[static_cast<std::size_t>(b->itemId - 1)];
        stock = stock.value_or(0) + 1;
        record().saveProgress();
    });
}

}  // namespace game
