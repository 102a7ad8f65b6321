// Development aids: the fixed-step agent and the error log.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "host/console.h"
#include "host/files.h"
#include "velm/runtime/log.h"
#include "velm/runtime/stable_agent.h"

namespace {

TEST(StableAgent, TicksWholeStepsOfTheParentClock) {
    host::ManualLoop loop;
    auto parent = loop.root()->createChild();
    auto stable = velm::StableAgent::create(parent, 0.016);
    std::vector<double> ticks;
    stable->enterFrame.add([&](double t, double) { ticks.push_back(t); });
    loop.step(0.05);
    ASSERT_EQ(ticks.size(), 3u);
    EXPECT_NEAR(ticks[2], 0.048, 1e-12);
    loop.step(0.01);  // parent at 0.06: 0.048 + 0.016 is not below it
    EXPECT_EQ(ticks.size(), 3u);
    int destroyed = 0;
    stable->destroy.add([&] { ++destroyed; });
    parent->remove();
    loop.step(1);
    EXPECT_EQ(ticks.size(), 3u);
    EXPECT_EQ(destroyed, 1);
}

TEST(StableAgent, ChildAgentsRunAtTheFixedStep) {
    host::ManualLoop loop;
    auto stable = velm::StableAgent::create(nullptr, 0.25);
    auto agent = stable->newAgent();
    std::vector<double> steps;
    agent->onFrame.add([&](double, double step) { steps.push_back(step); });
    loop.step(0.6);
    EXPECT_EQ(steps, (std::vector<double>{0.25, 0.25}));
    EXPECT_EQ(host::rootAgent(), loop.root());
}

TEST(ErrorLog, AppendsAndReportsRepeatedPlacesOnce) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("velm_log_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    auto old = host::fileRoots();
    host::setFileRoots({dir, dir});
    {
        velm::Log log;
        host::ConsoleCapture cap;
        log.error("bad thing", "frame loop: bad thing");
        log.error("bad thing", "frame loop: bad thing");
        EXPECT_TRUE(cap.contains("LOAD"));
        EXPECT_TRUE(cap.contains("ERROR ID:1"));
        EXPECT_TRUE(cap.contains("ERROR,find the same error,ID:1"));
    }
    std::string text = host::readBytes(velm::Log::uri).value_or("");
    EXPECT_NE(text.find("---------start:"), std::string::npos);
    EXPECT_NE(text.find("    ERROR:  bad thing"), std::string::npos);
    EXPECT_EQ(text.find("frame loop: bad thing"), text.rfind("frame loop: bad thing"));
    host::setFileRoots(old);
    fs::remove_all(dir);
}

}  // namespace
