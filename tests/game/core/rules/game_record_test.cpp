// The game record's counters by name and the mission check.
#include "game/core/rules/game_record.h"

#include <gtest/gtest.h>

namespace {

using namespace game::core;

TEST(GameRecord, CountsCandiesPerColourPerRoundAndInTotal) {
    GameRecord r;
    r.round = 2;
    r.countCandy(3);
    r.countCandy(3);
    r.round = 3;
    r.countCandy(5);
    EXPECT_EQ(r.field("candy3"), 2);
    EXPECT_EQ(r.field("candy5"), 1);
    EXPECT_EQ(r.total, 3);
    EXPECT_EQ(r.candySum(), r.total);
    EXPECT_EQ(r.roundList, (std::map<int, int>{{2, 2}, {3, 1}}));
}

TEST(GameRecord, AwardsAddToTheirCounterOrMakeOneAtZero) {
    GameRecord r;
    r.add("key", 1);
    r.add("stuff1", 50);
    r.add("feather", 2);  // a name no field has
    EXPECT_EQ(r.field("key"), 1);
    EXPECT_EQ(r.field("stuff1"), 50);
    EXPECT_EQ(r.field("feather"), 2);
    EXPECT_EQ(r.field("nothing"), std::nullopt);
}

TEST(Mission, IsCompleteWhenEveryTargetIsReached) {
    GameRecord r;
    EXPECT_TRUE(missionComplete({}, r));  // an empty mission
    Mission m{{"candy2", 3}, {"key", 1}};
    r.candy[1] = 3;
    EXPECT_FALSE(missionComplete(m, r));  // the key counter starts at 0
    r.key = 1;
    EXPECT_TRUE(missionComplete(m, r));
    r.candy[1] = 2;
    EXPECT_FALSE(missionComplete(m, r));
}

}  // namespace
