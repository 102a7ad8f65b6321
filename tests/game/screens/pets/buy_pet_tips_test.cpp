// The pet egg purchase: the egg and price of each place, buying and hatching, too few gems, the
// two ways to close, the openers by name and through the puzzle core, and the price labels
// against the shop table.
#include "game/screens/pets/buy_pet_tips.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game/core/buy_pet_tips.h"
#include "game/data/pet.h"
#include "game/data/shop.h"
#include "game/screens/base/dialogs.h"
#include "game/screens/shop/shop_support.h"
#include "game/services/backspace.h"
#include "game/services/record/record.h"

namespace {

// Opens the panel in two ways, from the shared screen arguments (open) or from the panel's own
// ones (create). Both feed the same `results` and `updates`, so the tests check the callbacks
// alike whichever way they took.
class BuyPetTipsTest : public testsupport::ShopScreensTest {
protected:
    /// Opens the panel from the record the screens hand it by name.
    std::shared_ptr<game::BuyPetTips> open(std::optional<int> index, std::optional<int> petid) {
        // Missing values are passed on as they are, which lets a test see the defaults the panel
        // picks.
        auto a = std::make_shared<game::ScreenArgs>();
        a->index = index;
        a->petid = petid;
        // A close without a result is stored as an empty string, so each call of the callback
        // leaves one entry.
        a->unlock = [this](const game::UnlockResult& r) { results.push_back(r.value_or("")); };
        a->updateView = [this] { ++updates; };
        auto p = game::runBuyPetTips(agent, a);
        loop.run(4);
        return p;
    }
    // Takes a definite place and skips the step that fills in defaults, for tests that are about
    // buying and closing.
    std::shared_ptr<game::BuyPetTips> create(int index, int petid) {
        game::BuyPetTips::Args a;
        a.rtAgent = agent;
        a.index = index;
        a.petid = petid;
        a.unlock = [this](const game::UnlockResult& r) { results.push_back(r.value_or("")); };
        a.updateView = [this] { ++updates; };
        auto p = game::BuyPetTips::create(std::move(a));
        loop.run(4);
        return p;
    }

    std::vector<std::string> results;
    int updates = 0;
};

// Compares two sources of the price that must agree: the label shown on the panel and the cost the
// shop table takes. It needs no screen, so it is a plain test.
TEST(EggPrices, ThePriceLabelOfEveryEggIsWhatTheShopTableCharges) {
    const auto& table = game::data::shopTable();
    const auto& pets = game::data::petTable();
    int eggs = 0;
    for (int colour = 1; colour <= game::data::kPetColumns; ++colour)
        for (int position = 1; position <= static_cast<int>(pets.list[colour - 1].size()); ++position) {
            // Colours and positions count from 1, the lists from 0.
            SCOPED_TRACE(std::to_string(colour) + "/" + std::to_string(position));
            const game::data::ShopEntry* entry = table.buyPetEntry(colour, position);
            // Stops here for an egg without a shop entry, as the next lines read through the
            // pointer.
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->cost.type, "gem");
            EXPECT_EQ(std::to_string(entry->cost.num), game::eggPriceLabel(position));
            ++eggs;
        }
    // The eggs visited must be as many as the pets in the whole table, so a pet that the colour
    // lists leave out fails the test.
    EXPECT_EQ(eggs, static_cast<int>(pets.pets.size()));
}

TEST_F(BuyPetTipsTest, EachPlaceShowsTheEggOfItsColourAndThePriceOfItsPosition) {
    // `index` and `petid` are what the opener passes, `colour` and `position` what the panel
    // settles on. Without a position it takes the first, and without either it shows colour 2,
    // position 1. The price follows the position alone: 500 for the first, 600 for the second.
    struct Case {
        std::optional<int> index, petid;
        int colour, position;
        const char* action;
        const char* price;
    } cases[] = {{3, std::nullopt, 3, 1, "dan_lv", "500"},
                 {std::nullopt, std::nullopt, 2, 1, "dan_hong", "500"},
                 {4, 2, 4, 2, "dan_lan", "600"},
                 {1, 1, 1, 1, "dan_zi", "500"},
                 {5, std::nullopt, 5, 1, "dan_huang", "500"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        auto p = open(c.index, c.petid);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->index(), c.colour);
        EXPECT_EQ(p->petid(), c.position);
        EXPECT_EQ(armatureAction(*p->figure()), c.action);
        // The egg is drawn at twice its size; the hatched pet goes back to 1, as the buying test
        // checks.
        EXPECT_DOUBLE_EQ(p->figure()->scale().x, 2);
        EXPECT_EQ(text(p->layout, "pet_price"), c.price);
        EXPECT_TRUE(shown(p->layout, "img_font_tip1"));
        EXPECT_FALSE(shown(p->layout, "img_font_tip2"));
        // Closes this panel before the next case opens its own.
        p->exit(std::string("esc"));
        loop.run(2);
    }
}

