// The level play screens: every level file of the pack read and converted into level data, a
// burst of HUD redraws in one frame, and the frames of a long chain over nested bombs played on
// the real renderer offscreen.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "driver.h"
#include "flows.h"
#include "game/core/board.h"
#include "game/core/game.h"
#include "game/core/rules/geometry.h"
#include "game/core/rules/level_data.h"
#include "game/screens/play/ingame.h"
#include "game/services/record/record.h"
#include "host/clock.h"
#include "host/console.h"
#include "velm/runtime/director.h"

namespace {

namespace fs = std::filesystem;
using game::core::cellIndex;

constexpr int kLevels = 60;

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The 60 level files as the pack holds them, decoded, converted and checked by the core's
/// reader (the reading from disk is left out): the time per file (`per_file`).
void BM_ReadLevelFiles(benchmark::State& state) {
    const fs::path dir = e2e::gameBinary().parent_path() / "res/data/levels";
    std::vector<std::pair<std::string, std::string>> files;
    for (int n = 1; n <= kLevels; ++n) {
        std::string text = readText(dir / ("level_" + std::to_string(n) + ".json"));
        if (text.empty()) {
            state.SkipWithError(("no level file " + std::to_string(n) + " in " + dir.string()).c_str());
            return;
        }
        files.emplace_back(game::core::levelUri(n), std::move(text));
    }
    // Each file's time summed over the iterations: the slowest file's mean.
    std::vector<double> total(files.size());
    for (auto _ : state)
        for (std::size_t i = 0; i < files.size(); ++i) {
            auto begin = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(game::core::readLevelJson(files[i].second, files[i].first));
            total[i] +=
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count();
        }
    state.counters["per_file"] = benchmark::Counter(
        double(state.iterations()) * kLevels, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["slowest_file_us"] =
        *std::max_element(total.begin(), total.end()) / double(state.iterations());
}
BENCHMARK(BM_ReadLevelFiles)->Unit(benchmark::kMillisecond);

// A level of level 20's thresholds whose rows 3 to 5 are colour 1 with two ring bombs side by
// side in row 4 (each inside the other's blast); new pieces never have colour 1.
constexpr const char* kChainLevel = R"(step 30 candy 0 1 1 1 1 mission candy2 500
wave 1 100000 10001 100 1 1
board
.  .  .  .  .  .  .  .  .  .  .
-1 -1 r  r  r  r  r  r  r  -1 -1
-1 -1 1  1  1  1  1  1  1  -1 -1
-1 -1 1  1  21 21 1  1  1  -1 -1
-1 -1 1  1  1  1  1  1  1  -1 -1
-1 -1 r  r  r  r  r  r  r  -1 -1
-1 -1 r  r  r  r  r  r  r  -1 -1
-1 -1 r  r  r  r  r  r  r  -1 -1
-1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1
-1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1
)";
constexpr int kChainLevelNumber = 20;  // no tutorial runs on it

/// The game on the fixed step offscreen, on the in-level scene of the chain level, waiting for
/// the first chain.
struct ChainLevel {
    explicit ChainLevel(benchmark::State& state, const std::string& name) : driver(start(state, name)) {
        if (!driver.started()) return;
        // Through the first start to the map, whose tutorial leads into level 1 (the level
        // tutorials are taken as done), and from there to the chain level.
        if (!e2e::startToTheMap(driver)) return;
        for (int guide : {3, 4, 5, 6, 8, 12, 17, 26, 32, 35, 36}) game::record().setGuideCompleted(guide);
        driver.tapGuide("level1", "bt_layer");
        if (!driver.until([this] { return boardOpen(); }, 900, "level 1's board to open")) return;
        velm::scenes().add("bench.chain_level",
                           [](const std::shared_ptr<host::Agent>& agent, const velm::Values&) {
                               auto setup = game::Ingame::levelSetup({kChainLevelNumber, {}});
                               setup.gameData = std::make_shared<const game::core::GameData>(
                                   game::core::readLevelText(kChainLevel, "the chain level"));
                               game::Ingame::create(agent, std::move(setup))->start();
                               return velm::Value();
                           });
        velm::director().load("bench.chain_level", {});
        driver.until([this] { return boardOpen() && screen()->setup().gameData->step == 30; }, 900,
                     "the chain level's board to open");
    }
    static e2e::Driver::Start start(benchmark::State& state, const std::string& name) {
        e2e::Driver::Start s;
        s.data = e2e::artifactDir(name) / "data";
        s.fail = [&state](const std::string& what) { state.SkipWithError(what.c_str()); };
        s.drawEveryFrame = true;  // the frames measured are drawn, as the game draws them
        return s;
    }
    std::shared_ptr<game::Ingame> screen() const { return game::Ingame::latest().lock(); }
    game::core::Game* game() const {
        auto s = screen();
        auto held = s ? std::dynamic_pointer_cast<game::CoreGame<game::core::Game>>(s->game) : nullptr;
        return held ? held->game().get() : nullptr;
    }
    bool boardOpen() const {
        auto* g = game();
        return g && g->phase() == game::core::Phase::waiting && g->board().lockCount() == 0;
    }
    host::Vec2 cellPoint(int cell) const {
        game::core::Point c = game::core::cellCentre(cell);
        return e2e::Driver::screenToDesign(game()->board().stage->localToScreen({c.x, c.y}));
    }
    host::ConsoleCapture quiet;
    e2e::Driver driver;
};

/// 150 redraws of the HUD's targets and step counter (every other one naming a target, which
/// pulses its icon), then the frame that draws them: the CPU time of the burst and its frame
/// (`burst_us` the burst alone).
void BM_HudUpdateViewBurst(benchmark::State& state) {
    ChainLevel level(state, "bench_hud_burst");
    if (!level.driver.started() || level.driver.failed()) return;
    auto screen = level.screen();
    double burst = 0;
    for (auto _ : state) {
        const double begin = host::processCpuSeconds();
        for (int i = 0; i < 150; ++i)
            screen->updateView(i % 2 ? std::optional<std::string_view>("candy2") : std::nullopt);
        const double calls = host::processCpuSeconds();
        level.driver.frame();
        burst += calls - begin;
        state.SetIterationTime(host::processCpuSeconds() - begin);
    }
    state.counters["burst_us"] = burst / double(state.iterations()) * 1e6;
}
BENCHMARK(BM_HudUpdateViewBurst)->Iterations(30)->UseManualTime()->Unit(benchmark::kMicrosecond);

/// A 20-piece chain over the two nested bombs, drawn with the finger a frame apart and played
/// to the end of its round (clearing, blasts, the pets' attack, refill) on the real renderer:
/// every frame's CPU time, the software renderer's threads included.
void BM_ChainOverNestedBombsFrames(benchmark::State& state) {
    ChainLevel level(state, "bench_chain_frames");
    if (!level.driver.started() || level.driver.failed()) return;
    std::vector<host::Vec2> path;
    for (int c = 3; c <= 9; ++c) path.push_back(level.cellPoint(cellIndex(c, 3)));
    for (int c = 9; c >= 3; --c) path.push_back(level.cellPoint(cellIndex(c, 4)));
    for (int c = 3; c <= 8; ++c) path.push_back(level.cellPoint(cellIndex(c, 5)));
    for (auto _ : state) {
        std::vector<double> frames;
        level.driver.setFrameTimer(
            [&frames](e2e::Driver::FrameCost cost) { frames.push_back(cost.process); });
        level.driver.drag(path, 1);
        level.driver.frames(2);
        level.driver.until([&] { return level.boardOpen(); }, 1200, "the board to open after the chain");
        level.driver.setFrameTimer({});
        if (level.driver.failed() || frames.empty()) return;
        if (level.game()->record().candy[0] < 20) {
            state.SkipWithError("the chain did not clear its 20 pieces");
            return;
        }
        std::sort(frames.begin(), frames.end());
        state.counters["frames"] = double(frames.size());
        state.counters["cpu_median_ms"] = frames[frames.size() / 2] * 1e3;
        state.counters["cpu_p95_ms"] = frames[frames.size() * 95 / 100] * 1e3;
        state.counters["cpu_worst_ms"] = frames.back() * 1e3;
        state.counters["over_16_7ms"] =
            double(frames.end() - std::upper_bound(frames.begin(), frames.end(), 1.0 / 60));
    }
}
BENCHMARK(BM_ChainOverNestedBombsFrames)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
