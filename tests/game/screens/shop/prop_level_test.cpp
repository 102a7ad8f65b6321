// The prop cards and the quantity panel: the quantity's limits and buttons, the total, buying
// with exactly enough and one gem too few, and the number-held badges.
#include "game/screens/shop/prop_level.h"

#include <gtest/gtest.h>

#include <map>

#include "game/data/shop.h"
#include "game/screens/shop/shop.h"
#include "game/screens/shop/shop_support.h"
#include "game/services/record/record.h"
#include "velm/ui/touch.h"

namespace {

// The first tests drive the quantity rule alone; the others open the shop on its item tab and work
// on its cards and on panels made for them. A quantity starts at 1 and stops at the smaller of its
// limit and ten, but the plus button goes off only at ten: with a limit of 5 it stays on at 5,
// where further presses add nothing. Panels buy into the record, and the cards pick the new counts
// up from there.
TEST(PropQuantity, PlusStopsAtTheLimitAndNeverPassesTenWhereItsButtonIsOff) {
    struct Case {
        int limitMax;
        int presses;  // plus presses from 1
        int shopnum;
        bool addEnabled;
    } cases[] = {{10, 8, 9, true}, {10, 9, 10, false}, {10, 20, 10, false}, {5, 4, 5, true},
                 {5, 9, 5, true},  {12, 9, 10, false}, {12, 15, 10, false}, {1, 3, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.limitMax) + " x" + std::to_string(c.presses));
        game::PropQuantity q{c.limitMax};
        for (int i = 0; i < c.presses; ++i) q.add();
        EXPECT_EQ(q.shopnum, c.shopnum);
        EXPECT_EQ(q.addEnabled(), c.addEnabled);
    }
}

// A minus at one changes nothing, so the quantity cannot reach zero; going 1, 2, 3 and back to 2
// leaves the button on.
TEST(PropQuantity, MinusIsOffAtOneAndTakesOneOffFromTwo) {
    game::PropQuantity q{10};
    EXPECT_FALSE(q.subEnabled());
    q.sub();
    EXPECT_EQ(q.shopnum, 1);
    q.add();
    EXPECT_TRUE(q.subEnabled());
    q.add();
    q.sub();
    EXPECT_EQ(q.shopnum, 2);
    EXPECT_TRUE(q.subEnabled());
}

// Each test starts with an open shop on the item tab. Panels can be made directly with openPanel,
// without a tap on the card, which leaves out the locking that a tap brings.
class PropLevelTest : public testsupport::ShopScreensTest {
protected:
    void SetUp() override {
        ShopScreensTest::SetUp();
        auto a = std::make_shared<game::ScreenArgs>();
        a->name = "item";
        shop = game::Gem::create(agent, a);
        loop.run(60);
    }
    std::shared_ptr<game::PropBuy> openPanel(int position) {
        // Positions count from 1 as on the screen, the list from 0. Position 0 would wrap to a
        // huge index, so callers must pass a card that exists.
        auto& card = shop->propList()[static_cast<std::size_t>(position - 1)];
        // The callbacks are kept by the panel and run after this method has returned, so the card
        // is captured by copy and not through the local reference. The last callback feeds the
        // counter that shows whether the panel gave control back.
        game::PropBuy::Args a{card->rtAgent,
                              card->shopInfo().shopid,
                              game::data::itemTable().getItemFromIndex(card->itemid()),
                              position,
                              [card] { card->updateView(); },
                              [this] { ++unlocks; }};
        auto panel = game::PropBuy::create(a);
        loop.run(4);
        return panel;
    }
    std::shared_ptr<game::Gem> shop;
    int unlocks = 0;
};

TEST_F(PropLevelTest, ThePanelsButtonsFollowTheQuantityAndItsTotal) {
    auto panel = openPanel(1);
    auto enabled = [&](const char* b) {
        // The names starting with bt_ are the button widgets, whose state is read here; those
        // starting with btt_ are the selectors that a press fires.
        return game::widgetOf<velm::gameui3::Button3State>(panel->layout, b)->isEnabled();
    };
    EXPECT_EQ(text(panel->layout, "font_item_num"), "1");
    EXPECT_EQ(text(panel->layout, "font_price"), "60");
    EXPECT_FALSE(enabled("bt_sub"));
    EXPECT_TRUE(enabled("bt_add"));
    // Nine presses take the quantity from 1 to 10, so the total is 10 x 60 = 600 and plus goes
    // off. One minus gives 9 x 60 = 540 and turns it on again.
    for (int i = 0; i < 9; ++i) press(panel->layout, "btt_add");
    EXPECT_EQ(text(panel->layout, "font_item_num"), "10");
    EXPECT_EQ(text(panel->layout, "font_price"), "600");
    EXPECT_TRUE(enabled("bt_sub"));
    EXPECT_FALSE(enabled("bt_add"));
    press(panel->layout, "btt_sub");
    EXPECT_EQ(text(panel->layout, "font_price"), "540");
    EXPECT_TRUE(enabled("bt_add"));
}

