// The shop tables, and rewards scaled by the units of a buy.
#include "game/data/shop.h"

#include <gtest/gtest.h>

#include <set>

#include "game/data/item.h"
#include "game/data/pet.h"
#include "host/console.h"

namespace {

using namespace game::data;

TEST(ShopTest, PropTabLookups) {
    const ShopTable& t = shopTable();
    ASSERT_NE(t.getItemFromPosition(2), nullptr);
    EXPECT_EQ(t.getItemFromPosition(2)->shopid, 20002);
    // The prop tab has nine positions, so position 10 gives null.
    EXPECT_EQ(t.getItemFromPosition(10), nullptr);
    host::ConsoleCapture console;
    const ShopEntry* e = t.getItemFromShopid(20003);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->shopPos, 3);
    // 30001 is the id of a level-start offer. Those are kept apart from the prop tab, so this
    // lookup does not find it, though it still prints the id.
    EXPECT_EQ(t.getItemFromShopid(30001), nullptr);
    EXPECT_EQ(console.text(), "shopid:\t20003\nshopid:\t30001\n");
}

TEST(ShopTest, FirstThreePropEntries) {
    const ShopTable& t = shopTable();
    struct Case {
        int pos, shopid, itemid, gems;
        std::string_view icon, name, txt;
    };
    // Position and prop id are different numbers: position 2 sells prop 3 and position 3 sells
    // prop 4. Code that takes one for the other would be right for the first entry only.
    const Case want[] = {
        {1, 20001, 1, 60, "ui_prop_3bu.png", "font_item_3bu.png",
         "关卡开始的时候额外增加3步有效\n步数，当前关卡有效"},
        {2, 20002, 3, 20, "ui_prop_linshi.png", "font_item_shuaxin.png",
         "可以使用一次刷新功能，消除物随机刷新"},
        {3, 20003, 4, 40, "ui_prop_saozhou.png", "font_item_saozhou.png", "随机清除1-3个当前关卡敌兵障碍物"},
    };
    for (const Case& c : want) {
        const ShopEntry& e = *t.getItemFromPosition(c.pos);
        EXPECT_EQ(e.shopid, c.shopid);
        EXPECT_EQ(e.info->itemid, c.itemid);
        EXPECT_EQ(e.info->icon, c.icon);
        EXPECT_EQ(e.info->name, c.name);
        EXPECT_EQ(e.info->txt, c.txt);
        EXPECT_EQ(e.cost.num, c.gems);
    }
}

TEST(ShopTest, EveryEntryKeepsItsForm) {
    const ShopTable& t = shopTable();
    ASSERT_EQ(t.item.size(), 9u);
    std::set<int> props;
    for (int pos = 1; pos <= 9; ++pos) {
        const ShopEntry& e = *t.getItemFromPosition(pos);
        EXPECT_EQ(e.cost.type, "gem");
        EXPECT_EQ(e.limitMax, 10);
        ASSERT_EQ(e.get.size(), 1u);
        EXPECT_EQ(e.get[0].trigger, "additem");
        // The arguments are the prop id followed by the amount for one unit. Buying more units
        // changes the amount and must leave the id alone.
        EXPECT_EQ(e.get[0].args, (std::vector<int>{e.info->itemid, 1}));
        const ItemRecord* prop = itemTable().records.data() + (e.info->itemid - 1);
        ASSERT_GE(e.info->itemid, 1);
        ASSERT_LE(e.info->itemid, 9);  // ids the save record counts
        EXPECT_EQ(e.info->icon, prop->icon);
        props.insert(e.info->itemid);
    }
    // Nine entries with nine different ids between 1 and 9 mean that each of these props is sold
    // exactly once.
    EXPECT_EQ(props.size(), 9u);

    for (int c = 1; c <= 5; ++c)
        for (int p = 1; p <= 3; ++p) {
            const ShopEntry* e = t.buyPetEntry(c, p);
            // A pet entry exists exactly where a pet has a place. The loop covers gaps too, such
            // as column 1 position 3, and skips them after this check.
            ASSERT_EQ(e != nullptr, petTable().classAt(c, p).has_value()) << c << "," << p;
            if (!e) continue;
            EXPECT_EQ(e->cost.type, "gem");
            EXPECT_EQ(e->cost.num, p == 1 ? 500 : 600);  // what the pet dialog shows
            EXPECT_EQ(e->get.at(0).trigger, "buyPet");
            // The entry carries no arguments of its own, because the column and the position are
            // supplied when the purchase is made.
            EXPECT_TRUE(e->get[0].args.empty());
        }

    ASSERT_EQ(t.energy.size(), 2u);
    // The same two prices are held in two tables. A change to one must be made in the other, or
    // these checks fail.
    EXPECT_EQ(t.energy[0].cost.num, gemPrices().prices[0]);
    EXPECT_EQ(t.energy[1].cost.num, gemPrices().prices[1]);
    EXPECT_EQ(gemPrices().prices, (std::array<int, 2>{240, 250}));
    EXPECT_EQ(t.energy[0].get.at(0).trigger, "setEnergyFull");
    EXPECT_EQ(t.energy[1].get.at(0).trigger, "addlife");
    EXPECT_EQ(t.energy[1].get[0].args.at(0), 5);  // the tab also adds this much energy

    ASSERT_EQ(t.stuff.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(t.stuff[i].cost.type, "gem");
        // The order groups the materials: entries 0 to 2 give the first and 3 to 5 the second.
        EXPECT_EQ(t.stuff[i].get.at(0).trigger, i < 3 ? "addstuff1" : "addstuff2");
    }
}

TEST(ShopTest, PriceAndRewardsForUnits) {
    const ShopEntry& first = *shopTable().getItemFromPosition(1);
    EXPECT_EQ(priceOf(first.cost, 3), 180);
    // Only the last argument is scaled. For three units the call becomes {1, 3}: prop 1, three
    // times, at 60 * 3 = 180 gems.
    EXPECT_EQ(rewardCall(first.get[0], 3), (RewardCall{"additem", {1, 3}}));
    EXPECT_EQ(priceOf(first.cost, 0), 60);  // absent counts 1
    EXPECT_GT(priceOf(first.cost, 1), 59);
    EXPECT_EQ(first.get[0].args, (std::vector<int>{1, 1}));  // the entry itself is unchanged

    const double place[] = {4, 2};
    // The pet reward has no arguments in its table, so the place given here becomes the arguments:
    // column 4, position 2.
    EXPECT_EQ(rewardCall(shopTable().buyPetEntry(4, 2)->get[0], 1, place), (RewardCall{"buyPet", {4, 2}}));
    // With a single argument, that argument is the amount: 130 * 4 = 520.
    EXPECT_EQ(rewardCall(Reward{"addgem", {130}}, 4), (RewardCall{"addgem", {520}}));
    // A reward without arguments stays without them. The unit count is not added in their place.
    EXPECT_EQ(rewardCall(shopTable().energy[0].get[0], 1), (RewardCall{"setEnergyFull", {}}));
}

}  // namespace
