// Reading and baking each armature of the built pack (the preloader bakes one per frame).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "host/files.h"
#include "velm/gfx/armature/csa_bake.h"

namespace {

namespace fs = std::filesystem;

void BM_BakePackArmature(benchmark::State& state, std::string uri) {
    host::setFileRoots({fs::path(VELM_BINARY_DIR) / "src/game/app/res", fs::temp_directory_path()});
    velm::csa::BakeOptions options;
    options.viewHeight = 960;
    for (auto _ : state) benchmark::DoNotOptimize(velm::csa::load(uri, options));
}

/// One benchmark per armature file of the pack, registered before the run.
int registerAll() {
    fs::path root = fs::path(VELM_BINARY_DIR) / "src/game/app/res";
    if (!fs::exists(root)) return 0;
    std::vector<std::string> uris;
    for (auto& e : fs::recursive_directory_iterator(root))
        if (e.path().extension() == ".csb")
            uris.push_back("res://" + fs::relative(e.path(), root).generic_string());
    std::sort(uris.begin(), uris.end());
    for (auto& uri : uris)
        benchmark::RegisterBenchmark(("BM_Bake/" + uri.substr(6)).c_str(), BM_BakePackArmature, uri)
            ->Unit(benchmark::kMillisecond);
    return 0;
}
const int registered = registerAll();

}  // namespace