// Three at 60 make 180. Here an equal amount is enough, unlike the energy offers, which need more
// gems than their price.
TEST_F(PropLevelTest, ThreeOfTheFirstPropCost180AndGoThroughWithExactlyThatMany) {
    struct Case {
        double gems;
        bool bought;
    } cases[] = {{179, false}, {180, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gems);
        setGems(c.gems);
        // The record is shared by both cases, so the purchase is measured against the number held
        // before it.
        const double before = game::record().getitem(1).value_or(0);
        // Clears what the previous case's panel may have counted.
        unlocks = 0;
        auto panel = openPanel(1);
        press(panel->layout, "btt_add");
        press(panel->layout, "btt_add");
        EXPECT_EQ(text(panel->layout, "font_price"), "180");
        press(panel->layout, "btt_buy");
        loop.run(2);
        EXPECT_EQ(game::record().getitem(1).value_or(0), before + (c.bought ? 3 : 0));
        EXPECT_DOUBLE_EQ(game::record().getgem(), c.bought ? 0 : c.gems);
        EXPECT_EQ(panel->isClosed(), c.bought);
        EXPECT_EQ(unlocks, c.bought ? 1 : 0);
        EXPECT_EQ(panel->shopnum(), 3);  // with too few gems it stays open at the chosen quantity
        // A purchase closes the panel by itself; a refused one leaves it open, and it must go
        // before the next case opens another.
        if (!c.bought) panel->exit();
        loop.run(2);
    }
    const auto& card = shop->propList()[0];
    EXPECT_TRUE(shown(card->layout, "img_poo"));
    // Only the second case bought, so the card shows three and not six.
    EXPECT_EQ(text(card->layout, "font_num"), "3");
}

TEST_F(PropLevelTest, BadgesShowTheNumberHeldExceptOnTheLastThreeCards) {
    // Noted before items are added, because the none badge depends on what the card held when it
    // was first shown.
    std::map<int, bool> startedEmpty;  // by card position
    for (const auto& card : shop->propList())
        startedEmpty[card->shopIndex()] = game::record().getitem(card->itemid()).value_or(0) == 0;
    for (int id = 1; id <= 9; ++id) game::record().additem(id, 2);
    // The cards follow the record on a frame, not at the moment an item is added.
    loop.run(1);
    for (const auto& card : shop->propList()) {
        SCOPED_TRACE(card->shopIndex());
        // Positions 7 to 9 show neither badge, whatever is held.
        const bool badge = card->shopIndex() <= 6;
        EXPECT_EQ(shown(card->layout, "img_poo"), badge);
        // Cards 1 to 6 keep the none badge they showed while empty: the refresh never hides it.
        EXPECT_EQ(shown(card->layout, "img_poo_no"), badge && startedEmpty[card->shopIndex()]);
        if (badge) EXPECT_EQ(text(card->layout, "font_num"), "2");
    }
}

TEST_F(PropLevelTest, ACountRisingFromNoneShowsTheBadgeOverTheNoneBadge) {
    // The second card sells prop 3, so position and item id differ; the id must come from the
    // card.
    const auto& card = shop->propList()[1];  // prop 3
    EXPECT_FALSE(shown(card->layout, "img_poo"));
    EXPECT_TRUE(shown(card->layout, "img_poo_no"));
    game::record().additem(card->itemid(), 3);
    loop.run(1);
    EXPECT_TRUE(shown(card->layout, "img_poo"));
    EXPECT_EQ(text(card->layout, "font_num"), "3");
    EXPECT_TRUE(shown(card->layout, "img_poo_no"));  // the refresh never hides it
}

TEST_F(PropLevelTest, ACardShowsItsOffersIconPriceAndItsPanelTheDescription) {
    struct Case {
        int position;
        const char* icon;
        const char* price;
    } cases[] = {
        {1, "ui_prop_3bu.png", "60"}, {2, "ui_prop_linshi.png", "20"}, {3, "ui_prop_saozhou.png", "40"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        const auto& card = shop->propList()[static_cast<std::size_t>(c.position - 1)];
        // Offer ids run with the position: the third card has 20003.
        EXPECT_EQ(card->shopInfo().shopid, 20000 + c.position);
        EXPECT_EQ(card->shopInfo().info->icon, c.icon);
        EXPECT_EQ(text(card->layout, "font_price"), c.price);
        auto panel = openPanel(c.position);
        // The panel was given only the offer's id, so matching the card's text shows that it found
        // the same entry.
        EXPECT_EQ(text(panel->layout, "font_iteminfo"), card->shopInfo().info->txt);
        panel->exit();
        loop.run(2);
    }
}

TEST_F(PropLevelTest, ATapOnACardLocksItAndTheShopUntilItsPanelCloses) {
    // Index 4 is the fifth card. This test uses real taps, since the locks act on touch nodes and
    // firing a selector directly would pass them by.
    auto& card = shop->propList()[4];
    auto cardRoot = velm::ui::gesture().touchNodeOf(card->layout.ccb->node().get());
    auto shopRoot = velm::ui::gesture().touchNodeOf(shop->layout.ccb->node().get());
    // Both nodes are read below, so a missing one has to end the test here.
    ASSERT_TRUE(cardRoot && shopRoot);
    host::Vec2 p = game::symbolNode(*card->layout.symbols, "bt_item")->localToWorld({0, 0});
    tap(p.x, p.y);
    loop.run(4);
    // The card and the shop have separate locks; closing the panel has to release both.
    EXPECT_TRUE(cardRoot->isDisabled());
    EXPECT_TRUE(shopRoot->isDisabled());
    tap(360, 1200);  // below the panel's band: its tap catcher closes it
    loop.run(2);
    EXPECT_FALSE(cardRoot->isDisabled());
    EXPECT_FALSE(shopRoot->isDisabled());
}

}  // namespace
