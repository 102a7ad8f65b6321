// Paying for shop entries, and the dispatch table that rewards go through.
#include "game/services/shopping.h"

#include <gtest/gtest.h>

#include "game/data/barrier.h"
#include "game/data/item.h"
#include "game/data/raffle.h"
#include "game/data/shop.h"
#include "game/services/record/record_ops.h"
#include "game/services/record/record_support.h"

namespace {

using game::shopping::Outcome;
using Entry = game::data::ShopEntry;

// Buys hand-made and real shop entries on a record in a temporary folder, then checks the outcome,
// the callback, the balances and the saved file. A reward is an operation name with arguments,
// which the purchase looks up in the record's dispatch table; the last tests check that table
// directly and against the game's data. The expected sums start from a new record's 10 gems, 1000
// gold and 10 stuff1. Saved progress stays on disk within a test, so loops call freshData() before
// opening the next record.
Entry entry(std::string_view type, int num, std::vector<game::data::Reward> get) {
    Entry e{};
    e.cost = {type, num};
    e.get = std::move(get);
    return e;
}

class ShoppingTest : public testsupport::DataFolderTest {
protected:
    struct Calls {
        int count = 0;
        std::vector<std::optional<std::string>> results;
    };
    // The callback refers to calls, so that object must outlive the purchase. The result is copied
    // into a string because a view does not own its text.
    game::shopping::Callback recorder(Calls& calls) {
        return [&calls](std::optional<std::string_view> r) {
            ++calls.count;
            calls.results.push_back(r ? std::optional<std::string>(std::string(*r)) : std::nullopt);
        };
    }
    static Entry prop1() { return entry("gem", 60, {{"additem", {1, 1}}}); }
};

TEST_F(ShoppingTest, APurchaseReachesTheProgressFileInOneWrite) {
    // The price and every reward together: a program killed during the purchase keeps both or
    // neither.
    game::Record r = open();
    // Counting starts after the record is opened, so only the purchase's own writes are seen.
    testsupport::SaveCounter saves;
    const Entry bundle = entry("gem", 5, {{"additem", {2, 1}}, {"addgold", {100}}, {"addkey", {1}}});
    EXPECT_EQ(game::shopping::payGem(bundle, 1, {}, {}, {}, r), Outcome::Paid);
    EXPECT_EQ(saves.progress(), 1);
    // A second record reads the file, so these values prove what was saved and not just what the
    // first one holds in memory: 10 - 5 gems and 1000 + 100 gold.
    game::Record again = open();
    EXPECT_EQ(again.getgem(), 5);
    EXPECT_EQ(again.getitem(2), 1);
    EXPECT_EQ(again.getgold(), 1100);
    EXPECT_EQ(again.getkey(), 1);
}

TEST_F(ShoppingTest, PriceAndRewardsScaleWithUnits) {
    struct Case {
        int shopnum;
        double gems;
        Outcome outcome;
        double gemsAfter, propAfter;
    };
    // One unit costs 60 gems, so three need 180, and four leave 1000 - 240 = 760.
    const Case cases[] = {
        {3, 180, Outcome::Paid, 0, 3},         // exactly the total
        {3, 179, Outcome::NotEnough, 179, 0},  // one gem too few
        {1, 59, Outcome::NotEnough, 59, 0},   {1, 100, Outcome::Paid, 40, 1},
        {4, 1000, Outcome::Paid, 760, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "shopnum=" << c.shopnum << " gems=" << c.gems);
        freshData();
        game::Record r = open();
        // Adds the difference to the starting 10, for example 49 to reach 59, so that each case
        // begins with exactly its gems.
        r.addgem(c.gems - r.getgem());
        Calls calls;
        EXPECT_EQ(game::shopping::payGem(prop1(), c.shopnum, recorder(calls), {}, {}, r), c.outcome);
        EXPECT_EQ(r.getgem(), c.gemsAfter);
        EXPECT_EQ(r.getitem(1), c.propAfter);
        // Where the gems do not suffice, payGem makes no callback, unlike payGold.
        EXPECT_EQ(calls.count, c.outcome == Outcome::Paid ? 1 : 0);
        if (calls.count) EXPECT_EQ(calls.results[0], "ok");
        EXPECT_EQ(open().getgem(), c.gemsAfter);
    }
}

TEST_F(ShoppingTest, RewardArgumentForms) {
    game::Record r = open();
    r.addgem(10000);
    // Units multiply the amount but not the id: with two units addgem gives 260, and additem gives
    // two of item 2. buyPet takes its arguments from the purchase, and setEnergyFull takes none.
    Entry e =
        entry("gem", 10, {{"addgem", {130}}, {"additem", {2, 1}}, {"buyPet", {}}, {"setEnergyFull", {}}});
    // Moves the stored time away from the value expected below, so that the check shows
    // setEnergyFull at work.
    r.setTime(0);
    Calls calls;
    EXPECT_EQ(game::shopping::payGem(e, 2, recorder(calls), 3.0, 2.0, r), Outcome::Paid);
    // The 10010 gems pay 2 * 10 and receive 2 * 130, which leaves 10250.
    EXPECT_EQ(r.getgem(), 10010 - 20 + 260);
    EXPECT_EQ(r.getitem(2), 2.0);
    EXPECT_NE(r.getPet(3, 2), nullptr);  // buyPet got (petindex, petid)
    // The time is set back from the fixed clock by 600 for each life.
    EXPECT_EQ(r.getTime(), now_ - 600 * r.getlife());
}

TEST_F(ShoppingTest, PayGoldCallsBackWithoutResultWhenItFails) {
    game::Record r = open();
    Entry e = entry("gold", 600, {{"addstuff1", {50}}});
    Calls calls;
    // Two units cost 1200 of the 1000 gold. Nothing is taken or granted, yet the callback runs,
    // with no result.
    EXPECT_EQ(game::shopping::payGold(e, 2, recorder(calls), r), Outcome::NotEnough);
    ASSERT_EQ(calls.count, 1);
    EXPECT_EQ(calls.results[0], std::nullopt);
    EXPECT_EQ(r.getgold(), 1000);
    EXPECT_EQ(r.getstuff1(), 10);
    EXPECT_EQ(game::shopping::payGold(e, 1, recorder(calls), r), Outcome::Paid);
    EXPECT_EQ(calls.results[1], "ok");
    EXPECT_EQ(r.getgold(), 400);
    EXPECT_EQ(r.getstuff1(), 60);
}

TEST_F(ShoppingTest, UnknownOrMisfittingOperationsAreRefusedBeforePaying) {
    // In the first entry a valid reward stands before the bad one: the whole list has to be
    // checked before anything is granted, or item 1 would already be in the record.
    const Entry refused[] = {
        entry("gem", 1, {{"additem", {1, 1}}, {"os.execute", {1}}}),
        entry("gem", 1, {{"addgem", {1, 2}}}),  // takes one value
        entry("gem", 1, {{"additem", {1}}}),    // needs two
        entry("gem", 1, {{"addgem", {}}}),      // needs a value the purchase does not give
        entry("gem", 1, {{"getgem", {5}}}),
        entry("gem", 1, {{"", {}}}),
        entry("gem", 1, {{"additem", {1, 2, 3}}}),
    };
    for (const Entry& e : refused) {
        freshData();
        game::Record r = open();
        host::ConsoleCapture out;
        Calls calls;
        // The price of 1 is within both balances, so the refusal comes from the operations and not
        // from a lack of funds.
        EXPECT_EQ(game::shopping::payGem(e, 1, recorder(calls), {}, {}, r), Outcome::Refused);
        EXPECT_EQ(game::shopping::payGold(e, 1, recorder(calls), r), Outcome::Refused);
        EXPECT_EQ(r.getgem(), 10);
        EXPECT_EQ(r.getgold(), 1000);
        EXPECT_EQ(r.getitem(1), 0.0);
        EXPECT_FALSE(out.contains("saveGameData"));
        EXPECT_EQ(calls.count, 1);  // only payGold's unlocking call
    }
}

TEST_F(ShoppingTest, UnitsBelowOneCountOne) {
    game::Record r = open();
    r.addgem(90);
    Calls calls;
    // Zero units are charged and granted as one: 100 - 60 leaves 40 gems.
    EXPECT_EQ(game::shopping::payGem(prop1(), 0, recorder(calls), {}, {}, r), Outcome::Paid);
    EXPECT_EQ(r.getgem(), 40);
    EXPECT_EQ(r.getitem(1), 1.0);
}

TEST_F(ShoppingTest, DispatchTableNamesAndArities) {
    game::Record r = open();
    EXPECT_EQ(game::callRecordOp(r, "getgold", {}), 1000.0);
    const double five[] = {5};
    game::callRecordOp(r, "addkey", five);
    EXPECT_EQ(r.getkey(), 5);
    // A missing argument and a name that cannot be called this way both throw before anything
    // changes, so the keys stay at 5.
    EXPECT_THROW(game::callRecordOp(r, "addkey", {}), velm::Error);
    EXPECT_THROW(game::callRecordOp(r, "setInfo", five), velm::Error);
    EXPECT_EQ(r.getkey(), 5);
    // The composed names the screens and the core use.
    for (const char* name : {"addgold", "getgold", "addgem", "getgem", "addkey", "addstuff1", "addstuff2",
                             "addlife", "addenergy", "additem", "addPet", "buyPet", "setEnergyFull"})
        EXPECT_NE(game::findRecordOp(name), nullptr) << name;
}

TEST_F(ShoppingTest, EveryOperationTheDataTablesNameResolves) {
    const auto& shop = game::data::shopTable();
    // Each entry gets a new record with over a million gems, so that a failure points to its
    // rewards and not to its price.
    auto buyable = [&](const Entry& e, std::optional<double> a, std::optional<double> b) {
        freshData();
        game::Record r = open();
        r.addgem(1e6);
        Calls calls;
        EXPECT_EQ(game::shopping::payGem(e, 1, recorder(calls), a, b, r), Outcome::Paid) << e.shopid;
    };
    for (const Entry& e : shop.item) buyable(e, {}, {});
    for (const Entry& e : shop.energy) buyable(e, {}, {});
    for (const Entry& e : shop.stuff) buyable(e, {}, {});
    // The purchase counts both pet numbers from 1 and the table from 0: c = 1 and p = 1 buy
    // buypet[0][0].
    for (int c = 1; c <= 5; ++c)
        for (std::size_t p = 1; p <= shop.buypet[c - 1].size(); ++p)
            buyable(shop.buypet[c - 1][p - 1], c, double(p));

    // From here on only the name and the number of arguments are checked, with no value meaning a
    // fit; nothing is granted.
    for (const auto& award : game::data::raffleTable().awards) {
        auto call = game::data::grantOf(award, 3);
        EXPECT_EQ(game::checkRecordCall(call.trigger, call.args.size()), std::nullopt) << award.key;
    }
    EXPECT_EQ(game::checkRecordCall("addPet", 1), std::nullopt);
    // These names are put together at run time, so a misspelt award in the data would show up only
    // here or when it is granted.
    for (const auto& kind : game::data::barrierTable().kinds)
        for (const auto& award : kind.award)
            EXPECT_EQ(game::checkRecordCall("add" + std::string(award.name), 1), std::nullopt) << kind.kind;
    // A cost type needs both directions: reading the balance without arguments and adding to it
    // with one.
    for (const auto& offer : game::data::itemTable().getItemReady()) {
        EXPECT_EQ(game::checkRecordCall("get" + std::string(offer.cost.type), 0), std::nullopt);
        EXPECT_EQ(game::checkRecordCall("add" + std::string(offer.cost.type), 1), std::nullopt);
    }
}

}  // namespace
