// The frame pacer's schedule, on the manual clock: 60 frames a second whatever the display does.
#include "host/frame_pacer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "host/clock.h"

namespace {

// Runs a real-time loop for `seconds` on the manual clock: each frame waits what the pacer says,
// then takes `work` seconds, then its swap returns at the display's next refresh (every
// `refresh` seconds; 0: the swap returns at once). Gives the frames' start times.
std::vector<double> run(double seconds, double work, double refresh) {
    host::ManualClock clock;
    host::FramePacer pacer;
    std::vector<double> starts;
    while (clock.now() < seconds) {
        clock.advance(pacer.delay(clock.now()));
        if (clock.now() >= seconds) break;
        pacer.start(clock.now());
        starts.push_back(clock.now());
        clock.advance(work);
        if (refresh > 0) {
            double vblanks = std::floor(clock.now() / refresh + 1e-9) + 1;
            clock.set(vblanks * refresh);
        }
    }
    return starts;
}

TEST(FramePacer, AnyFastDisplayStillGivesSixtyFramesASecond) {
    struct Case {
        const char* display;
        double work, refresh;
    };
    const Case cases[] = {
        {"no vsync at all (a virtual display)", 0.0005, 0},
        {"no vsync, no work", 0, 0},
        {"vsync at 144 Hz", 0.002, 1.0 / 144},
        {"vsync at 240 Hz", 0.001, 1.0 / 240},
        {"vsync at 75 Hz", 0.003, 1.0 / 75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display);
        std::vector<double> starts = run(1.0, c.work, c.refresh);
        EXPECT_EQ(starts.size(), 60u);
        for (std::size_t i = 1; i < starts.size(); ++i)
            ASSERT_GE(starts[i] - starts[i - 1], host::FramePacer::kInterval * 0.5) << "frame " << i;
        // Over ten seconds the rate holds: no drift from the schedule.
        EXPECT_NEAR(double(run(10.0, c.work, c.refresh).size()), 600, 1);
    }
}

TEST(FramePacer, SixtyHertzVsyncIsNeverDelayed) {
    host::ManualClock clock;
    host::FramePacer pacer;
    double waited = 0;
    for (int frame = 0; frame < 600; ++frame) {
        double d = pacer.delay(clock.now());
        waited += d;
        clock.advance(d);
        pacer.start(clock.now());
        clock.advance(1.0 / 60);  // the swap returns at the next refresh
    }
    EXPECT_LT(waited, 1e-9);
}

TEST(FramePacer, SlowFramesRunUnpacedAndAHitchIsNotCaughtUpInABurst) {
    host::ManualClock clock;
    host::FramePacer pacer;
    for (int frame = 0; frame < 20; ++frame) {  // 40 frames a second: the loop never waits
        EXPECT_EQ(pacer.delay(clock.now()), 0) << frame;
        pacer.start(clock.now());
        clock.advance(0.025);
    }
    clock.advance(0.5);  // a hitch
    std::vector<double> starts;
    for (int frame = 0; frame < 10; ++frame) {
        clock.advance(pacer.delay(clock.now()));
        pacer.start(clock.now());
        starts.push_back(clock.now());
        clock.advance(0.001);
    }
    for (std::size_t i = 1; i < starts.size(); ++i)
        EXPECT_NEAR(starts[i] - starts[i - 1], host::FramePacer::kInterval, 1e-9) << i;
}

TEST(HeldClock, TheTimeHeldIsLeftOutAndTheFirstStepAfterIsOneFrame) {
    host::ManualClock host;
    host::HeldClock game(host);
    host.advance(2);
    EXPECT_DOUBLE_EQ(game.now(), 2);
    game.hold();
    host.advance(100);  // a hundred seconds out of view
    EXPECT_DOUBLE_EQ(game.now(), 2);
    game.hold();  // holding again changes nothing
    host.advance(1);
    EXPECT_DOUBLE_EQ(game.now(), 2);
    game.release();
    EXPECT_DOUBLE_EQ(game.now(), 2);
    host.advance(1.0 / 60);
    EXPECT_DOUBLE_EQ(game.now(), 2 + 1.0 / 60);
    game.release();  // not held: no change
    EXPECT_DOUBLE_EQ(game.now(), 2 + 1.0 / 60);
    // A second span is left out as well.
    game.hold();
    host.advance(5);
    game.release();
    host.advance(0.5);
    EXPECT_DOUBLE_EQ(game.now(), 2.5 + 1.0 / 60);
    EXPECT_FALSE(game.held());
}

TEST(FramePacer, VsyncIsKeptOnlyWhereTheDisplayRunsAtSixtyHertz) {
    const std::pair<int, bool> cases[] = {{0, false}, {30, false}, {59, true},   {60, true},
                                          {61, true}, {75, false}, {120, false}, {144, false}};
    for (auto [hz, keep] : cases) EXPECT_EQ(host::vsyncMatches(hz), keep) << hz;
}

}  // namespace