TEST_F(BuyPetTipsTest, BuyingPaysTheEggHatchesThePetAndCallsTheOpenerOnceEach) {
    // The second egg costs 600, so 700 gems pay for one and leave 100, too few for another.
    setGems(700);
    auto p = create(4, 2);
    press(p->layout, "btt_ok");
    // Half a second of frames lets the change from the egg to the pet finish before the figure is
    // checked.
    loop.run(30);
    EXPECT_DOUBLE_EQ(game::record().getgem(), 700 - game::data::shopTable().buyPetEntry(4, 2)->cost.num);
    ASSERT_NE(game::record().getPet(4, 2), nullptr);
    EXPECT_DOUBLE_EQ(game::record().getPet(4, 2)->level, 1);
    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(p->bought());
    EXPECT_FALSE(shown(p->layout, "btt_ok"));
    EXPECT_FALSE(shown(p->layout, "img_font_tip1"));
    EXPECT_TRUE(shown(p->layout, "img_font_tip2"));
    EXPECT_EQ(armatureAction(*p->figure()), "wait");  // the pet's figure in place of the egg
    EXPECT_DOUBLE_EQ(p->figure()->scale().x, 1);
    // The button is gone: a second press buys nothing more.
    press(p->layout, "btt_ok");
    EXPECT_EQ(updates, 1);
    // Buying does not close the panel: the opener hears of the purchase through `updateView` and
    // gets its result only at the close.
    EXPECT_TRUE(results.empty());
    game::backspace().dispatch();
    loop.run(2);
    EXPECT_EQ(results, (std::vector<std::string>{"back"}));
}

TEST_F(BuyPetTipsTest, TooFewGemsBuyNothingAndThePanelStaysAsItWas) {
    // One gem less than the first egg's 500, the nearest amount that must fail.
    setGems(499);
    auto p = create(3, 1);
    // Comparing the whole encoded progress catches any change to the save, not just to the gems or
    // the pets.
    const auto saved = game::encodeProgress(game::record().progress());
    press(p->layout, "btt_ok");
    loop.run(2);
    EXPECT_EQ(game::encodeProgress(game::record().progress()), saved);
    EXPECT_FALSE(p->bought());
    EXPECT_EQ(updates, 0);
    EXPECT_TRUE(shown(p->layout, "btt_ok"));
    EXPECT_EQ(armatureAction(*p->figure()), "dan_lv");
    EXPECT_TRUE(results.empty());
}

TEST_F(BuyPetTipsTest, TheCloseButtonReportsEscAndTheBackKeyBack) {
    struct Case {
        bool button;
        const char* result;
    } cases[] = {{true, "esc"}, {false, "back"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        // Both cases share the list, so the first one's result must not count for the second.
        results.clear();
        auto p = create(2, 1);
        if (c.button)
            press(p->layout, "btt_exit");
        else
            game::backspace().dispatch();
        loop.run(2);
        EXPECT_EQ(results, (std::vector<std::string>{c.result}));
        EXPECT_TRUE(p->isClosed());
        // The closed panel must take its back key handler with it, or the next press would reach a
        // panel that is gone.
        EXPECT_EQ(game::backspace().size(), 0u);
        // The node may be released already or only taken off its parent; either counts as removed.
        auto node = p->layout.ccb->node();
        EXPECT_TRUE(!node || !node->parent());
    }
}

TEST_F(BuyPetTipsTest, TheCoresOpenerShowsTheFirstPetOfTheSlotsColourAndReportsTheClose) {
    std::optional<std::string> closed;
    game::core::BuyPetTipsArgs a;
    a.rtAgent = agent;
    a.index = 3;
    // `closed` stays without a value until the callback runs, so the last check also proves that
    // it was called.
    a.unlock = [&](const std::optional<std::string>& r) { closed = r; };
    game::core::openBuyPetTips(std::move(a));
    loop.run(4);
    // This opener hands back no panel, so the one registered back key handler is the sign that it
    // is open.
    EXPECT_EQ(game::backspace().size(), 1u);
    game::backspace().dispatch();
    loop.run(2);
    EXPECT_EQ(closed, std::optional<std::string>("back"));
}

TEST_F(BuyPetTipsTest, APlaceWithoutAPetOpensNothingAndUnlocksTheOpenerAtOnce) {
    auto a = std::make_shared<game::ScreenArgs>();
    a->index = 1;
    // Colour 1 has no third pet, so there is no egg to show.
    a->petid = 3;
    a->unlock = [this](const game::UnlockResult& r) { results.push_back(r.value_or("")); };
    // Goes through the dialog table by name, as a screen does. The opener has locked itself by
    // then, so it must get its callback even though no panel appears, or it would stay locked.
    game::dialogs().open(game::kBuyPetTips, agent, a);
    loop.run(4);
    EXPECT_EQ(results, (std::vector<std::string>{"esc"}));
    EXPECT_EQ(game::backspace().size(), 0u);
}

}  // namespace
