// The shop and the lucky draw from the built pack, run in-process and drawn offscreen.
#include <gtest/gtest.h>

#include "game/screens/prop_level.h"
#include "game/screens/shop.h"
#include "screenshot_support.h"

namespace {

/// The 720 by 1280 design at a quarter.
class ShopScreenshot : public testsupport::ScreenshotTest<180, 320> {
protected:
    host::Vec2 at(const game::ScreenLayout& l, const std::string& name) {
        return game::symbolNode(*l.symbols, name)->localToWorld({0, 0});
    }
};

TEST_F(ShopScreenshot, TheShopDrawsItsNineCardsWithPricesAndBadgesOverTheDimmedScreen) {
    velm::display::newBgColorStage({1, 1, 1, 1});
    game::record().additem(1, 3);
    auto agent = loop.root()->createChild();
    auto args = std::make_shared<game::ScreenArgs>();
    args->name = "item";
    auto shop = game::Gem::create(agent, args);
    loop.run(90);
    ASSERT_TRUE(shop->isReady());
    host::Image shot = shoot("shop_screenshot.png");
    SCOPED_TRACE("see " + std::string(VELM_BINARY_DIR) + "/shop_screenshot.png");
    // Each card stands out of the panel's ground between the rows.
    const host::Vec2 mid = at(shop->layout, "item_5"), ground{mid.x + 92, mid.y + 100};
    for (const auto& card : shop->propList()) {
        SCOPED_TRACE(card->shopIndex());
        EXPECT_GT(differenceAt(shot, at(card->layout, "img_item"), ground), 10);
    }
    EXPECT_GT(differenceAt(shot, at(shop->propList()[0]->layout, "img_poo"), ground), 10);
    EXPECT_GT(differenceAt(shot, at(shop->layout, "effect_item"), ground), 10);
    const std::uint8_t* dimmed = shot.pixel(2, 2);
    EXPECT_LT(dimmed[0], 200);  // the white ground lies under the mask
    agent->remove();
}

}  // namespace
