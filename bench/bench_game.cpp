// The whole game on the fixed step: a driven run's CPU time per frame (median and worst) and its
// peak memory, the time from the start to the first frame drawn, and the building of every
// screen's layout document of the pack.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "driver.h"
#include "flows.h"
#include "host/console.h"
#include "host/display.h"
#include "host/files.h"
#include "velm/gameui3/gameui3.h"
#include "velm/ui/touch.h"

namespace {

namespace fs = std::filesystem;

/// The resident set's peak since the last reset, in megabytes; the reset makes the next reading
/// about what runs after it.
double peakResidentMb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024;
    return 0;
}
void resetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

e2e::Driver::Start benchStart(benchmark::State& state, const std::string& name) {
    e2e::Driver::Start s;
    s.data = e2e::artifactDir(name) / "data";
    s.fail = [&state](const std::string& what) { state.SkipWithError(what.c_str()); };
    s.drawEveryFrame = true;  // a frame's cost is the game's and the drawing's
    return s;
}

/// The driven run from a first start, every frame timed in the process's CPU time (the software
/// renderer's threads included).
void BM_WholeRun(benchmark::State& state) {
    host::ConsoleCapture quiet;
    for (auto _ : state) {
        resetPeakResident();
        std::vector<double> frames;
        e2e::Driver d(benchStart(state, "bench_whole_run"));
        if (!d.started()) return;
        d.setFrameTimer([&frames](double cpu) { frames.push_back(cpu); });
        if (!e2e::playThrough(d)) return;
        std::sort(frames.begin(), frames.end());
        state.counters["frames"] = double(frames.size());
        state.counters["cpu_median_ms"] = frames[frames.size() / 2] * 1e3;
        state.counters["cpu_worst_ms"] = frames.back() * 1e3;
        state.counters["peak_rss_mb"] = peakResidentMb();
    }
}
BENCHMARK(BM_WholeRun)->Iterations(1)->Unit(benchmark::kSecond);

/// From the start (window, contexts, the game's steps) to the end of the first frame.
void BM_StartToFirstFrame(benchmark::State& state) {
    host::ConsoleCapture quiet;
    for (auto _ : state) {
        auto begin = std::chrono::steady_clock::now();
        e2e::Driver d(benchStart(state, "bench_first_frame"));
        if (!d.started()) return;
        d.frames(1);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    }
}
BENCHMARK(BM_StartToFirstFrame)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

/// Every layout document of the pack: read and converted (`convert_us`), then built from the
/// converted record into a widget tree and taken down again (the time per iteration).
void BM_BuildLayout(benchmark::State& state, const std::string& uri) {
    fs::path data = e2e::artifactDir("bench_layouts");
    host::FileRoots old = host::fileRoots();
    host::setFileRoots({e2e::gameBinary().parent_path() / "res", data});
    host::display().setViewSize(720, 1280);
    host::ConsoleCapture quiet;
    host::ManualLoop loop;
    auto agent = loop.root()->createChild();
    auto begin = std::chrono::steady_clock::now();
    velm::gameui3::loadCCBFile(uri);
    state.counters["convert_us"] =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count();
    for (auto _ : state) {
        auto r = velm::gameui3::newCCB(agent, {}, uri);
        r.ccb->remove();
    }
    velm::ui::gesture().reset();
    host::setFileRoots(old);
}

/// One benchmark per document the layout list names.
int registerLayouts() {
    std::ifstream list(fs::path(VELM_SOURCE_DIR) / "res-src/layouts/layouts.txt");
    int n = 0;
    for (std::string line; std::getline(list, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::string uri = "res://" + line.substr(0, line.size() - 5) + ".ccb";  // NAME.json -> NAME.ccb
        std::size_t slash = line.rfind('/') + 1;
        std::string name = "BM_BuildLayout/" + line.substr(slash, line.size() - 5 - slash);
        benchmark::RegisterBenchmark(name.c_str(), BM_BuildLayout, uri)->Unit(benchmark::kMicrosecond);
        ++n;
    }
    return n;
}
const int kLayouts = registerLayouts();

}  // namespace
