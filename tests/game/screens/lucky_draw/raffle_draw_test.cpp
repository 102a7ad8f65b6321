// The lucky draw's rules: the entries in force at a max level, the first visits' pets, the pet
// try, slots without repeats, the weights' chances, descriptions, the debug switch, and a sweep of
// every max level and slot for an award that can be granted, shown and flown.
#include "game/screens/lucky_draw/raffle_draw.h"

#include <gtest/gtest.h>

#include <map>

#include "game/data/raffle.h"
#include "game/screens/screens_support.h"
#include "game/services/record/record_ops.h"

namespace {

using Weights = std::map<std::string, int>;

// Turns the table's list into a map, so the order in which a slot lists its awards does not matter
// to a comparison. An award listed twice would keep only its last weight.
Weights weightsOf(const game::data::SlotWeights& w) {
    Weights out;
    for (const auto& e : w) out[std::string(e.award)] = e.weight;
    return out;
}

/// Owns a pet at every place of the first two positions, or at the first `n` pet places.
void ownPets(int n) {
    // Places are written, not added: the count runs through the five columns of position 1, then
    // those of position 2, so 4 fills columns 1 to 4 of position 1 and a later call with 10 covers
    // those four again. The array is indexed by column first, and both indexes are zero-based.
    auto& own = game::record().getOwnPets();
    int owned = 0;
    for (int position = 1; position <= 2; ++position)
        for (int column = 1; column <= 5 && owned < n; ++column, ++owned) {
            game::PetEntry e;
            e.level = 1;
            own[static_cast<std::size_t>(column - 1)][static_cast<std::size_t>(position - 1)] = e;
        }
}

class RaffleDrawTest : public testsupport::ScreensTest {
protected:
    // The fixed seed makes every run draw the same numbers, so the share checks below cannot pass
    // on one run and fail on the next.
    host::Random random{7};
};

TEST_F(RaffleDrawTest, TheEntryInForceIsTheOneUnderTheLargestKeyBelowTheMaxLevel) {
    // Levels 20 and 21 stand on the two sides of a change. Slot 1 gives nothing but stuff1_1 at 20
    // and leaves 10 of 100 to stuff2_1 from 21, so a key equal to the level is not in force yet.
    struct Case {
        int level, slot;
        Weights weights;
    } cases[] = {{20, 1, {{"stuff1_1", 100}}},
                 {21, 1, {{"stuff1_1", 90}, {"stuff2_1", 10}}},
                 {20, 2, {{"stuff1_1", 100}}},
                 {21, 2, {{"stuff1_1", 90}, {"life", 5}, {"energy", 5}}},
                 {61, 2, {{"stuff1_1", 75}, {"life", 10}, {"energy", 15}}},
                 {1, 1, {{"stuff1_1", 100}}},  // no key below 1: the first entry serves
                 {1, 8, {{"gem", 90}, {"gem_pack", 10}}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " slot " + std::to_string(c.slot));
        EXPECT_EQ(weightsOf(game::RaffleDraw(c.level).slotWeights(c.slot)), c.weights);
    }
}

TEST_F(RaffleDrawTest, AmountsFollowTheSameRuleAndAHoleTakesTheFirstAmount) {
    struct Case {
        int level;
        const char* key;
        std::vector<int> values;
    } cases[] = {{4, "stuff1_1", {20, 25, 30}},
                 {61, "stuff1_1", {270, 90, 330}},
                 {2, "stuff1_1", {20, 25, 30}},
                 {5, "gem_pack", {5}},
                 {6, "gem_pack", {5}},
                 {11, "gem_pack", {24}},
                 {2, "gem", {2}},
                 {6, "energy", {6}},
                 {1, "life", {1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " " + c.key);
        const game::data::Amount* a = game::RaffleDraw(c.level).amount(c.key);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->values, c.values);
    }
    // A pet has no amount, so the lookup gives null for it, and a caller has to check before
    // reading the values.
    EXPECT_EQ(game::RaffleDraw(12).amount("pet"), nullptr);
}

TEST_F(RaffleDrawTest, TheFirstTwoVisitsGiveTheirPetsAndTheSecondMarksTheGuide) {
    game::RaffleDraw second(2);
    // Nothing grants the pet here, so the record stays as it was and the same draw object must
    // give the same pet three times.
    for (int i = 0; i < 3; ++i) {
        auto a = second.draw(game::record(), random);
        EXPECT_TRUE(a.isPet());
        EXPECT_EQ(a.id, game::kFirstVisitPet);
        EXPECT_TRUE(a.tip);
    }
    // The pet marks slot 2. The flags are a set, so three draws still leave a single mark.
    EXPECT_EQ(second.raffleFlag(), (std::set<int>{2}));
    EXPECT_FALSE(game::record().isGuideCompleted(game::kPetGuide));

    game::RaffleDraw third(3);
    // This draw has to come before the loop: it gives the pet and completes the guide, and from
    // then on the same object gives only small stuff1.
    auto first = third.draw(game::record(), random);
    EXPECT_EQ(first.id, game::kSecondVisitPet);
    EXPECT_TRUE(game::record().isGuideCompleted(game::kPetGuide));
    std::set<int> amounts;
    // Sixty draws are ample to see all three amounts. Were they equally likely, missing one would
    // have a chance of about one in ten billion.
    for (int i = 0; i < 60; ++i) {
        auto a = third.draw(game::record(), random);
        EXPECT_EQ(a.name, "stuff1");
        EXPECT_FALSE(a.tip);
        amounts.insert(a.num);
    }
    EXPECT_EQ(amounts, (std::set<int>{6, 8, 10}));
    EXPECT_EQ(third.raffleFlag(), (std::set<int>{2}));  // the small awards mark no slot
}

TEST_F(RaffleDrawTest, ARingNeverDrawsASlotTwiceAndANewRingFreesThemAll) {
    game::record().setGuideCompleted(game::kPetGuide);
    ownPets(10);  // no pet to give: slot 2 draws from its weights
    game::RaffleDraw draw(12);
    for (int ring = 0; ring < 3; ++ring) {
        for (int n = 1; n <= game::kRaffleChests; ++n) {
            draw.draw(game::record(), random);
            // The set grows by exactly one with each draw. A slot drawn twice would leave its size
            // one short of n.
            EXPECT_EQ(draw.raffleFlag().size(), static_cast<std::size_t>(n));
        }
        draw.newRing();
        EXPECT_TRUE(draw.raffleFlag().empty());
    }
}

TEST_F(RaffleDrawTest, ThePetTryWinsWithTheChanceOfThePetsOwnedAndTheLevel) {
    struct Case {
        int level, pets;
        double share;
    } cases[] = {{11, 2, 0.40}, {14, 2, 1.0}, {5, 2, 0.0}, {6, 2, 0.05}, {40, 10, 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " with " + std::to_string(c.pets));
        // Each case needs a fresh record, because ownPets never takes a pet away: the pets of one
        // case would still be owned in the next.
        game::setRecord(std::make_unique<game::Record>(
            game::Record::load({[] { return 1.7e9; }, [](std::string_view) {}, [] { return false; }})));
        ownPets(c.pets);
        game::RaffleDraw draw(c.level);
        constexpr int kTries = 4000;
        int pets = 0;
        // A try that wins only returns the pet and leaves the record alone. Otherwise the 4000
        // wins expected at level 14 would soon run out of pets to give.
        for (int i = 0; i < kTries; ++i) pets += draw.exceptionRaffe(game::record(), random).has_value();
        // At a share of 0.40 the standard deviation over 4000 tries is about 0.008, so 0.03 leaves
        // room for nearly four of them and still tells 0.05 from 0.
        EXPECT_NEAR(double(pets) / kTries, c.share, 0.03);
    }
}

TEST_F(RaffleDrawTest, ThePetTryGivesAPetNotOwnedAndNothingOnceTheFirstTwoPlacesAreOwned) {
    // Leaves six places free: column 5 of position 1 and the whole of position 2.
    ownPets(4);
    game::RaffleDraw draw(20);
    for (int i = 0; i < 50; ++i) {
        // With the last argument true a pet is expected on each of the 50 tries, not just on a
        // share of them.
        auto a = draw.exceptionRaffe(game::record(), random, true);
        ASSERT_TRUE(a);
        auto place = game::data::petTable().getPetArrayFromIndex(a->id);
        ASSERT_TRUE(place);
        EXPECT_FALSE(game::record().getPet(place->column, place->position)) << a->id;
    }
    ownPets(10);
    // Even the forced try comes back empty once no place is left, so callers must be ready for no
    // value.
    EXPECT_FALSE(draw.exceptionRaffe(game::record(), random, true));
}

TEST_F(RaffleDrawTest, EachAwardOfASlotIsDrawnWithTheShareOfItsWeight) {
    game::record().setGuideCompleted(game::kPetGuide);
    // With the guide done and no pet left to give, slot 2 falls through to its weights. A pet here
    // would appear as an award that the expected weights do not list.
    ownPets(10);
    struct Case {
        int level, slot;
        Weights weights;
    } cases[] = {{12, 8, {{"gem", 90}, {"gem_pack", 10}}},
                 {12, 6, {{"stuff1_4", 90}, {"stuff1_pack", 10}}},
                 {61, 2, {{"stuff1_1", 75}, {"life", 10}, {"energy", 15}}},
                 {31, 1, {{"stuff1_1", 50}, {"stuff2_1", 50}}}};
    constexpr int kDraws = 10000;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " slot " + std::to_string(c.slot));
        game::RaffleDraw draw(c.level);
        std::map<std::string, int> seen;
        for (int i = 0; i < kDraws; ++i) {
            ++seen[draw.drawSlot(c.slot, game::record(), random).key];
            // Clears the marks after each draw, so all 10000 draws of the slot start from the same
            // state.
            draw.newRing();
        }
        int total = 0;
        for (const auto& [key, w] : c.weights) total += w;
        // For slot 2 at level 61 the total is 75 + 10 + 15 = 100, so energy should come up about
        // 1500 times in 10000, give or take 200. Reading seen[key] adds a missing award with a
        // count of 0, which fails the share check.
        for (const auto& [key, w] : c.weights)
            EXPECT_NEAR(double(seen[key]) / kDraws, double(w) / total, 0.02) << key;
        // Since the loop above has added each expected key, a larger size can only mean that an
        // award outside the weights was drawn.
        EXPECT_EQ(seen.size(), c.weights.size());
    }
}

