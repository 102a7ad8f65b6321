// The level map: a frame while it scrolls with all 60 buttons, its clouds, islands and lock clouds
// built; the worst frame of a fast fling that builds many buttons; entering the main screen.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "game/screens/base/toolkit.h"
#include "game/screens/map/map_controller.h"
#include "game/screens/map/mode_main.h"
#include "game/screens/screens.h"
#include "game/services/guide/guidemanager.h"
#include "game/services/helpers.h"
#include "game/services/record/record.h"
#include "game/services/rescache.h"
#include "host/console.h"
#include "host/display.h"
#include "host/files.h"
#include "host/renderer.h"
#include "null_backend.h"
#include "pack_world.h"
#include "velm/runtime/content_ex.h"
#include "velm/runtime/director.h"
#include "velm/runtime/display_ex.h"
#include "velm/ui/touch.h"

namespace {

using benchsupport::NullBackend;

/// The game's world on the built pack, with the level sheet baked as the preload leaves it.
struct World : benchsupport::PackWorld {
    World() : PackWorld("velm_bench_map") {
        host::ConsoleCapture quiet;
        for (int id : {1, 9, 25, 37}) game::record().setGuideCompleted(id);
        for (int level = 1; level <= 30; ++level) game::record().setStar(level, 1 + level % 3);
        game::resetHelpers();
        game::installLayoutToolkit();
        game::registerScreens();
        game::installCloudTransition();
        game::rescache().setHooks({});
        game::rescache().registerAllLoaders();
        game::rescache().getCsaSheet("level", "NewAnimation");
    }
    ~World() {
        velm::director().reset();
        velm::display::clearStages();
    }
};

std::shared_ptr<game::MapController> newMap(World& w, const std::shared_ptr<host::Agent>& agent) {
    auto stage = velm::display::newStage2D();
    return game::MapController::create({agent, stage, [](int) {}});
}

/// A map scrolled once over its whole length, so that every button and cloud is built.
std::shared_ptr<game::MapController> builtMap(World& w, const std::shared_ptr<host::Agent>& agent) {
    auto map = newMap(w, agent);
    for (double offset = 0; offset <= 9000; offset += 300) {
        map->setIslandOffset(offset);
        w.loop.step();
    }
    return map;
}

/// A scroll frame: the island offset moves 12 px (a steady drag), the map's listeners project
/// the buttons and test every window, and the frame is drawn into a discarded list.
void BM_MapScrollFrame(benchmark::State& state) {
    World w;
    host::ConsoleCapture quiet;
    auto agent = w.loop.root()->createChild();
    auto map = builtMap(w, agent);
    NullBackend backend;
    host::Renderer renderer(backend);
    double offset = 4000, dir = 12;
    for (auto _ : state) {
        offset += dir;
        if (offset > 6000 || offset < 2000) dir = -dir;
        map->setIslandOffset(offset);
        w.loop.step();
        host::display().renderFrame(renderer);
    }
    agent->remove();
}
BENCHMARK(BM_MapScrollFrame)->Unit(benchmark::kMicrosecond);

/// The same frame without drawing: the map's own listeners only.
void BM_MapScrollUpdate(benchmark::State& state) {
    World w;
    host::ConsoleCapture quiet;
    auto agent = w.loop.root()->createChild();
    auto map = builtMap(w, agent);
    double offset = 4000, dir = 12;
    for (auto _ : state) {
        offset += dir;
        if (offset > 6000 || offset < 2000) dir = -dir;
        map->setIslandOffset(offset);
        w.loop.step();
    }
    agent->remove();
}
BENCHMARK(BM_MapScrollUpdate)->Unit(benchmark::kMicrosecond);

/// A fast fling over a fresh map: 1,500 px a frame from the bottom to the top; the frame that
/// builds the most buttons and clouds is reported as the worst frame.
void BM_MapFlingWorstFrame(benchmark::State& state) {
    World w;
    host::ConsoleCapture quiet;
    double worst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto agent = w.loop.root()->createChild();
        auto map = newMap(w, agent);
        w.loop.step();
        state.ResumeTiming();
        double slowest = 0;
        for (double offset = 0; offset <= 9000; offset += 1500) {
            const auto t0 = std::chrono::steady_clock::now();
            map->setIslandOffset(offset);
            w.loop.step();
            slowest = std::max(slowest,
                               std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        }
        worst = std::max(worst, slowest);
        state.SetIterationTime(slowest);
        state.PauseTiming();
        agent->remove();
        map.reset();
        velm::display::clearStages();
        state.ResumeTiming();
    }
    state.counters["worst_ms"] = worst * 1000;
}
BENCHMARK(BM_MapFlingWorstFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

/// Entering "ui.mode_main": from the director's load to the screen's buttons answering (the
/// map, the main layout, the clouds opening, the per-frame display started).
void BM_EnterMainScreen(benchmark::State& state) {
    World w;
    host::ConsoleCapture quiet;
    for (auto _ : state) {
        velm::director().load("ui.mode_main");
        for (int i = 0; i < 200; ++i) {
            auto m = game::Modemain::latest().lock();
            if (m && m->entered) break;
            w.loop.step();
        }
        state.PauseTiming();
        velm::director().reset();
        velm::display::clearStages();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EnterMainScreen)->Unit(benchmark::kMillisecond);

}  // namespace
