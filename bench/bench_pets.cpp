// The pet screens: one pet-home page built cold and warm, and the title bar under 100 overlapping
// count-ups with the text layouts it costs per frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "game/screens/base/toolkit.h"
#include "game/screens/pets/pet.h"
#include "game/screens/pets/pet_common.h"
#include "game/screens/pets/pet_home.h"
#include "game/screens/shop/tittle_control.h"
#include "game/services/record/record.h"
#include "game/services/rescache.h"
#include "host/console.h"
#include "host/display.h"
#include "host/files.h"
#include "pack_world.h"
#include "velm/gameui3/gameui3.h"
#include "velm/gfx/text/text.h"
#include "velm/runtime/content_ex.h"
#include "velm/runtime/display_ex.h"
#include "velm/ui/touch.h"

namespace {

/// The game's world on the built pack, with every pet sheet loaded as the preload leaves them.
struct World : benchsupport::PackWorld {
    World() : PackWorld("velm_bench_pets") {
        host::ConsoleCapture quiet;
        game::PetEntry e;
        e.level = 7;
        e.grade = 2;
        // Index 2 is page 3 counted from zero, the page that buildPage fills. Its first two pets
        // are owned and number 1 is in use, so the page has both owned and unowned content to
        // build.
        game::record().getOwnPets()[2][0] = e;
        game::record().getOwnPets()[2][1] = e;
        game::record().getUsePets()[2] = 1;
        game::installLayoutToolkit();
        // The cache is emptied first, and the loaders must be registered before the getCsaSheet
        // calls below ask for sheets. Loading them all here keeps that work out of the page times.
        game::rescache().reset();
        game::rescache().setHooks({});
        game::rescache().registerAllLoaders();
        for (const auto& pet : game::data::petTable().pets)
            for (auto sheet : pet.dis) game::rescache().getCsaSheet("pet", std::string(sheet));
        game::rescache().getCsaSheet("candy", "xiaochuwu");
    }
};

/// The three cards of page 3 and the light particles of its pet in use, as `loadPet` builds them.
void buildPage(World& w, const std::shared_ptr<host::Agent>& agent,
               const std::shared_ptr<host::Node>& strip) {
    // Slots count from 1, while kCardPlaces is indexed from 0.
    for (int slot = 1; slot <= 3; ++slot) {
        game::screens::Pet::Args a;
        a.father = strip;
        a.ipage = 3;
        a.ipos = slot;
        auto card = game::screens::Pet::create(agent, a);
        // Pages are 720 wide, so page 3 begins at x = 1440 on the strip and the card's place is
        // added to that.
        card->setPosition(2 * 720 + game::kCardPlaces[slot - 1][0], game::kCardPlaces[slot - 1][1]);
        // The particles belong to the page, not to each card, so they start once, on the first
        // card's node and under that card's agent.
        if (slot == 1)
            game::startPetParticles(game::symbolNode(*card->layout.symbols, "node_particle"), card->rtAgent);
    }
}

void pageBench(benchmark::State& state, bool cold) {
    World w;
    host::ConsoleCapture quiet;
    auto stage = velm::display::newStage2D();
    for (auto _ : state) {
        state.PauseTiming();
        // Reloading happens while the clock is paused, so the cold figure leaves out the
        // conversion and shows the first build after a load.
        if (cold) velm::gameui3::loadCCBFile(game::screens::kPetCardLayout);  // converted afresh
        auto agent = w.loop.root()->createChild();
        auto strip = stage->newNode();
        state.ResumeTiming();
        buildPage(w, agent, strip);
        // The page's first frame is timed too, so work put off until the next step still counts.
        w.loop.step();
        state.PauseTiming();
        agent->remove();
        strip->remove();
        // One untimed step after the removals lets pending work finish before the next page is
        // built.
        w.loop.step();
        state.ResumeTiming();
    }
    // One stage serves all iterations and is taken off the display once, after the loop.
    velm::display::removeStage(stage.get());
}

void BM_PetHomePageCold(benchmark::State& state) { pageBench(state, true); }
void BM_PetHomePageWarm(benchmark::State& state) { pageBench(state, false); }
BENCHMARK(BM_PetHomePageCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PetHomePageWarm)->Unit(benchmark::kMillisecond);

void BM_TittleCountUps(benchmark::State& state) {
    World w;
    host::ConsoleCapture quiet;
    double worst = 0, counting = 0, steady = 0;
    for (auto _ : state) {
        auto stage = velm::display::newStage2D();
        auto agent = w.loop.root()->createChild();
        auto bar = game::Tittle::create(agent, stage->root(), {});
        // Two frames pass before counting, so the bar's own first layouts stay out of the figures.
        w.loop.run(2);
        std::uint64_t layoutsCounting = 0, layoutsSteady = 0;
        // Reset per iteration, so the counters describe the last iteration alone.
        worst = 0;
        // Calls fall on frames 0, 5, 10 and so on, and rotate through the three names: frame 0 is
        // "gem", 5 is "stuff2", 10 is "stuff1". The last starts at 495 and is over by 545, so
        // frames 550 to 599 show the bar at rest.
        for (int f = 0; f < 600; ++f) {
            // 100 count-ups started 5 frames apart, each running 50 frames: 10 at a time.
            if (f % 5 == 0 && f < 500) bar->setData(f % 3 == 0 ? "gem" : f % 3 == 1 ? "stuff1" : "stuff2", 7);
            // layoutCount is a running total, so the difference is this step's share. It is read
            // after setData, which leaves out layouts made inside that call.
            const auto before = velm::Text::layoutCount();
            auto t0 = std::chrono::steady_clock::now();
            w.loop.step();
            worst = std::max(
                worst,
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            (f < 550 ? layoutsCounting : layoutsSteady) += velm::Text::layoutCount() - before;
        }
        // The divisors 550 and 50 follow from the split at frame 550 of 600 and have to change
        // with it.
        counting = double(layoutsCounting) / 550;
        steady = double(layoutsSteady) / 50;
        agent->remove();
        velm::display::removeStage(stage.get());
    }
    state.counters["worst_frame_ms"] = worst;
    state.counters["layouts_per_frame_counting"] = counting;
    state.counters["layouts_per_frame_steady"] = steady;
}
BENCHMARK(BM_TittleCountUps)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