TEST_F(RaffleDrawTest, EveryLevelAndSlotGivesAnAwardThatCanBeGrantedShownAndFlown) {
    // The first pass lets the pet try win and so reaches the pet branch. The second has no pets
    // left, so each draw must end in an award with an amount.
    for (bool petsLeft : {true, false}) {
        game::setRecord(std::make_unique<game::Record>(
            game::Record::load({[] { return 1.7e9; }, [](std::string_view) {}, [] { return false; }})));
        game::record().setGuideCompleted(game::kPetGuide);
        if (!petsLeft) ownPets(10);
        for (int level = 1; level <= 62; ++level) {
            game::RaffleDraw draw(level);
            for (int slot = 1; slot <= game::kRaffleChests; ++slot) {
                SCOPED_TRACE(std::to_string(level) + " slot " + std::to_string(slot));
                for (int i = 0; i < 4; ++i) {
                    auto a = draw.drawSlot(slot, game::record(), random);
                    EXPECT_TRUE(game::hasFlyTarget(a.name)) << a.name;
                    if (a.isPet()) {
                        EXPECT_TRUE(a.tip);
                    } else {
                        EXPECT_GT(a.num, 0) << a.key;
                        // The call named by the award is only checked, with an amount of 1, and
                        // not run. A false result means there is nothing against it.
                        EXPECT_FALSE(game::checkRecordCall(a.func, 1)) << a.func;
                        EXPECT_EQ(a.description().find("%d"), std::string::npos) << a.key;
                        if (a.tip) EXPECT_FALSE(a.title.empty()) << a.key;
                    }
                    draw.newRing();
                }
            }
        }
    }
}

