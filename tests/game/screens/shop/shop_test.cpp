// The shop: the tab it opens on and the tab changes with their slides, the energy offers, the
// energy icon, the gem label, the back key around a quantity panel, and the openers by name.
#include "game/screens/shop/shop.h"

#include <gtest/gtest.h>

#include "game/data/shop.h"
#include "game/screens/base/dialogs.h"
#include "game/screens/shop/prop_level.h"
#include "game/screens/shop/shop_support.h"
#include "game/screens/shop/tittle_control.h"
#include "game/services/backspace.h"
#include "game/services/energy.h"
#include "game/services/record/record.h"
#include "velm/ui/touch.h"

namespace {

// Opens the shop on a given tab, acts on it mostly by real taps through the gesture layer, and
// compares the record, the labels and the visibility of its nodes. The record is the shared state:
// tests set gems and energy in it, purchases change it, and the shop's labels and icon follow it
// on the next frame. Tests that open several shops close each one and run two frames before the
// next.
class ShopTest : public testsupport::ShopScreensTest {
protected:
    std::shared_ptr<game::Gem> open(const std::string& tab) {
        auto a = std::make_shared<game::ScreenArgs>();
        a->name = tab;
        a->unlock = [this](const game::UnlockResult&) { ++unlocks; };
        auto shop = game::Gem::create(agent, a);
        loop.run(60);  // the opening and the tabs' animations are over
        EXPECT_TRUE(shop->isReady());
        return shop;
    }
    /// A real tap on the centre of a widget's node, through the gesture layer.
    void tapOn(const game::ScreenLayout& layout, const std::string& name) {
        host::Vec2 p = game::symbolNode(*layout.symbols, name)->localToWorld({0, 0});
        tap(p.x, p.y);
    }
    double energyNow() const {
        // Works the points out from the record, so a purchase can be checked without relying on
        // the label.
        const auto& r = game::record();
        return game::energy::shown(r.now(), r.getlife(), r.getTime());
    }
    void setEnergy(double points) {
        auto& r = game::record();
        // Sets the anchor a whole number of intervals back: three points are three times
        // kPointSeconds before now.
        r.setTime(r.now() - points * game::energy::kPointSeconds);
    }
    /// Which tab shows, which look each tab button has (the resting one takes the taps).
    struct TabState {
        // In a settled shop one layer is visible, its own tab has the raised look and the other
        // tab has the resting one.
        bool itemLayer, energyLayer;
        bool itemRaised, energyRaised;
        bool itemResting, energyResting;
    };
    static TabState tabState(const game::Gem& shop) {
        auto v = [&](const char* n) { return shown(shop.layout, n); };
        // The order has to match the fields of TabState, as the values are assigned by position;
        // the tables of cases rely on the same order.
        return {v("layer_item"),    v("layer_energy"), v("effect_item"),
                v("effect_energy"), v("btt_item"),     v("btt_energy")};
    }

    // Counts the calls of the unlock callback given by open, which closing the shop should make
    // once.
    int unlocks = 0;
};

TEST_F(ShopTest, EachTabOpensWithItsLayerShownAndItsButtonRaised) {
    struct Case {
        const char* tab;
        TabState state;
        const char* current;
    } cases[] = {{"energy", {false, true, false, true, true, false}, "energy"},
                 {"item", {true, false, true, false, false, true}, "item"},
                 {"gold", {true, false, true, false, false, true}, "item"}};  // no such tab: "item"
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        auto shop = open(c.tab);
        TabState s = tabState(*shop);
        EXPECT_EQ(s.itemLayer, c.state.itemLayer);
        EXPECT_EQ(s.energyLayer, c.state.energyLayer);
        EXPECT_EQ(s.itemRaised, c.state.itemRaised);
        EXPECT_EQ(s.energyRaised, c.state.energyRaised);
        EXPECT_EQ(s.itemResting, c.state.itemResting);
        EXPECT_EQ(s.energyResting, c.state.energyResting);
        // Layer and button are tracked under separate names, and an unknown tab must end with both
        // on "item".
        EXPECT_EQ(shop->currentLayer(), c.current);
        EXPECT_EQ(shop->currentButton(), c.current);
        shop->exit();
        loop.run(2);
    }
}

