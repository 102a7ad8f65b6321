// The material prompt and packs: the price of what is missing, paying, the way on to the packs,
// buying a pack, and the back key reaching one dialog at a time.
#include "game/screens/pets/stuff_prompt.h"

#include <gtest/gtest.h>

#include "game/data/point.h"
#include "game/data/shop.h"
#include "game/screens/pets/pet_support.h"
#include "game/services/backspace.h"
#include "game/services/record/record.h"
#include "velm/ui/touch.h"

namespace {

// The lookup returns a pointer that is dereferenced unchecked, so the pet table must hold an entry
// for (1, 1). The price and shortfall figures in this fixture's tests belong to this pet.
const game::data::PetRecord& mao() { return *game::petRecordAt(1, 1); }

class StuffPromptTest : public testsupport::PetScreensTest {
protected:
    // Sets absolute amounts through the record's relative add calls: holding 30 and asked for 7,
    // it adds -23. The outcome doesn't depend on what an earlier case left behind.
    void setMaterials(double s1, double s2) {
        auto& r = game::record();
        r.addstuff1(s1 - r.getstuff1());
        r.addstuff2(s2 - r.getstuff2());
    }
    void setGems(double g) { game::record().addgem(g - game::record().getgem()); }
    // The prompt reads the record, so materials and gems are set before this is called. The three
    // frames let it finish opening before a test reads its labels or presses a button.
    std::shared_ptr<game::StuffPrompt> open(int level, std::function<void()> unlock = {},
                                            game::StuffPrompt::Paid paid = {}) {
        game::StuffPrompt::Args a;
        a.level = level;
        a.pet = &mao();
        a.unlock = std::move(unlock);
        a.callback = std::move(paid);
        auto prompt = game::StuffPrompt::create(agent, std::move(a));
        loop.run(3);
        return prompt;
    }
};

// One unit more can cost far more than one gem: 35000 missing units cost 1200, and 35001 cost
// 1500. Nothing missing costs nothing.
TEST(StuffPrice, MissingUnitsArePricedBetweenTheTablePointsWithAWholeNumberCeiling) {
    const auto& t = game::data::stuffTable();
    using game::data::Material;
    struct Case {
        int position;
        Material m;
        long long n;
        int gems;
    } cases[] = {{1, Material::stuff1, 20, 6},       {1, Material::stuff1, 40, 10},
                 {1, Material::stuff1, 35000, 1200}, {1, Material::stuff1, 35001, 1500},
                 {1, Material::stuff2, 27, 15},      {1, Material::stuff2, 5, 3},
                 {1, Material::stuff2, 0, 0}};
    for (const auto& c : cases) EXPECT_EQ(t.price(c.position, c.m, c.n), c.gems) << c.n;
}

TEST_F(StuffPromptTest, ThePromptShowsWhatIsMissingAndItsPrice) {
    // Level 1 of this pet needs 40 of the first material, so holding 30 leaves 10 missing at 4
    // gems, and holding none leaves 40 at 10 gems. In the last case the second material is fully
    // covered and must not come out as a negative shortfall.
    struct Case {
        int level;
        double have1, have2;
        long long missing1, missing2, price;
    } cases[] = {
        {1, 20, 0, 20, 0, 6}, {1, 30, 0, 10, 0, 4}, {1, 0, 0, 40, 0, 10}, {19, 0, 5000, 35000, 0, 1200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        setMaterials(c.have1, c.have2);
        auto s = game::stuffShortfall(mao(), c.level);
        EXPECT_EQ(s.missing1, c.missing1);
        EXPECT_EQ(s.missing2, c.missing2);
        EXPECT_EQ(s.price, c.price);
    }
    setMaterials(30, 0);
    // Opened after the loop with 30 held again, so the labels must agree with the second case of
    // the table: 10 missing, 0 missing, 4 gems.
    auto prompt = open(1);
    EXPECT_EQ(text(prompt->layout, "font_stuff_num1"), "10");
    EXPECT_EQ(text(prompt->layout, "font_stuff_num2"), "0");
    EXPECT_EQ(text(prompt->layout, "font_gem_num"), "4");
}

// Level 1 needs 40 units and 30 are held, so the missing 10 cost 4 gems. The payment takes both
// the gems and the 30 units, leaving 96 gems and no material.
TEST_F(StuffPromptTest, PayingTakesTheGemsAndEveryUnitHeldThenCallsBackAndUnlocksOnce) {
    setMaterials(30, 0);
    setGems(100);
    int unlocks = 0;
    std::vector<long long> paid;
    auto prompt = open(
        1, [&] { ++unlocks; },
        [&](long long g, long long a, long long b) {
            paid = {g, a, b};
        });
    (*prompt->layout.selectors)["btt_ok"]->dispatch({});
    // The callback receives signed changes, not amounts: -4 gems, -30 of the first material and 0
    // of the second.
    EXPECT_EQ(paid, (std::vector<long long>{-4, -30, 0}));
    EXPECT_EQ(unlocks, 1);
    EXPECT_DOUBLE_EQ(game::record().getgem(), 96);
    EXPECT_DOUBLE_EQ(game::record().getstuff1(), 0);
    EXPECT_TRUE(prompt->isClosed());
    loop.run(2);
    // The layout may already have let its node go, so a null node passes as well as one without a
    // parent.
    auto node = prompt->layout.ccb->node();
    EXPECT_TRUE(!node || !node->parent());  // removed after the dispatch
}

// All 40 units are missing, which costs 10 gems against the 5 held. The refusal must leave the
// prompt open and call neither callback, or the opener would act on a payment that never happened.
TEST_F(StuffPromptTest, TooFewGemsBuyNothingAndTheRecordStays) {
    setMaterials(0, 0);
    setGems(5);
    int unlocks = 0;
    bool paid = false;
    auto prompt = open(
        1, [&] { ++unlocks; }, [&](long long, long long, long long) { paid = true; });
    (*prompt->layout.selectors)["btt_ok"]->dispatch({});
    EXPECT_FALSE(paid);
    EXPECT_EQ(unlocks, 0);
    EXPECT_FALSE(prompt->isClosed());
    EXPECT_DOUBLE_EQ(game::record().getgem(), 5);
}

TEST_F(StuffPromptTest, TheCloseButtonLeadsToThePacksAndTheOpenerStaysLockedUntilTheyClose) {
    setMaterials(7, 3);
    setGems(100);
    int unlocks = 0;
    auto prompt = open(1, [&] { ++unlocks; });
    (*prompt->layout.selectors)["btt_exit"]->dispatch({});
    // Gives the prompt time to go and the packs time to open. The unlock must not have run by
    // then, since the packs still cover the opener.
    loop.run(4);
    EXPECT_EQ(unlocks, 0);
    // The packs are the one dialog with a back-key handler now.
    EXPECT_EQ(game::backspace().size(), 1u);
    // Closing the packs is what finally runs the unlock handed to the prompt, exactly once, and it
    // leaves no back-key handler behind.
    game::backspace().dispatch();
    loop.run(2);
    EXPECT_EQ(unlocks, 1);
    EXPECT_EQ(game::backspace().size(), 0u);
}

TEST_F(StuffPromptTest, BuyingAPackPaysItsGemsAndShowsTheNewMaterials) {
    setMaterials(7, 3);
    setGems(100);
    game::BuyStuffTips::Args a;
    a.rtAgent = agent;
    auto packs = game::BuyStuffTips::create(a);
    loop.run(3);
    EXPECT_EQ(text(packs->layout, "stuff1_num"), "7");
    // The price is read from the shop table, so the expected gems follow the data when a cost
    // changes.
    const auto& pack = game::data::shopTable().stuff[0];
    (*packs->layout.selectors)["btt_buystuff1_260"]->dispatch({});
    EXPECT_DOUBLE_EQ(game::record().getgem(), 100 - pack.cost.num);
    EXPECT_EQ(text(packs->layout, "stuff1_num"), std::to_string(7 + 260));
    // With a single gem left the second pack can't be paid for, so the second material stays at
    // the 3 set at the start.
    setGems(1);
    (*packs->layout.selectors)["btt_buystuff2_600"]->dispatch({});
    EXPECT_DOUBLE_EQ(game::record().getstuff2(), 3);
}

}  // namespace
