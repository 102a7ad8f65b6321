// The whole preload on the built pack, one frame at a time: the worst frame and the total.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "game/services/rescache.h"
#include "host/console.h"
#include "host/display.h"
#include "host/files.h"
#include "velm/gameui3/gameui3.h"

namespace {

// Resets the resource cache and runs its load on a manually stepped loop, so that each step can be
// timed alone. The load reports through a callback, which ends the frame loop. The worst frame is
// the maximum over all iterations, while the total and the frame count are overwritten and so
// describe the last one.
void BM_Preload(benchmark::State& state) {
    namespace fs = std::filesystem;
    host::setFileRoots({fs::path(VELM_BINARY_DIR) / "src/game/app/res", fs::temp_directory_path()});
    host::display().setViewSize(540, 960);
    game::Rescache::Hooks hooks;
    hooks.loadCCBFile = [](const std::string& uri) { velm::gameui3::loadCCBFile(uri); };
    game::rescache().setHooks(hooks);
    double worst = 0, total = 0;
    int frames = 0;
    for (auto _ : state) {
        host::ManualLoop loop;
        host::ConsoleCapture quiet;
        game::rescache().reset();
        bool done = false;
        auto agent = loop.root()->createChild();
        // A call without a value means the load has finished; the flag then stays set whatever is
        // reported later.
        game::rescache().startLoad([&](std::optional<double> p) { done = done || !p; }, agent);
        auto start = std::chrono::steady_clock::now();
        frames = 0;
        // The limit, about 16.7 seconds of loop time, ends the run if the finishing call does not
        // come.
        while (!done && frames < 1000) {
            auto t0 = std::chrono::steady_clock::now();
            loop.step(1.0 / 60);
            double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            worst = std::max(worst, ms);
            ++frames;
        }
        total = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["worst_frame_ms"] = worst;
    state.counters["total_ms"] = total;
    state.counters["frames"] = frames;
}
BENCHMARK(BM_Preload)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
