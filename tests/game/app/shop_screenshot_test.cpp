// The shop and the lucky draw from the built pack, run in-process and drawn offscreen.
#include <gtest/gtest.h>

#include "game/screens/lucky_draw/raffle_home.h"
#include "game/screens/shop/prop_level.h"
#include "game/screens/shop/shop.h"
#include "game/services/debugcfg.h"
#include "screenshot_support.h"

namespace {

/// The 720 by 1280 design at a fifth (the shared offscreen window is 256 pixels high).
class ShopScreenshot : public testsupport::ScreenshotTest<144, 256> {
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

TEST_F(ShopScreenshot, TheLuckyDrawRevealsAGemPackOverTheDimmedRingOfChests) {
    for (int guide : {7, 15, 16, 27, 28}) game::record().setGuideCompleted(guide);
    for (int level = 1; level <= 12; ++level) game::record().setLevel(level, game::LevelEntry{});
    game::record().addkey(8);
    velm::director().load("ui.raffle_home", {});
    for (int i = 0; i < 300 && !(game::activeRaffleHome() && game::activeRaffleHome()->isReady()); ++i)
        loop.step();
    auto home = game::activeRaffleHome();
    ASSERT_TRUE(home && home->isReady());
    loop.run(100);  // the clouds have parted and the chests shaken in
    host::Image ring = shoot("raffle_ring_screenshot.png");
    auto raffle = game::symbolNode(*home->layout.symbols, "layer_raffle");
    auto chest = [&](int i) {
        const host::Vec2 p = game::RaffleBox::getBoxPosition(i);
        return raffle->localToWorld({p.x, p.y});
    };
    const host::Vec2 centre = raffle->localToWorld({0, 0});
    // Every chest stands out of the sky between the chests.
    for (int i = 1; i <= game::kRingChests; ++i) EXPECT_GT(differenceAt(ring, chest(i), centre), 10) << i;

    game::debugcfgForTests().raff = "gem_pack";
    home->boxTapped(3);
    game::debugcfgForTests().raff.reset();
    auto tip = home->tip();
    ASSERT_TRUE(tip);
    for (int i = 0; i < 300 && !tip->isRegistered(); ++i) loop.step();
    ASSERT_TRUE(tip->isRegistered());
    host::Image reveal = shoot("raffle_reveal_screenshot.png");
    SCOPED_TRACE("see " + std::string(VELM_BINARY_DIR) + "/raffle_reveal_screenshot.png");
    // The mask darkens the chests left; the pack shows in the middle of the panel.
    const host::Vec2 award = tip->awardNode()->localToWorld({0, 0});
    const std::uint8_t* before = ring.pixel(int(chest(7).x * kScale), int(chest(7).y * kScale));
    const std::uint8_t* after = reveal.pixel(int(chest(7).x * kScale), int(chest(7).y * kScale));
    EXPECT_LT(int(after[0]) + after[1] + after[2], int(before[0]) + before[1] + before[2]);
    EXPECT_GT(differenceAt(reveal, award, {award.x + 250, award.y}), 10);
}

}  // namespace
