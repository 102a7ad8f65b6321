// The energy dialog: its fixed prices, the offers' "more than the price" rule, the display after
// a purchase, buying the refill again at full energy, and its close.
#include "game/screens/shop/energy_shop.h"

#include <gtest/gtest.h>

#include "game/screens/base/dialogs.h"
#include "game/screens/shop/shop_support.h"
#include "game/services/backspace.h"
#include "game/services/energy.h"
#include "game/services/record/record.h"

namespace {

// Opens the energy dialog over a prepared record, presses its buttons through their selectors and
// reads the results from both record and labels. Its unlock callback feeds a counter, which tells
// whether closing gives control back. Gems and energy are set before the dialog opens, and a frame
// runs before labels that follow the record are read.
class EnergyShopTest : public testsupport::ShopScreensTest {
protected:
    std::shared_ptr<game::Enargy> open() {
        auto a = std::make_shared<game::ScreenArgs>();
        a->unlock = [this](const game::UnlockResult&) { ++unlocks; };
        auto d = game::Enargy::create(agent, a);
        loop.run(40);
        return d;
    }
    void setEnergy(double points) {
        auto& r = game::record();
        // The extra 30 seconds keep the time clear of a point's edge, so a clock that moves a
        // little during the test does not change the count.
        r.setTime(r.now() - points * game::energy::kPointSeconds - 30);
    }
    int unlocks = 0;
};

// The comparison is strict: 240 gems do not buy the refill, while 241 do and leave 1. Raising the
// maximum here keeps the points held, so 5/20 becomes 5/25.
TEST_F(EnergyShopTest, ThePricesAre240And250AndEachOfferNeedsMoreGemsThanItsPrice) {
    struct Case {
        bool refill;
        double gems;
        double gemsAfter, lifeAfter;
        const char* count;
        bool countdown;
    } cases[] = {{true, 240, 240, 20, "5/20", true},
                 {true, 241, 1, 20, "20/20", false},
                 {false, 250, 250, 20, "5/20", true},
                 {false, 251, 1, 25, "5/25", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.refill ? "refill " : "maximum ") + std::to_string(int(c.gems)));
        auto& r = game::record();
        // The record lives on through the loop, so each case sets the maximum again before it sets
        // gems and energy.
        r.setlife(20);
        setGems(c.gems);
        setEnergy(5);
        auto d = open();
        EXPECT_EQ(text(d->layout, "font_price1"), "240");
        EXPECT_EQ(text(d->layout, "font_price2"), "250");
        press(d->layout, c.refill ? "btt_buy1" : "btt_buy2");
        // The display rereads the record on a frame, so the labels are right only after one.
        loop.run(1);
        EXPECT_DOUBLE_EQ(r.getgem(), c.gemsAfter);
        EXPECT_DOUBLE_EQ(r.getlife(), c.lifeAfter);
        EXPECT_EQ(text(d->layout, "font_energy"), c.count);
        EXPECT_EQ(shown(d->layout, "font_time"), c.countdown);
        // Closes this case's dialog before the next one opens.
        d->exit();
        loop.run(2);
    }
}

TEST_F(EnergyShopTest, TheRefillSellsAgainAndAgainEvenAtFullEnergy) {
    setGems(1000);
    setEnergy(20);
    auto d = open();
    for (int i = 1; i <= 3; ++i) {
        press(d->layout, "btt_buy1");
        // No frame runs between presses: the payment is complete when the press returns. The gems
        // go 1000, 760, 520, 280, above the price each time.
        EXPECT_DOUBLE_EQ(game::record().getgem(), 1000 - 240 * i);
    }
    EXPECT_EQ(text(d->layout, "font_energy"), "20/20");
}

TEST_F(EnergyShopTest, ItClosesWithItsButtonAndLeavesTheBackKeysAsTheyWere) {
    int backs = 0;
    auto handler = game::makeBackHandler([&] { ++backs; });
    // Registered before the dialog opens, so the size of 1 below counts this handler alone.
    game::backspace().registerHandler(handler);
    auto d = open();
    EXPECT_EQ(game::backspace().size(), 1u);  // the dialog took none
    press(d->layout, "btt_exit");
    loop.run(2);
    EXPECT_EQ(unlocks, 1);
    EXPECT_TRUE(d->isClosed());
    EXPECT_EQ(game::backspace().size(), 1u);
    // Reaching the earlier handler shows that closing the dialog did not remove it.
    game::backspace().dispatch();
    EXPECT_EQ(backs, 1);
}

TEST_F(EnergyShopTest, ItOpensByItsNameOnAStageOfItsOwn) {
    // Taken first because stages made by the set-up may already be on the render list.
    const std::size_t before = stageCount();
    game::dialogs().open(game::kEnergyShop, agent, std::make_shared<game::ScreenArgs>());
    loop.run(2);
    EXPECT_EQ(stageCount(), before + 1);
}

}  // namespace
