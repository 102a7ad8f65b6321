// The shop and the lucky draw: the shop open for 600 frames with its nine prop cards (mean and
// worst frame, drawn into a discarded list, and the text layouts a frame costs); eight chests
// opened with 24-gem packs (the peak of live nodes and tweens) and twenty ring changes after it
// (what is left alive after each ring, which must not grow).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>

#include "game/screens/base/toolkit.h"
#include "game/screens/lucky_draw/raffle_home.h"
#include "game/screens/screens.h"
#include "game/screens/shop/shop.h"
#include "game/services/debugcfg.h"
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
#include "velm/gfx/text/text.h"
#include "velm/runtime/content_ex.h"
#include "velm/runtime/director.h"
#include "velm/runtime/display_ex.h"
#include "velm/runtime/transition.h"
#include "velm/ui/touch.h"

namespace {

constexpr double kFrame = 1.0 / 30;

using benchsupport::NullBackend;

/// The game's world on the built pack with the screens registered, at max level 12 (24-gem
/// packs) with the tutorials of these screens completed.
struct World : benchsupport::PackWorld {
    World() : PackWorld("velm_bench_shop") {
        host::ConsoleCapture quiet;
        for (int id : {7, 10, 14, 15, 16, 19, 27, 28, 38}) game::record().setGuideCompleted(id);
        game::record().setGuideCompleted("pet");
        for (int level = 1; level <= 12; ++level) game::record().setLevel(level, game::LevelEntry{});
        game::record().addgem(100000);
        game::resetHelpers();
        game::resetGuideManager();
        game::installLayoutToolkit();
        game::registerScreens();
        game::installCloudTransition();
        game::rescache().reset();
        game::rescache().setHooks({});
        game::rescache().registerAllLoaders();
    }
    ~World() {
        game::debugcfgForTests().raff.reset();
        velm::director().reset();
        velm::display::clearStages();
        velm::ui::gesture().reset();
    }
};

std::size_t countNodes(const host::Node& node) {
    std::size_t n = 1;
    for (const auto& child : node.children()) n += countNodes(*child);
    return n;
}

/// Every node of every stage on the display.
std::size_t liveNodes() {
    std::size_t n = 0;
    for (const auto& stage : host::display().renderList().stages())
        if (auto* s2d = dynamic_cast<host::Stage2D*>(stage.get())) n += countNodes(*s2d->root());
    return n;
}

double msSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void BM_ShopOpen600Frames(benchmark::State& state) {
    World w;
    host::ConsoleCapture quiet;
    NullBackend backend;
    host::Renderer renderer(backend);
    double mean = 0, worst = 0, layoutsOpening = 0, layoutsSteady = 0;
    for (auto _ : state) {
        auto agent = w.loop.root()->createChild();
        auto args = std::make_shared<game::ScreenArgs>();
        args->name = "item";
        auto shop = game::Gem::create(agent, args);
        double total = 0;
        worst = 0;
        std::uint64_t opening = 0, steady = 0;
        for (int f = 0; f < 600; ++f) {
            const auto layouts = velm::Text::layoutCount();
            const auto t0 = std::chrono::steady_clock::now();
            w.loop.step(kFrame);
            host::display().renderFrame(renderer);
            const double ms = msSince(t0);
            total += ms;
            worst = std::max(worst, ms);
            // The shop has popped in and its cards have shown their labels by frame 90.
            (f < 90 ? opening : steady) += velm::Text::layoutCount() - layouts;
        }
        if (!shop->isReady()) state.SkipWithError("the shop did not open");
        mean = total / 600;
        layoutsOpening = double(opening) / 90;
        layoutsSteady = double(steady) / 510;
        shop->exit();
        w.loop.run(2);
        agent->remove();
        velm::display::clearStages();
    }
    state.counters["mean_frame_ms"] = mean;
    state.counters["worst_frame_ms"] = worst;
    state.counters["layouts_per_frame_opening"] = layoutsOpening;
    state.counters["layouts_per_frame_steady"] = layoutsSteady;
}
BENCHMARK(BM_ShopOpen600Frames)->Unit(benchmark::kMillisecond)->Iterations(3);

/// The lucky draw on the scene's own agent, with its chests shaken in.
std::shared_ptr<game::RaffleHome> enterRaffle(World& w) {
    velm::director().load("ui.raffle_home", {});
    for (int i = 0; i < 300 && !(game::activeRaffleHome() && game::activeRaffleHome()->isReady()); ++i)
        w.loop.step(kFrame);
    w.loop.run(60);
    return game::activeRaffleHome();
}

/// One ring: every chest opened with a key for a 24-gem pack, each reveal closed as soon as it
/// takes the close, until the next ring stands; `peak` follows the live nodes and tweens.
bool openRing(World& w, game::RaffleHome& home, std::size_t& peakNodes, std::size_t& peakTweens) {
    const int ring = home.ringChanges();
    auto watch = [&] {
        peakNodes = std::max(peakNodes, liveNodes());
        peakTweens = std::max(peakTweens, velm::transition::Transition::liveCount());
    };
    for (int chest = 1; chest <= game::kRingChests; ++chest) {
        home.boxTapped(chest);
        auto tip = home.tip();
        if (!tip) return false;
        for (int i = 0; i < 300 && !tip->isRegistered(); ++i) {
            w.loop.step(kFrame);
            watch();
        }
        tip->exit();
        w.loop.step(kFrame);
    }
    for (int i = 0; i < 900 && (home.ringChanges() == ring || home.flying() > 0 || home.isLocked()); ++i) {
        w.loop.step(kFrame);
        watch();
    }
    w.loop.run(120);  // the last trails and fireworks die out
    return home.ringChanges() == ring + 1;
}

void BM_RaffleGemPackRings(benchmark::State& state) {
    World w;
    host::ConsoleCapture quiet;
    game::debugcfgForTests().raff = "gem_pack";
    std::size_t peakNodes = 0, peakTweens = 0, nodesAfterFirst = 0, nodesAfterLast = 0, tweensAfterFirst = 0,
                tweensAfterLast = 0;
    double ringMs = 0, ringCpuMs = 0;
    for (auto _ : state) {
        game::record().addkey(8.0 * 21);
        auto home = enterRaffle(w);
        if (!home) {
            state.SkipWithError("the lucky draw did not open");
            break;
        }
        peakNodes = peakTweens = 0;
        if (!openRing(w, *home, peakNodes, peakTweens)) state.SkipWithError("the first ring did not change");
        nodesAfterFirst = liveNodes();
        tweensAfterFirst = velm::transition::Transition::liveCount();
        const std::clock_t cpu0 = std::clock();
        const auto t0 = std::chrono::steady_clock::now();
        std::size_t ignoredNodes = 0, ignoredTweens = 0;
        for (int ring = 0; ring < 20; ++ring)
            if (!openRing(w, *home, ignoredNodes, ignoredTweens)) {
                state.SkipWithError("a ring did not change");
                break;
            }
        ringMs = msSince(t0) / 20;
        ringCpuMs = 1000.0 * double(std::clock() - cpu0) / CLOCKS_PER_SEC / 20;
        nodesAfterLast = liveNodes();
        tweensAfterLast = velm::transition::Transition::liveCount();
        if (nodesAfterLast > nodesAfterFirst || tweensAfterLast > tweensAfterFirst)
            state.SkipWithError("nodes or tweens grew over the ring changes");
        velm::director().reset();
        velm::display::clearStages();
        w.loop.run(2);
    }
    state.counters["peak_nodes"] = double(peakNodes);
    state.counters["peak_tweens"] = double(peakTweens);
    state.counters["nodes_after_ring_1"] = double(nodesAfterFirst);
    state.counters["nodes_after_ring_21"] = double(nodesAfterLast);
    state.counters["tweens_after_ring_1"] = double(tweensAfterFirst);
    state.counters["tweens_after_ring_21"] = double(tweensAfterLast);
    // The wall time of a ring is mostly the save record's synced writes (several per chest).
    state.counters["ms_per_ring"] = ringMs;
    state.counters["cpu_ms_per_ring"] = ringCpuMs;
}
BENCHMARK(BM_RaffleGemPackRings)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
