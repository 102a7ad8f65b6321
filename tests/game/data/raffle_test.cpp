// The lucky-draw table: entries by progress, pet chances, key prices, and the holes' fallbacks.
#include "game/data/raffle.h"

#include <gtest/gtest.h>

#include "host/console.h"

namespace {

using namespace game::data;

// Gives a copy of the possible amounts, or an empty list where the table has no amount, so the
// tests can compare lists without checking for null.
std::vector<int> amountAt(std::string_view award, int L) {
    const Amount* a = raffleTable().amount(award, L);
    return a ? a->values : std::vector<int>{};
}

// An entry applies only when its key is strictly below L. At L = 1 no key can qualify, so each
// lookup finds nothing there and the pet chance is 0.
TEST(RaffleTest, EntriesUseTheLargestKeyBelowL) {
    const RaffleTable& t = raffleTable();
    for (const auto& slot : t.probability) EXPECT_EQ(entryFor(slot, 1), nullptr);
    for (const auto& n : t.numbers) EXPECT_EQ(entryFor(n.steps, 1), nullptr) << n.award;
    EXPECT_EQ(t.petChance(2, 1), 0);

    // Keeps only the award names, in table order. The order matters because the weighted draw
    // walks the list from its start.
    auto weightsOf = [&](int slot, int L) {
        std::vector<std::string_view> keys;
        for (const auto& w : t.slotWeights(slot, L)) keys.push_back(w.award);
        return keys;
    };
    EXPECT_EQ(weightsOf(2, 20), (std::vector<std::string_view>{"stuff1_1"}));
    // The step from 20 to 21 shows the strict rule at work: the entry keyed 20 is not yet used at
    // level 20 and takes over at 21.
    EXPECT_EQ(weightsOf(2, 21), (std::vector<std::string_view>{"stuff1_1", "life", "energy"}));
    EXPECT_EQ(weightsOf(1, 41), (std::vector<std::string_view>{"stuff2_1"}));
    EXPECT_EQ(weightsOf(9, 31), (std::vector<std::string_view>{"gem", "stuff2_2", "stuff2_pack"}));

    EXPECT_EQ(amountAt("stuff1_1", 4), (std::vector<int>{20, 25, 30}));
    EXPECT_EQ(amountAt("stuff1_1", 61), (std::vector<int>{270, 90, 330}));  // kept as the game has it
    EXPECT_EQ(amountAt("stuff1_4", 51), (std::vector<int>{835}));           // likewise
    // One level earlier than the case above, the amount is still 750, so the key 50 first counts
    // at level 51.
    EXPECT_EQ(amountAt("stuff1_4", 50), (std::vector<int>{750}));
    EXPECT_EQ(amountAt("gem_pack", 11), (std::vector<int>{24}));
    EXPECT_EQ(amountAt("energy", 6), (std::vector<int>{6}));
    EXPECT_EQ(amountAt("stuff2_pack", 62), (std::vector<int>{1200}));
    EXPECT_EQ(amountAt("nothing", 30), std::vector<int>{});
}

TEST(RaffleTest, PetChance) {
    const RaffleTable& t = raffleTable();
    struct Case {
        int pets, L, percent;
    };
    // The chance depends on both the number of pets owned and the highest level. With two pets it
    // is 40 at level 11, 80 at 13 and 100 at 14. A count of 0, 1, 10 or 11 gives 0 at the levels
    // tried here, so no pet is drawn then.
    for (const Case& c : {Case{2, 11, 40}, Case{2, 14, 100}, Case{2, 13, 80}, Case{3, 62, 90},
                          Case{10, 62, 0}, Case{0, 30, 0}, Case{1, 30, 0}, Case{11, 30, 0}, Case{9, 61, 45}})
        EXPECT_EQ(t.petChance(c.pets, c.L), c.percent) << c.pets << " pets at " << c.L;
}

TEST(RaffleTest, KeyPrices) {
    const RaffleTable& t = raffleTable();
    struct Case {
        int L, gems;
    };
    // Unlike the entries above, a key price starts at its own level: 11 still costs 15 gems and 12
    // already costs 25. The cases therefore sit on both sides of a change.
    for (const Case& c : {Case{1, 15}, Case{11, 15}, Case{12, 25}, Case{19, 25}, Case{20, 30}, Case{39, 35},
                          Case{40, 40}, Case{59, 45}, Case{60, 50}, Case{62, 50}})
        EXPECT_EQ(t.keyPackPrice(c.L), c.gems) << c.L;
    EXPECT_EQ(t.singleKeyPrice(12, 0), 8);
    EXPECT_EQ(t.singleKeyPrice(5, 3), 8);
    host::ConsoleCapture console;
    // Level 63 is past the last priced level. The price stays at the last one, 50, and the console
    // names the level, so a missing row shows up without stopping the game.
    EXPECT_EQ(t.keyPackPrice(63), 50);
    EXPECT_TRUE(console.contains("no key price for level 63"));
}

TEST(RaffleTest, AwardsAndTheirTexts) {
    const RaffleTable& t = raffleTable();
    EXPECT_EQ(t.awards.size(), 12u);
    const Award& pack = *t.award("gem_pack");
    EXPECT_EQ(awardText(pack, 24), "叮叮叮！你获得了24个钻石,赶快去商城进行补给吧！");
    // This text has no place for a number, so the amount passed in does not appear. The pack's
    // text above does show its 24.
    EXPECT_EQ(awardText(*t.award("energy"), 6), "恭喜你！你的体力值增加了！");
    EXPECT_EQ(t.award("life")->title, "最大体力上\n限增加药剂！");
    EXPECT_EQ(t.award("stuff1_1")->flydis, "ui_public_stuff1.png");
    EXPECT_FALSE(t.award("gem")->tip);
    EXPECT_FALSE(t.award("gem")->distitle);
    EXPECT_TRUE(t.award("stuff2_pack")->tip);
    EXPECT_EQ(t.award("stuff2_pack")->flydis, "ui_public_stuff2_1.png");
    // The operation comes from the award record and the amount from the draw. The gem_pack award
    // therefore calls addgem: an award key is not the name of an operation.
    EXPECT_EQ(grantOf(pack, 24), (RewardCall{"addgem", {24}}));
    EXPECT_EQ(petGrant(3), (RewardCall{"addPet", {3}}));
    // A pet award is built from the pet's record at the time of the draw, and its title picture is
    // chosen by the pet's candy type.
    const PetAward pet = makePetAward(*petTable().getPetFromIndex(3));
    EXPECT_EQ(pet.func, "addPet");
    EXPECT_EQ(pet.distitle, "ui_public_candy" + std::to_string(pet.pet->candyType) + ".png");
}

TEST(RaffleTest, WeightedWalk) {
    // Rolls count from 1 to the total of the weights. With 90 and 10, rolls 1 to 90 fall on gem
    // and 91 to 100 on gem_pack, so both edges of each range are checked.
    const SlotWeights w{{"gem", 90}, {"gem_pack", 10}};
    EXPECT_EQ(weightTotal(w), 100);
    EXPECT_EQ(pickAward(w, 1), "gem");
    EXPECT_EQ(pickAward(w, 90), "gem");
    EXPECT_EQ(pickAward(w, 91), "gem_pack");
    EXPECT_EQ(pickAward(w, 100), "gem_pack");
}

TEST(RaffleTest, HolesFallBackToTheFirstEntry) {
    const RaffleTable& t = raffleTable();
    host::ConsoleCapture console;
    EXPECT_EQ(t.slotWeights(3, 1).at(0).award, "stuff1_1");
    EXPECT_TRUE(console.contains("slot 3 has no weights below level 1, using level key 1"));
    EXPECT_EQ(amountAt("stuff1_1", 2), (std::vector<int>{20, 25, 30}));
    EXPECT_TRUE(console.contains("stuff1_1 has no amount below level 2, using level key 3"));
    EXPECT_EQ(amountAt("gem_pack", 4), (std::vector<int>{5}));
    // The first key of gem_pack is 5, which is not strictly below 5. Level 5 therefore reaches the
    // same entry through the fallback and leaves a console line.
    EXPECT_EQ(amountAt("gem_pack", 5), (std::vector<int>{5}));
    EXPECT_TRUE(console.contains("gem_pack has no amount below level 5, using level key 5"));
    console.clear();
    // At level 6 the key 5 qualifies normally. The amount is unchanged, so only the silent console
    // tells this path from the fallback, which is why the console is cleared first.
    EXPECT_EQ(amountAt("gem_pack", 6), (std::vector<int>{5}));
    EXPECT_EQ(console.text(), "");
}

// Every highest level and every slot gives a drawable award with an amount.
TEST(RaffleTest, SweepEveryLevelAndSlot) {
    const RaffleTable& t = raffleTable();
    host::ConsoleCapture console;  // the fallbacks' lines
    // A fixed seed makes the draws the same on each run, so a failure can be repeated.
    host::Random random(11);
    for (int L = 1; L <= kKeyPriceLevels; ++L) {
        EXPECT_GT(t.keyPackPrice(L), 0);
        for (int slot = 1; slot <= kRaffleSlots; ++slot) {
            const SlotWeights& w = t.slotWeights(slot, L);
            const int total = weightTotal(w);
            // The total is asserted before it becomes the bound of the draw below, which needs at
            // least one possible roll.
            ASSERT_GT(total, 0) << "slot " << slot << " L " << L;
            // Each award in the slot is checked, not just the one drawn, since a single draw would
            // pass over the others. A name in the weights without a record or an amount would
            // otherwise fail only when it came up.
            for (const AwardWeight& aw : w) {
                const Award* award = t.award(aw.award);
                ASSERT_NE(award, nullptr) << aw.award;
                const Amount* amount = t.amount(aw.award, L);
                ASSERT_NE(amount, nullptr) << aw.award << " L " << L;
                ASSERT_FALSE(amount->values.empty());
                for (int v : amount->values) EXPECT_GT(v, 0);
            }
            const Award* drawn = t.award(pickAward(w, static_cast<int>(random.random(total))));
            ASSERT_NE(drawn, nullptr);
            EXPECT_GT(pickAmount(*t.amount(drawn->key, L), random), 0);
        }
    }
}

}  // namespace
