// The frame loop's error boundary.
#include "host/guard.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "host/console.h"

namespace host {
namespace {

// Checks that an exception thrown inside a guarded call is reported and turned into a false result
// instead of leaving the call, and that the next call runs normally. Reports go to the console
// unless a replacement reporter is set.
TEST(GuardTest, ReportsErrorsAndGoesOn) {
    ConsoleCapture console;
    int ran = 0;
    EXPECT_FALSE(runGuarded("frame", [&] {
        ++ran;
        throw std::runtime_error("bad thing");
    }));
    EXPECT_TRUE(runGuarded("frame", [&] { ++ran; }));
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(console.text(), "Error in frame: bad thing\n");
}

TEST(GuardTest, ReporterCanBeReplacedAndRestored) {
    std::string seen;
    setErrorReporter([&](std::string_view what, std::string_view message) {
        seen = std::string(what) + "|" + std::string(message);
    });
    runGuarded("drawing", [] { throw std::logic_error("oops"); });
    EXPECT_EQ(seen, "drawing|oops");
    // An empty function brings the console reporter back. It must happen before the test ends,
    // since the replacement writes to the local string through a reference.
    setErrorReporter({});
    ConsoleCapture console;
    runGuarded("frame", [] { throw std::runtime_error("x"); });
    EXPECT_TRUE(console.contains("Error in frame: x"));
}

}  // namespace
}  // namespace host
