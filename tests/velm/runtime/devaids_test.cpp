// Development aids: the fixed-step agent and the error log.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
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
    // One parent frame of 0.05 holds three whole steps, ticking at 0.016, 0.032 and 0.048. The
    // remaining 0.002 is carried over to later frames. ASSERT guards the access to ticks[2].
    loop.step(0.05);
    ASSERT_EQ(ticks.size(), 3u);
    EXPECT_NEAR(ticks[2], 0.048, 1e-12);
    loop.step(0.01);  // parent at 0.06: 0.048 + 0.016 is not below it
    EXPECT_EQ(ticks.size(), 3u);
    int destroyed = 0;
    stable->destroy.add([&] { ++destroyed; });
    // Removing the parent ends the stable agent and signals destroy once. The long step afterwards
    // would yield many ticks if it were still running.
    parent->remove();
    loop.step(1);
    EXPECT_EQ(ticks.size(), 3u);
    EXPECT_EQ(destroyed, 1);
}

TEST(StableAgent, ChildAgentsRunAtTheFixedStep) {
    host::ManualLoop loop;
    // Without a parent the agent follows the loop's root. Its children see steps of 0.25 and not
    // the frame's 0.6, so one frame calls them twice and leaves 0.1 over.
    auto stable = velm::StableAgent::create(nullptr, 0.25);
    auto agent = stable->newAgent();
    std::vector<double> steps;
    agent->onFrame.add([&](double, double step) { steps.push_back(step); });
    loop.step(0.6);
    EXPECT_EQ(steps, (std::vector<double>{0.25, 0.25}));
    // Running the children must leave the global root agent as it was.
    EXPECT_EQ(host::rootAgent(), loop.root());
}

/// A fresh folder under the temporary directory as both file roots (the data root one level down
/// when asked), put back and removed at the end.
struct LogFolder {
    // The process id in the folder name keeps test processes running side by side apart, and
    // remove_all clears what an earlier run may have left.
    explicit LogFolder(const std::string& name, bool dataBelow = false)
        : dir(std::filesystem::temp_directory_path() / (name + std::to_string(::getpid()))) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dataBelow ? dir / "data" : dir);
        host::setFileRoots({dir, dataBelow ? dir / "data" : dir});
    }
    // The roots go back before the folder is deleted, so the global roots do not point at a
    // missing folder.
    ~LogFolder() {
        host::setFileRoots(old);
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
    // Initialised before the constructor's body runs, so it holds the roots from before
    // setFileRoots replaced them.
    host::FileRoots old = host::fileRoots();
};

TEST(ErrorLog, AppendsAndReportsRepeatedPlacesOnce) {
    LogFolder folder("velm_log_");
    {
        // The inner block ends the log before the file is read back and before the folder is
        // removed.
        velm::Log log;
        host::ConsoleCapture cap;
        log.error("bad thing", "frame loop: bad thing");
        // The second argument identifies the place. The first report gets ID 1 and goes to the
        // file with its trace; the repeat only prints a console notice pointing to that ID.
        log.error("bad thing", "frame loop: bad thing");
        EXPECT_TRUE(cap.contains("LOAD"));
        EXPECT_TRUE(cap.contains("ERROR ID:1"));
        EXPECT_TRUE(cap.contains("ERROR,find the same error,ID:1"));
    }
    std::string text = host::readBytes(velm::Log::uri).value_or("");
    EXPECT_NE(text.find("---------start:"), std::string::npos);
    EXPECT_NE(text.find("    ERROR:  bad thing"), std::string::npos);
    // The first and the last match are at the same position, so the trace was not written twice.
    EXPECT_EQ(text.find("frame loop: bad thing"), text.rfind("frame loop: bad thing"));
}

TEST(ErrorLog, ClearEmptiesTheFileAndTheNextWriteStartsItAgain) {
    LogFolder folder("velm_logclear_");
    {
        velm::Log log;
        host::ConsoleCapture cap;
        log.error("old thing", "frame loop: old thing");
        // Makes sure there is something to clear, as the check after clear() would otherwise prove
        // nothing.
        ASSERT_NE(host::readBytes(velm::Log::uri).value_or(""), "");
        log.clear();
        // The file still exists and is empty; a missing file would read as nullopt and fail this
        // comparison.
        EXPECT_EQ(host::readBytes(velm::Log::uri), "");
        log.write("new thing");
        std::string text = host::readBytes(velm::Log::uri).value_or("");
        EXPECT_EQ(text.find("old thing"), std::string::npos) << text;
        EXPECT_NE(text.find("    new thing"), std::string::npos) << text;
        // The start header is written when a Log loads, not when its file is empty, so after
        // clear() the same object goes on without one.
        EXPECT_EQ(text.find("---------start:"), std::string::npos) << "the log was loaded already";
    }
}

TEST(ErrorLog, NeverAppendsOrClearsThroughALinkInTheDataFolder) {
    // Puts the data root one level down, so the file named "outside" lies beyond it and can be
    // reached only through the link.
    LogFolder folder("velm_loglink_", true);
    const auto& dir = folder.dir;
    // The temporary stream closes at the end of the statement, so "keep" is on disk before the log
    // runs.
    std::ofstream(dir / "outside") << "keep";
    std::filesystem::create_symlink(dir / "outside", dir / "data/velmlog.log");
    {
        velm::Log log;
        host::ConsoleCapture cap;
        log.error("bad thing", "frame loop: bad thing");
        log.clear();  // empties the name, never what a link there names
    }
    // Reads the target by its real path, past the file roots. Both an append and a truncation
    // through the link would change this text.
    std::ifstream in(dir / "outside");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep");
}

}  // namespace