// The item layer comes in from the right and the energy layer from the left. Each case checks the
// slide twice: under way, with the layer visible but off its place, and finished, with the looks
// of both buttons exchanged.
TEST_F(ShopTest, ChangingTabsSlidesTheNewLayerInFromItsSideAndSwapsTheButtons) {
    struct Case {
        const char* opened;
        const char* pressed;
        const char* coming;
        double fromSide;                                    // the sign of the x the incoming layer starts at
    } cases[] = {{"energy", "btt_item", "layer_item", +1},  // "right"
                 {"item", "btt_energy", "layer_energy", -1}};  // "left"
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pressed);
        auto shop = open(c.opened);
        tapOn(shop->layout, c.pressed);
        loop.run(3);  // the slide starts on the next frame
        auto coming = game::symbolNode(*shop->layout.symbols, c.coming);
        EXPECT_TRUE(coming->isVisible());
        // Multiplying by the sign lets one check serve both sides: x must be positive for +1 and
        // negative for -1, and zero fails either way.
        EXPECT_GT(coming->position().x * c.fromSide, 0);
        // Thirty more frames let the slide end, and the layer must then rest at exactly 0, not
        // merely near it.
        loop.run(30);
        EXPECT_DOUBLE_EQ(coming->position().x, 0);
        TabState s = tabState(*shop);
        const bool toItem = std::string(c.coming) == "layer_item";
        EXPECT_EQ(s.itemLayer, toItem);
        EXPECT_EQ(s.energyLayer, !toItem);
        EXPECT_EQ(s.itemRaised, toItem);
        EXPECT_EQ(s.energyRaised, !toItem);
        EXPECT_EQ(s.itemResting, !toItem);  // the tab let go rests, fully drawn, and takes taps
        EXPECT_EQ(s.energyResting, toItem);
        // This is the button of the tab that was left; leftover transparency or offset from its
        // animation would show here.
        auto resting = game::symbolNode(*shop->layout.symbols, toItem ? "btt_energy" : "btt_item");
        EXPECT_FLOAT_EQ(resting->alpha(), 1);
        EXPECT_DOUBLE_EQ(resting->position().y, 0);
        EXPECT_EQ(shop->currentLayer(), toItem ? "item" : "energy");
        shop->exit();
        loop.run(2);
    }
}

TEST_F(ShopTest, TheRefillIsBoughtOnceThenItsButtonStaysDisabledAndDark) {
    setGems(1000);
    setEnergy(3);
    auto shop = open("energy");
    // The price comes from the shop table, where entry 0 is the refill and entry 1 the higher
    // maximum, so the test follows the table's numbers.
    const int price = game::data::shopTable().energy[0].cost.num;
    EXPECT_EQ(text(shop->layout, "font_price7"), std::to_string(price));
    tapOn(shop->layout, "bt_buyenergyfull");
    loop.run(2);
    EXPECT_DOUBLE_EQ(game::record().getgem(), 1000 - price);
    // A refill brings the points up to the maximum, whatever was held before.
    EXPECT_DOUBLE_EQ(energyNow(), game::record().getlife());
    EXPECT_FALSE(game::widgetOf<velm::gameui3::Button3State>(shop->layout, "bt_buyenergyfull")->isEnabled());
    auto picture = game::symbolNode(*shop->layout.symbols, "img_energyfull")->maskColor();
    // Only the three colour parts are compared; all at zero draw the picture black.
    EXPECT_EQ((std::array<float, 3>{picture.r, picture.g, picture.b}), (std::array<float, 3>{0, 0, 0}));
    // At full energy a second tap reaches a disabled button: nothing more is paid.
    tapOn(shop->layout, "bt_buyenergyfull");
    loop.run(2);
    EXPECT_DOUBLE_EQ(game::record().getgem(), 1000 - price);
    // A new shop starts with the button as the layout makes it.
    shop->exit();
    loop.run(2);
    auto again = open("energy");
    EXPECT_TRUE(game::widgetOf<velm::gameui3::Button3State>(again->layout, "bt_buyenergyfull")->isEnabled());
}

// Each purchase adds five to the maximum and five to the points held: 4/20 becomes 9/25, then
// 14/30. The energy dialog's offer differs, as it leaves the points as they are.
TEST_F(ShopTest, FiveMoreMaximumMayBeBoughtAgainAndBringsAsManyPoints) {
    setGems(600);
    setEnergy(4);
    auto shop = open("energy");
    const int price = game::data::shopTable().energy[1].cost.num;
    for (int i = 1; i <= 2; ++i) {
        tapOn(shop->layout, "bt_buyenergyup");
        // Frames between the taps let the first purchase settle before the second tap arrives.
        loop.run(2);
        EXPECT_DOUBLE_EQ(game::record().getgem(), 600 - i * price);
        EXPECT_DOUBLE_EQ(game::record().getlife(), 20 + 5 * i);
        EXPECT_DOUBLE_EQ(energyNow(), 4 + 5 * i);
    }
    EXPECT_EQ(text(shop->layout, "font_energy"), "14/30");
}

TEST_F(ShopTest, TooFewGemsForAnEnergyOfferBuyNothing) {
    // One gem under the refill's 240 in the dialog.
    setGems(239);
    setEnergy(1);
    auto shop = open("energy");
    // Encoding the whole progress catches a change to any saved value, not just to gems or energy.
    // It is taken after the shop has opened, so that only the two attempts are compared.
    const auto saved = game::encodeProgress(game::record().progress());
    // Called directly, so the refusal comes from the purchase itself and not from a button that
    // ignores the tap.
    shop->buyEnergyFull();
    shop->buyEnergyUp();
    loop.run(2);
    EXPECT_EQ(game::encodeProgress(game::record().progress()), saved);
    EXPECT_TRUE(game::widgetOf<velm::gameui3::Button3State>(shop->layout, "bt_buyenergyfull")->isEnabled());
}

