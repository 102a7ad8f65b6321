// Particle emitter updates: 10 emitters of about 120 living particles each, 600 frames at 60 fps.
#include <benchmark/benchmark.h>

#include "host/console.h"
#include "host/random.h"
#include "velm/gfx/particle.h"

namespace {

/// `type` 0: integrated motion (radial and tangential acceleration); 2: the closed form; 1: radius.
velm::Value description(int type) {
    auto d = velm::makeTable({{"maxParticles", 120},
                              {"particleLifespan", 2},
                              {"particleLifespanVariance", 0.5},
                              {"speed", 120},
                              {"speedVariance", 40},
                              {"angleVariance", 180},
                              {"gravityy", -30},
                              {"startParticleSize", 32},
                              {"finishParticleSize", 8},
                              {"startColorAlpha", 1},
                              {"finishColorAlpha", 0},
                              {"blendFuncSource", 770},
                              {"blendFuncDestination", 1}});
    // Type 2 takes neither branch and keeps just the shared values; giving it either acceleration
    // would turn it into the integrated case.
    if (type == 0) {
        d.set("radialAcceleration", -20);
        d.set("tangentialAcceleration", 30);
    } else if (type == 1) {
        d.set("emitterType", 1);
        d.set("maxRadius", 200);
        d.set("rotatePerSecond", 90);
    }
    return d;
}

void BM_Particles10x120For600Frames(benchmark::State& state) {
    host::ConsoleCapture quiet;
    const int type = static_cast<int>(state.range(0));
    std::size_t alive = 0;
    for (auto _ : state) {
        // Reseeding in each iteration repeats the same random draws, so iterations simulate the
        // same particles and their times compare.
        host::rng().seed(1);
        host::ManualLoop loop;
        auto stage = host::Stage2D::create();
        std::vector<std::shared_ptr<velm::ParticleEmit>> emitters;
        for (int i = 0; i < 10; ++i)
            emitters.push_back(velm::newParticleEmit(*stage, description(type), loop.root(), {}, 1.9));
        // 600 steps of 1/60 s simulate 10 seconds, five times the mean lifespan, so most of the
        // run has a full population.
        loop.run(600, 1.0 / 60);
        // Starts again from zero, so the reported count is that of the last iteration, not a sum.
        alive = 0;
        for (auto& e : emitters) alive += e->particleTable.size();
        benchmark::DoNotOptimize(alive);
        for (auto& e : emitters) e->clearEmit();
    }
    state.counters["particles"] = static_cast<double>(alive);
    // An inverted rate is elapsed time divided by frames: 5 iterations taking 3 s give 3 / 3000 =
    // 0.001 s per frame, for all ten emitters together. Building and clearing the emitters is part
    // of that time.
    state.counters["frame_us"] =
        benchmark::Counter(600.0 * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Particles10x120For600Frames)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
