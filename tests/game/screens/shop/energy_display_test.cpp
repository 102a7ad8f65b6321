// The energy display: its rule at the edges of a point, and the per-frame reading of clock and record.
#include "game/screens/shop/energy_display.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/screens/screens_support.h"
#include "game/services/record/record.h"

namespace {

// Holds a fixed time for two groups of tests: one calls the text rule directly, the other starts a
// display on a manual loop with a clock the test sets. Both measure energy from an anchor time,
// one point for each 600 seconds since it. The second group moves the clock, the record and the
// frames separately, to tell which of them changes the text.
constexpr double kNow = 1.7e9;

struct TextCase {
    // Becomes part of the test's name, so it has to be unique and made of letters and digits.
    const char* name;
    // Negative values put the anchor after the present moment.
    double ago;  // seconds since the anchor
    double life;
    const char* count;
    const char* countdown;  // nullptr: hidden
};

class EnergyTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(EnergyTextTest, ShowsCountOverMaximumAndTheTimeToTheNextPoint) {
    const TextCase& c = GetParam();
    game::EnergyText t = game::energyText(kNow, c.life, kNow - c.ago);
    EXPECT_EQ(t.count, c.count);
    // The null case needs its own branch, as a std::string cannot be built from a null pointer.
    if (c.countdown)
        EXPECT_EQ(t.countdown, std::optional<std::string>(c.countdown));
    else
        EXPECT_EQ(t.countdown, std::nullopt);
}

// 1234 seconds are two points and 34 seconds, so 600 - 34 = 566 seconds remain, shown as 09:26.
// Part seconds are cut: half a second left reads 00:00. With the anchor ahead, whole intervals
// drop out of the wait, so 1300 seconds show 01:40 just as 100 do.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnergyTextTest,
    ::testing::Values(TextCase{"TwoPointsAndPartOfAThird", 1234, 20, "2/20", "09:26"},
                      TextCase{"FullAtTwentyPoints", 12000, 20, "20/20", nullptr},
                      TextCase{"FullLongAfter", 1e6, 20, "20/20", nullptr},
                      TextCase{"HalfASecondBeforeAPoint", 599.5, 20, "0/20", "00:00"},
                      TextCase{"AtTheMomentOfAPoint", 600, 20, "1/20", "10:00"},
                      TextCase{"JustAfterAPoint", 600.25, 20, "1/20", "09:59"},
                      TextCase{"AnchorInTheFuture", -100, 20, "0/20", "01:40"},
                      TextCase{"AnchorFarInTheFuture", -1300, 20, "0/20", "01:40"},
                      TextCase{"OneShortOfALargerMaximum", 24 * 600 + 1, 25, "24/25", "09:59"},
                      TextCase{"AboveTheMaximumShowsTheMaximum", 30 * 600, 25, "25/25", nullptr}),
    [](const ::testing::TestParamInfo<TextCase>& i) { return std::string(i.param.name); });

class EnergyDisplayTest : public testsupport::ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        agent = loop.root()->createChild();
    }
    std::shared_ptr<game::EnergyDisplay> start() {
        // The clock is read from a member, so a test can move time without running a frame.
        return game::EnergyDisplay::start(
            agent, [this](const game::EnergyText& t) { shows.push_back(t); }, [this] { return now; });
    }

    double now = kNow;
    std::shared_ptr<host::Agent> agent;
    std::vector<game::EnergyText> shows;
};

TEST_F(EnergyDisplayTest, ReadsTheClockEveryFrameSoTimeWithoutFramesIsNotLost) {
    game::record().setTime(kNow - 1234);
    auto display = start();
    // Starting already shows the text once, before the first step.
    ASSERT_EQ(shows.size(), 1u);
    EXPECT_EQ(shows.back().count, "2/20");
    // Ten minutes pass in the background, with no frame at all; the next frame shows them.
    now += 600;
    // 1834 seconds are now three points and the same 34 seconds, so only the count changes.
    loop.step();
    EXPECT_EQ(display->shown(), (game::EnergyText{"3/20", "09:26"}));
    // Frames that advance the frame clock alone move nothing: only the clock counts.
    loop.run(120);
    EXPECT_EQ(display->shown(), (game::EnergyText{"3/20", "09:26"}));
    EXPECT_EQ(shows.size(), 2u);  // an unchanged text is not shown again
}

TEST_F(EnergyDisplayTest, ReadsTheRecordEveryFrameSoSpendingAndRaisingShowAtOnce) {
    game::record().setTime(kNow - 12000);
    auto display = start();
    EXPECT_EQ(display->shown(), (game::EnergyText{"20/20", std::nullopt}));
    // Exactly 18 intervals leave a whole one to wait, hence 10:00.
    game::record().setTime(kNow - 18 * 600);  // two points spent from full
    loop.step();
    EXPECT_EQ(display->shown(), (game::EnergyText{"18/20", "10:00"}));
    // A higher maximum leaves the anchor alone, so the 18 points held stay 18.
    game::record().addlife(5);
    loop.step();
    EXPECT_EQ(display->shown(), (game::EnergyText{"18/25", "10:00"}));
}

TEST_F(EnergyDisplayTest, StopsWithItsAgent) {
    game::record().setTime(kNow - 1234);
    start();
    agent->remove();
    // A running display would now have a new text to show, so the single entry proves that it
    // stopped.
    now += 600;
    loop.run(3);
    EXPECT_EQ(shows.size(), 1u);
}

}  // namespace
