// Tables by module name, and the record operations they name.
#include "game/data/modules.h"

#include <gtest/gtest.h>

namespace {

using namespace game::data;

// Each name is looked up twice and both results must be equal. The first is asserted present
// before it is dereferenced.
TEST(ModulesTest, EveryNameLoadsTheSameTable) {
    ASSERT_EQ(moduleNames().size(), 20u);
    for (std::string_view name : moduleNames()) {
        const auto first = findModule(name);
        ASSERT_TRUE(first) << name;
        EXPECT_EQ(*first, *findModule(name)) << name;
    }
    // The typed lookup must give the address of the very object the accessor returns, not an equal
    // copy.
    EXPECT_EQ(findTable<PetTable>("data.pet.pet"), &petTable());
    EXPECT_EQ(findTable<StarTable>("data.point.star"), &starTable());
    EXPECT_EQ(findTable<GemPrices>("data.shop.gem"), &gemPrices());
    // A known name asked for with another table's type gives null, not a pointer of the wrong
    // type.
    EXPECT_EQ(findTable<PetTable>("data.point.star"), nullptr);
    // Names match whole: a prefix or a doubled dot finds nothing.
    EXPECT_FALSE(findModule("data.pet"));
    EXPECT_FALSE(findModule("data..pet.pet"));
    EXPECT_FALSE(findModule(""));
}

TEST(ModulesTest, RecordOperationsTheTablesName) {
    // The list is in byte order, where capitals sort before small letters, so addPet precedes
    // addenergy.
    EXPECT_EQ(
        recordOperationNames(),
        (std::vector<std::string>{"addPet", "addenergy", "addgem", "addgold", "additem", "addkey", "addlife",
                                  "addstuff1", "addstuff2", "buyPet", "getgem", "getgold", "setEnergyFull"}));
}

}  // namespace
