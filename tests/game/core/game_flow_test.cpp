// The round sequence on the real board: drop-in, rounds, chains, clearing, refills, the mission
// check and the three ends, driven by touches through the gesture layer and by the bot.
#include <gtest/gtest.h>

#include "support/bot.h"
#include "support/harness.h"

namespace {

using namespace testsupport;

/// Row 1 empty, every other cell a random candy.
std::string randomBoard() {
    std::string b = "board\n";
    for (int r = 1; r <= 10; ++r) {
        for (int c = 1; c <= 11; ++c) b += r == 1 ? ". " : "r ";
        b += "\n";
    }
    return b;
}

TEST(GameFlow, TheBotPlaysALevelToItsEnd) {
    PlayHarness h(readLevelText("step 8 mission candy1 30\n" + randomBoard()));
    Bot bot(h);
    int turns = bot.playToEnd();
    EXPECT_TRUE(h.ended()) << phaseName(h.game().phase()) << "\n" << h.console().text().substr(0, 3000);
    EXPECT_GT(turns, 0);
    EXPECT_EQ(h.violations(), std::vector<std::string>{});
}

}  // namespace
