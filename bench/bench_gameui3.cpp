// Layout toolkit: converting a genuine layout document and the pack's two largest, and building
// their widget trees from the cached records.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench_support.h"
#include "host/agent.h"
#include "host/console.h"
#include "host/display.h"
#include "host/files.h"
#include "velm/gameui3/gameui3.h"
#include "velm/ui/touch.h"

namespace {

namespace fs = std::filesystem;

struct Root {
    fs::path dir = fs::temp_directory_path() / "bench_gameui3";
    Root() {
        // Clears what an interrupted run left behind: copy_file without options throws when the
        // destination exists.
        fs::remove_all(dir);
        fs::create_directories(dir / "ani");
        fs::path project = fs::path(VELM_THIRDPARTY_DIR) / "ccb/v4_example_project";
        // Copies, in folders made anew: the resource root refuses links that lead out of it.
        for (const auto& e : fs::recursive_directory_iterator(project)) {
            fs::path dest = dir / "ani" / fs::relative(e.path(), project);
            if (e.is_directory())
                fs::create_directories(dest);
            else
                fs::copy_file(e.path(), dest);
        }
        // System fonts that the documents name by family; a shipped TrueType file stands in.
        for (const char* family : {"Helvetica", "Helvetica-Bold", "MarkerFelt-Wide", "MarkerFelt-Thin"})
            fs::copy_file(project / "comic andy.ttf", dir / "ani" / family);
        host::setFileRoots({dir, dir / "data"});
        host::display().setViewSize(720, 1280);
    }
    ~Root() { fs::remove_all(dir); }
};

void BM_ConvertTestMenus(benchmark::State& state) {
    // Has to come before Root, whose constructor reads the third-party project and would throw
    // without it.
    if (benchsupport::skipWithoutThirdparty(state)) return;
    Root root;
    host::ConsoleCapture quiet;
    for (auto _ : state)
        benchmark::DoNotOptimize(velm::gameui3::convertCCBToVelmUI("res://ani/Tests/TestMenus.ccb"));
}
BENCHMARK(BM_ConvertTestMenus)->Unit(benchmark::kMicrosecond);

void BM_BuildTestMenusFromCache(benchmark::State& state) {
    if (benchsupport::skipWithoutThirdparty(state)) return;
    Root root;
    host::ConsoleCapture quiet;
    host::ManualLoop loop;
    auto agent = loop.root()->createChild();
    // Both documents are loaded ahead of the timed loop, which keeps their conversion out of the
    // build time.
    velm::gameui3::loadCCBFile("res://ani/Tests/TestMenus.ccb");
    velm::gameui3::loadCCBFile("res://ani/Tests/TestHeader.ccb");
    for (auto _ : state) {
        auto r = velm::gameui3::newCCB(agent, {}, "res://ani/Tests/TestMenus.ccb");
        r.ccb->remove();
    }
    // The gesture object is shared and outlives this function, so it is reset while the loop and
    // agent still exist.
    velm::ui::gesture().reset();
}
BENCHMARK(BM_BuildTestMenusFromCache)->Unit(benchmark::kMicrosecond);

/// The built resource pack as "res://".
struct Pack {
    fs::path data = fs::temp_directory_path() / "bench_gameui3_data";
    Pack() {
        fs::remove_all(data);
        fs::create_directories(data);
        host::setFileRoots({VELM_PACK_DIR, data});
        host::display().setViewSize(720, 1280);
    }
    ~Pack() { fs::remove_all(data); }
};

void BM_ConvertPack(benchmark::State& state, const char* uri) {
    Pack pack;
    host::ConsoleCapture quiet;
    for (auto _ : state) benchmark::DoNotOptimize(velm::gameui3::convertCCBToVelmUI(uri));
}
BENCHMARK_CAPTURE(BM_ConvertPack, map_test, "res://ani/ccb/test.ccb")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ConvertPack, mode_skillinfo, "res://ani/ccb/mode_skillinfo.ccb")
    ->Unit(benchmark::kMicrosecond);

void BM_BuildPackFromCache(benchmark::State& state, const char* uri) {
    Pack pack;
    host::ConsoleCapture quiet;
    host::ManualLoop loop;
    auto agent = loop.root()->createChild();
    // Runs once before timing; the loop below then builds from the loaded record.
    velm::gameui3::loadCCBFile(uri);
    for (auto _ : state) {
        auto r = velm::gameui3::newCCB(agent, {}, uri);
        r.ccb->remove();
    }
    velm::ui::gesture().reset();
}
BENCHMARK_CAPTURE(BM_BuildPackFromCache, map_test, "res://ani/ccb/test.ccb")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BuildPackFromCache, mode_skillinfo, "res://ani/ccb/mode_skillinfo.ccb")
    ->Unit(benchmark::kMicrosecond);

}  // namespace
