// The prop cards of the shop's "item" tab (`Proplevel`) and the quantity panel a card opens
// (`PropBuy`), where the player picks how many of a prop to buy with gems.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "game/data/item.h"
#include "game/data/shop.h"
#include "game/screens/base/screen_widgets.h"
#include "game/screens/base/ui.h"
#include "velm/gameui3/widget.h"

namespace game {

class Gem;

inline constexpr const char* kPropCardLayout = "res://ani/ccb/mode_itemlevel.ccb";
inline constexpr const char* kPropBuyLayout = "res://ani/ccb/mode_iteminfo.ccb";
/// The most units one purchase may take on the panel, whatever the entry's `limit.max`: its
/// plus button is disabled from here on.
inline constexpr int kMaxPropQuantity = 10;

/// The panel's quantity for an offer's `limit.max`: 1 to start; minus takes one off down to 1;
/// plus adds one while the limit allows, and never past 10 units, where its button is disabled.
struct PropQuantity {
    int limitMax = kMaxPropQuantity;
    int shopnum = 1;
    bool subEnabled() const { return shopnum >= 2; }
    bool addEnabled() const { return shopnum <= kMaxPropQuantity - 1; }
    void sub() {
        if (shopnum > 1) --shopnum;
    }
    void add() {
        if (shopnum + 1 <= limitMax && shopnum < kMaxPropQuantity) ++shopnum;
    }
};

/// The number-held badge of a card or a panel: with `held` > 0 `img_poo` shows with the count in
/// `font_num`, else `img_poo_no` shows (neither is hidden here); at positions 7 to 9 both hide.
void showPropBadge(const ScreenLayout& layout, CachedLabels& labels, long long held, int position);

class Proplevel final : public UI {
public:
    struct Args {
        std::shared_ptr<host::Agent> rtAgent;  // the shop's
        velm::gameui3::WidgetPtr father;       // the card's place, `item_1` ... `item_9`
        int id = 1;                            // the card's position 1..9
        std::weak_ptr<Gem> shop;
    };
    /// Builds the card inside its place. The shop table holds an entry for every position and
    /// every entry a prop: a position without them raises velm::Error naming it.
    static std::shared_ptr<Proplevel> create(Args args);

    /// The per-frame refresh: the shop's gems, the badge, the icon and the price.
    void updateView();
    /// The card's input and the shop's (input and back key) off, or on again.
    void lockCCB() override;
    void unlockCCB() override;
    /// `btt_item`: the card and the shop lock, and the quantity panel opens.
    void tapped();

    int shopIndex() const { return shopIndex_; }
    int itemid() const { return itemid_; }
    const data::ShopEntry& shopInfo() const { return *shopInfo_; }

private:
    Proplevel() = default;
    void enter();

    Args args_;
    int shopIndex_ = 1, itemid_ = 0;
    const data::ShopEntry* shopInfo_ = nullptr;
    const data::ItemRecord* itemInfo_ = nullptr;
    CachedLabels labels_;
    bool pictured_ = false;
};

class PropBuy final : public UI {
public:
    struct Args {
        std::shared_ptr<host::Agent> rtAgent;  // the card's
        int shopid = 0;
        const data::ItemRecord* itemInfo = nullptr;
        int id = 1;                            // the card's position
        std::function<void()> itemUpdateView;  // the card's refresh
        std::function<void()> unlock;          // the card's unlock
    };
    /// Opens the panel on its own stage above the shop. An unknown shop id opens nothing and
    /// unlocks the card at once.
    static std::shared_ptr<PropBuy> create(Args args);

    void sub();  // `btt_sub`
    void add();  // `btt_add`
    /// `btt_buy`: pays `shopnum` units; with enough gems the props are added and the panel closes.
    void buy();
    /// `btt_touch` and the end of a purchase: the card unlocks, layout and agent go.
    void exit();
    /// The quantity, the total, the description, the badge; then the card's refresh.
    void updateView();
    /// Minus enabled from 2 units, plus up to 9.
    void changeButton();

    int shopnum() const { return quantity_.shopnum; }
    long long costnum() const { return costnum_; }
    const data::ShopEntry& shopInfo() const { return *shopInfo_; }

private:
    PropBuy() = default;
    void enter();
    void change(void (PropQuantity::*step)());

    Args args_;
    const data::ShopEntry* shopInfo_ = nullptr;
    PropQuantity quantity_;
    long long costnum_ = 0;
    CachedLabels labels_;
};

}  // namespace game