// The low icon needs both conditions: at most two points, and fewer than the maximum. Two of 20 is
// low, while two of 2 is full and gets the normal icon.
TEST_F(ShopTest, TheEnergyIconIsTheLowOneAtTwoPointsOrFewerBelowFull) {
    struct Case {
        double points, life;
        const char* icon;
    } cases[] = {{2, 20, game::kEnergyLowIcon}, {0, 20, game::kEnergyLowIcon}, {3, 20, game::kEnergyIcon},
                 {20, 20, game::kEnergyIcon},   {2, 2, game::kEnergyIcon},     {25, 20, game::kEnergyIcon}};
    const double now = 1.7e9;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points);
        // The added 30 seconds keep each case inside its interval: two points are 1230 seconds,
        // well short of the third at 1800.
        EXPECT_STREQ(game::energyIconUri(now, c.life, now - c.points * 600 - 30), c.icon);
    }
    setEnergy(2);
    auto shop = open("item");
    // Looks the image up anew on each call, because the shop may change the texture between
    // frames; without a texture it gives an empty string.
    auto icon = [&] {
        auto* image = game::symbolNode(*shop->layout.symbols, "img_pet")->presentationAs<host::ImageRect>();
        return image && image->texture() ? image->texture()->uri() : std::string();
    };
    EXPECT_EQ(icon(), game::kEnergyLowIcon);
    setEnergy(3);
    loop.run(1);
    EXPECT_EQ(icon(), game::kEnergyIcon);
}

TEST_F(ShopTest, TheGemLabelFollowsTheRecordAndKeepsTheSignOfANegativeCount) {
    // Gems are set by difference, so the record really goes below zero here.
    setGems(-5);
    auto shop = open("item");
    EXPECT_EQ(text(shop->layout, "font_gem_num"), "-5");
    setGems(42);
    loop.run(1);
    EXPECT_EQ(text(shop->layout, "font_gem_num"), "42");
}

TEST_F(ShopTest, TheBackKeyClosesTheShopOnceButNotWhileAQuantityPanelIsOpen) {
    auto shop = open("item");
    // Opens the panel through the card's own handler, which also locks the shop.
    shop->propList()[0]->tapped();
    loop.run(5);
    // The shop's handler is off the stack while the panel is open, so the dispatch below finds
    // nothing to run and the shop stays open.
    EXPECT_EQ(game::backspace().size(), 0u);
    game::backspace().dispatch();
    loop.run(2);
    EXPECT_FALSE(shop->isClosed());
    // The tabs and the other cards take no taps meanwhile.
    auto root = velm::ui::gesture().touchNodeOf(shop->layout.ccb->node().get());
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->isDisabled());
    // A real tap is needed here: firing the selector directly would not meet the disabled touch
    // node.
    tapOn(shop->layout, "btt_energy");
    loop.run(5);
    EXPECT_EQ(shop->currentLayer(), "item");
    // The panel's background closes it; then the back key reaches the shop.
    auto panelTouch = game::symbolNode(*shop->layout.symbols, "item_9")->localToWorld({0, 0});
    tap(panelTouch.x, panelTouch.y + 250);  // below the panel's band: the tap catcher
    loop.run(2);
    EXPECT_FALSE(root->isDisabled());
    // Closing the panel puts the shop's handler back without unlocking the shop's opener, which
    // still waits for the shop itself to close.
    EXPECT_EQ(game::backspace().size(), 1u);
    EXPECT_EQ(unlocks, 0);
    game::backspace().dispatch();
    loop.run(2);
    EXPECT_TRUE(shop->isClosed());
    EXPECT_EQ(unlocks, 1);
    // The closed shop has taken its handler away, so a further back key would not reach it.
    EXPECT_EQ(game::backspace().size(), 0u);
}

TEST_F(ShopTest, TheOpenersByNameAndTheTitleBarsEnergyButtonOpenTheShopOnTheirTab) {
    for (bool titleBar : {false, true}) {
        SCOPED_TRACE(titleBar);
        // Captured by reference below, which holds because the back key closes the shop before
        // this pass ends.
        int unlocked = 0;
        auto a = std::make_shared<game::ScreenArgs>();
        a->name = "energy";
        a->unlock = [&](const game::UnlockResult&) { ++unlocked; };
        if (titleBar)
            game::openShop(agent, a);
        else
            game::dialogs().open(game::kShop, agent, a);
        loop.run(10);
        EXPECT_EQ(unlocked, 0);
        // With one handler registered, the dispatch can only reach the shop just opened, so it
        // must hold before going on.
        ASSERT_EQ(game::backspace().size(), 1u);
        game::backspace().dispatch();
        loop.run(2);
        EXPECT_EQ(unlocked, 1);
    }
}

}  // namespace
