// The props table: records, in-game buttons and level-start offers.
#include "game/data/item.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "host/console.h"

namespace {

using namespace game::data;

// The lookup prints each id it is asked for, found or not, so the capture is set up before the
// first call. The final text therefore holds both ids in call order: 5, which has a record, and
// 11, which gives null.
TEST(ItemTest, LookupByIdPrintsTheId) {
    const ItemTable& t = itemTable();
    host::ConsoleCapture console;
    const ItemRecord* shovel = t.getItemFromIndex(5);
    ASSERT_NE(shovel, nullptr);
    EXPECT_EQ(shovel->cls, "shovel");
    EXPECT_TRUE(shovel->delay);
    EXPECT_EQ(t.getItemFromIndex(11), nullptr);
    EXPECT_EQ(console.text(), "id:\t5\nid:\t11\n");
}

TEST(ItemTest, Records) {
    const ItemTable& t = itemTable();
    std::vector<std::string_view> keys;
    for (const auto& [cls, rec] : t.getItems()) keys.push_back(cls);
    std::vector<std::string_view> want{"step3",      "step5",   "refresh",     "broom",     "shovel",
                                       "protection", "powerUp", "clearIgnore", "smallBomb", "enemyKiller"};
    // The wanted names are listed by hand and then sorted because getItems is walked in key order.
    // The keys themselves are not sorted here, so the comparison also fixes that order.
    std::sort(want.begin(), want.end());
    EXPECT_EQ(keys, want);

    const auto& items = t.getItems();
    EXPECT_EQ(items.at("broom")->verify, "canBroom");
    EXPECT_EQ(items.at("enemyKiller")->verify, "canUseEnemyKiller");
    EXPECT_FALSE(items.at("refresh")->verify);
    EXPECT_EQ(items.at("step3")->trigger, "");
    EXPECT_EQ(items.at("step5")->trigger, "doAddStep5");
    // Two props share one picture, so an icon cannot be used to tell which prop a button or an
    // offer stands for.
    EXPECT_EQ(items.at("smallBomb")->icon, items.at("enemyKiller")->icon);
    EXPECT_EQ(items.at("smallBomb")->icon, "ui_prop_boom.png");
    EXPECT_EQ(items.at("protection")->icon, "ui_prop_hudun.png");
    for (const auto& r : t.records) {
        EXPECT_FALSE(r.name.empty()) << r.cls;
        EXPECT_FALSE(r.txt.empty()) << r.cls;
        // The delay flag is compared with a condition and not just tested where it is true, so a
        // prop that gains the flag by mistake fails here as well as one that loses it.
        EXPECT_EQ(r.delay, r.cls == "shovel" || r.cls == "protection" || r.cls == "smallBomb") << r.cls;
    }
}

TEST(ItemTest, ButtonsAndOffers) {
    const ItemTable& t = itemTable();
    std::vector<int> ids;
    for (const auto& b : t.getItemGame()) ids.push_back(b.itemid);
    // The ids are compared as a sequence, so moving a button fails the test even when the set of
    // props stays the same.
    EXPECT_EQ(ids, (std::vector<int>{3, 9, 7, 4, 5, 10}));
    EXPECT_FALSE(t.getItemGame().back().shopid);  // prop 10 has no count and is not sold

    const auto& ready = t.getItemReady();
    // The size is asserted, not just expected, because the loop below indexes three offers and
    // must not run on a shorter list.
    ASSERT_EQ(ready.size(), 3u);
    struct Case {
        int shopid, prop, gold, level;
        std::string_view icon;
    };
    // Each row ties a shop id to the prop it gives, its gold price and the level it waits for.
    // Slot 2, for example, is shop id 30002, gives prop 3 for 7800 gold and waits for level 11.
    const Case want[] = {{30001, 1, 10000, 7, "ui_prop_3bu.png"},
                         {30002, 3, 7800, 11, "ui_prop_linshi.png"},
                         {30003, 9, 36000, 12, "ui_prop_boom.png"}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(ready[i].shopid, want[i].shopid);
        EXPECT_EQ(ready[i].getId, want[i].prop);
        EXPECT_EQ(ready[i].cost.type, "gold");
        EXPECT_EQ(ready[i].cost.num, want[i].gold);
        EXPECT_EQ(ready[i].limitLevel, want[i].level);
        EXPECT_EQ(ready[i].info.icon, want[i].icon);
    }
    // At level 10 only slot 1 is open; slots 2 and 3 wait for 11 and 12; slots 4 and 5 have none.
    EXPECT_LE(ready[0].limitLevel, 10);
    EXPECT_GT(ready[1].limitLevel, 10);
    EXPECT_GT(ready[2].limitLevel, 10);
}

}  // namespace