TEST(RaffleAwardText, TheFirstLiteralPlaceholderTakesTheAmountAndNothingElseIsAFormat) {
    // The amount goes in by plain text replacement, not by a printf-style call. With 7, "%d%% %s
    // %d" becomes "7%% %s %d": the first %d is replaced, the double percent sign stays double, and
    // the later placeholders read no argument.
    struct Case {
        const char* miaoshu;
        int num;
        const char* shown;
    } cases[] = {{"叮叮叮！你获得了%d个钻石,赶快去商城进行补给吧！", 24,
                  "叮叮叮！你获得了24个钻石,赶快去商城进行补给吧！"},
                 {"恭喜你！你的体力值增加了！", 6, "恭喜你！你的体力值增加了！"},
                 {"%d%% %s %d", 7, "7%% %s %d"},
                 {"%n%x", 3, "%n%x"},
                 {"", 5, ""}};
    for (const auto& c : cases) {
        game::RaffleAward a;
        a.miaoshu = c.miaoshu;
        a.num = c.num;
        EXPECT_EQ(a.description(), c.shown) << c.miaoshu;
    }
    const auto* pack = game::data::raffleTable().award("gem_pack");
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(game::awardOf(*pack, 24).title, "好大一包钻石");
    EXPECT_EQ(game::awardOf(*pack, 24).distitle, "ui_public_gem.png");
}

TEST_F(RaffleDrawTest, TheDebugSwitchForcesAPetOrAnAwardAndIgnoresAnUnknownOne) {
    game::RaffleDraw draw(30);
    EXPECT_TRUE(draw.drawSlot(5, game::record(), random, std::string("pet")).isPet());
    EXPECT_EQ(draw.drawSlot(5, game::record(), random, std::string("gem_pack")).key, "gem_pack");
    EXPECT_EQ(draw.drawSlot(5, game::record(), random, std::string("no_such_award")).key, "stuff1_3");
}

TEST_F(RaffleDrawTest, GrantingWritesTheAmountOrThePetToTheRecord) {
    auto& r = game::record();
    // The balances are read first and the checks compare differences, so the test does not depend
    // on what a new record starts with.
    const double gems = r.getgem(), stuff = r.getstuff1(), life = r.getlife();
    game::grantAward(r, game::awardOf(*game::data::raffleTable().award("gem_pack"), 24));
    game::grantAward(r, game::awardOf(*game::data::raffleTable().award("stuff1_2"), 90));
    game::grantAward(r, game::awardOf(*game::data::raffleTable().award("life"), 1));
    game::grantAward(r, game::petAwardOf(*game::data::petTable().getPetFromIndex(3)));
    EXPECT_DOUBLE_EQ(r.getgem(), gems + 24);
    EXPECT_DOUBLE_EQ(r.getstuff1(), stuff + 90);
    EXPECT_DOUBLE_EQ(r.getlife(), life + 1);
    auto place = game::data::petTable().getPetArrayFromIndex(3);
    EXPECT_TRUE(r.getPet(place->column, place->position));
}

}  // namespace