#include "velm/runtime/director.h"
#include "velm/runtime/input_key_ex.h"
#include "velm/runtime/memory.h"
#include "velm/runtime/resource_filter.h"

namespace {

TEST(ResourceMonitor, LinesTotalsAndReportTimes) {
    // Bytes are shown as whole megabytes and the remaining kilobytes, padded to three places: 1536
    // KB is 1 and 512, 2048 KB is 2 and 0.
    EXPECT_EQ(velm::ResourceMonitor::memoryLine("code", 1536 * 1024), "\tcode\t1, 512");
    EXPECT_EQ(velm::ResourceMonitor::memoryLine("code", 2048 * 1024), "\tcode\t2,   0");
    // The loop comes before the monitor, whose periodic report is driven by its frames.
    host::ManualLoop loop;
    velm::ResourceMonitor mon;
    mon.setMemorySource([] { return std::size_t{1024}; });
    host::ConsoleCapture cap;
    host::resourceLoaded().dispatch({"res://a.png", "texture", 2048});
    host::resourceLoaded().dispatch({"res://b.png", "texture", 0});
    // The total adds up sizes in bytes, while the printed line shows kilobytes. A resource of size
    // 0 changes nothing, and a release subtracts the size given in its own notice.
    EXPECT_EQ(mon.total(), 2048u);
    EXPECT_TRUE(cap.contains(
        "texture\tres://a.png                                       \t+++loaded,\tsize(kb):\t2"));
    host::resourceReleased().dispatch({"res://a.png", "texture", 2048});
    EXPECT_EQ(mon.total(), 0u);
    EXPECT_TRUE(cap.contains("-released,"));
    cap.clear();
    // Four seconds bring no report; the next step takes the clock to 5.5 and past the interval.
    // The 1024 bytes from the memory source print as 1 KB.
    loop.run(4, 1.0);
    EXPECT_FALSE(cap.contains("Memory total"));
    loop.step(1.5);
    EXPECT_TRUE(cap.contains("Memory total: \t1\tKBytes."));
}

TEST(ResourceFilter, ScaleSuffixAndLocaleCandidates) {
    // The filters are shared by the whole process, so the test removes each one before the next
    // check and at its end.
    velm::resourceFilter::setContentScaleSource([] { return 2.0; });
    velm::resourceFilter::setContentScaleSuffixFilter({{"_hd", 2}});
    using C = velm::resourceFilter::Candidate;
    // Candidates are listed by preference: the suffixed name with its scale of 2 first, then the
    // plain name at 1 as the fallback.
    EXPECT_EQ(velm::resourceFilter::filter("res://a/b.png"),
              (std::vector<C>{{"res://a/b_hd.png", 2}, {"res://a/b.png", 1}}));
    velm::resourceFilter::removeScaleFilter();
    // The language has to be set before the filter is installed. From zh_CN.UTF-8 only "zh" is
    // used, as a folder placed just before the file name.
    setenv("LANG", "zh_CN.UTF-8", 1);
    velm::resourceFilter::setLocaleSubdirFilter();
    EXPECT_EQ(velm::resourceFilter::filter("res://a/b.png"),
              (std::vector<C>{{"res://a/zh/b.png", 1}, {"res://a/b.png", 1}}));
    velm::resourceFilter::removeLocaleFilter();
    EXPECT_EQ(velm::resourceFilter::filter("res://a/b.png"), (std::vector<C>{{"res://a/b.png", 1}}));
}

TEST(DebugKeys, PauseAndTimeRate) {
    host::ManualLoop loop;
    velm::director().reset();
    velm::inputKeyEx::reset();
    // The keys act on the current scene's agent. None is loaded after the reset, so a key press
    // raises.
    EXPECT_THROW(velm::inputKeyEx::onKey("down", "space"), velm::Error);
    velm::scenes().add(
        "t.keys", [](const std::shared_ptr<host::Agent>&, const velm::Values&) { return velm::Value(); });
    velm::director().load("t.keys");
    // Fetched after load(), since the agent belongs to the scene that is running.
    auto agent = velm::director().currentRuntimeAgent();
    host::ConsoleCapture cap;
    velm::inputKeyEx::onKey("down", "space");
    EXPECT_TRUE(agent->isPaused());
    velm::inputKeyEx::onKey("down", "space");
    EXPECT_FALSE(agent->isPaused());
    velm::inputKeyEx::onKey("down", "0");
    velm::inputKeyEx::onKey("down", "-");
    velm::inputKeyEx::onKey("down", "-");
    // "0" puts the rate back to 1 and each "-" multiplies it by 0.8: 1 * 0.8 * 0.8 = 0.64. A digit
    // such as "3" sets the rate directly, whatever it was before.
    EXPECT_NEAR(agent->timeRate(), 0.64, 1e-12);
    velm::inputKeyEx::onKey("down", "3");
    EXPECT_EQ(agent->timeRate(), 3);
    EXPECT_TRUE(cap.contains("rtAgent:已暂停"));
    EXPECT_TRUE(cap.contains("设置时间倍率:0.64"));
    // Key state and director are shared, so both are reset to keep the scene and the rate out of
    // other tests.
    velm::inputKeyEx::reset();
    velm::director().reset();
}

}  // namespace
