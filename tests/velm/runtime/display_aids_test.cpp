// The frame-rate printer and the filtered console log.
#include <gtest/gtest.h>

#include "host/console.h"
#include "velm/runtime/debugfps.h"
#include "velm/runtime/gamelog.h"

namespace velm {
namespace {

// Steps a manual loop and calls the log functions, then compares the captured console text
// exactly. The log's white list is shared state, so its test removes what it added.
TEST(DebugFps, PrintsTheMeanRateEveryFiveSeconds) {
    host::ManualLoop loop;
    host::ConsoleCapture console;
    startDebugFps(loop.root());
    loop.run(40, 0.125);  // time reaches 5.0: not past the report time yet
    EXPECT_EQ(console.text(), "");
    // Step 41 takes the time to 5.125, past the mark; 41 frames over 5 seconds print as 8.2, and
    // the next 40 as 8. A step of 0.125 is exact in binary, so no rounding shifts the report.
    loop.step(0.125);
    EXPECT_EQ(console.text(), "FPS:\t8.2\n");
    console.clear();
    loop.run(40, 0.125);
    EXPECT_EQ(console.text(), "FPS:\t8\n");
}

TEST(GameLog, PrintsOnlyForWhiteListedSourceFiles) {
    host::ConsoleCapture console;
    gamelog::gamelog({"hidden"});
    EXPECT_EQ(console.text(), "");
    gamelog::addToWhiteList();
    // Without an argument the calling source file is meant, and adding it twice keeps one entry.
    gamelog::addToWhiteList();
    ASSERT_EQ(gamelog::getWhiteList().size(), 1u);
    EXPECT_NE(gamelog::getWhiteList()[0].find("display_aids_test.cpp"), std::string::npos);
    gamelog::gamelog({"level", 3});
    EXPECT_EQ(console.text(), "win32log:\tlevel\t3\n");
    gamelog::gamelog({"other"}, "C:\\src\\other.cpp");
    gamelog::addToWhiteList("C:\\src\\other.cpp");
    // Paths are stored with forward slashes, so the removal below matches an entry that was added
    // with backslashes.
    EXPECT_EQ(gamelog::getWhiteList()[1], "C:/src/other.cpp");
    gamelog::removeFromWhiteList();
    gamelog::removeFromWhiteList("C:/src/other.cpp");
    console.clear();
    gamelog::gamelog({"gone"});
    EXPECT_EQ(console.text(), "");
    EXPECT_TRUE(gamelog::getWhiteList().empty());
}

}  // namespace
}  // namespace velm
