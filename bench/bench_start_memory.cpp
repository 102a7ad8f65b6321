// Memory after the game's start: the headless start of 600 frames on the fixed step (logos,
// loading and the preload, the first intro pages), run in this process as `velmgame --headless
// --frames 600 --fixed-step` runs it, on a fresh data folder. After every frame it takes the
// resource monitor's figure ("Memory total": its "code" reading, the heap in use without the
// decoded pixels it counts as textures, plus the textures in use) and reports it at the
// monitor's first report (5 s), at its peak and after the last frame, in KBytes as the monitor
// prints it; beside it the whole heap in use (mallinfo2, the GL driver's allocations included)
// and the resident set, at 5 s.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "game/app/game_run.h"
#include "host/console.h"
#include "host/resources.h"
#include "velm/runtime/context.h"
#include "velm/runtime/memory.h"

namespace {

namespace fs = std::filesystem;

constexpr long kFrames = 600;
constexpr long kReportFrame = 300;  // the frame at which the clock passes 5 s: the monitor's first report

struct Figure {
    double codeKb = 0, texturesKb = 0, heapKb = 0;
    double total() const { return codeKb + texturesKb; }
};

Figure measure() {
    Figure f;
    f.heapKb = double(host::memoryInUse()) / 1024;
    if (const auto& monitor = velm::context().monitor) {
        f.codeKb = double(monitor->scriptMemory()) / 1024;
        f.texturesKb = double(monitor->total()) / 1024;
    }
    return f;
}

/// The resident set now, in KBytes.
double residentKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6));
    return 0;
}

void BM_StartMemory(benchmark::State& state) {
    const fs::path data = fs::temp_directory_path() / ("velm-start-memory-" + std::to_string(getpid()));
    fs::remove_all(data);
    fs::create_directories(data);
    setenv("VELM_RES", (fs::path(VELM_BINARY_DIR) / "src/game/app/res").c_str(), 1);
    setenv("VELM_DATA", data.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    host::HostOptions options;
    options.headless = true;
    options.frames = kFrames;
    options.fixedStep = true;
    options.seed = 1;
    Figure atReport, peak, end;
    double rssKb = 0;
    long frames = 0;
    for (auto _ : state) {
        host::ConsoleSink previous = host::setConsoleSink([](std::string_view) {});
        std::string error;
        auto run =
            game::GameRun::open(options, fs::path(VELM_BINARY_DIR) / "src/game/app", std::nullopt, &error);
        const bool opened = run != nullptr;
        while (opened && run->frames() < kFrames && run->frame()) {
            Figure now = measure();
            if (now.total() > peak.total()) peak = now;
            if (run->frames() == kReportFrame + 1) atReport = now, rssKb = residentKb();
            end = now;
            frames = run->frames();
        }
        run.reset();
        host::setConsoleSink(std::move(previous));
        if (!opened)
            state.SkipWithError(("the game did not start: " + error).c_str());
        else if (frames != kFrames)
            state.SkipWithError("the game did not run its 600 frames");
    }
    fs::remove_all(data);
    state.counters["total_5s_KB"] = atReport.total();
    state.counters["code_5s_KB"] = atReport.codeKb;
    state.counters["heap_5s_KB"] = atReport.heapKb;
    state.counters["rss_5s_KB"] = rssKb;
    state.counters["textures_5s_KB"] = atReport.texturesKb;
    state.counters["peak_KB"] = peak.total();
    state.counters["end_KB"] = end.total();
}
BENCHMARK(BM_StartMemory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
