// One frame of a tree of runtime agents carrying 1,000 interval timers and 1,000 frame listeners.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "host/agent.h"

namespace {

void BM_AgentFrame(benchmark::State& state) {
    host::ManualLoop loop;
    // A root with 10 children of 10 children each: 111 agents.
    std::vector<std::shared_ptr<host::Agent>> agents{loop.root()};
    for (int i = 0; i < 10; ++i) {
        auto child = loop.root()->createChild();
        agents.push_back(child);
        for (int j = 0; j < 10; ++j) agents.push_back(child->createChild());
    }
    long fired = 0, framed = 0;
    for (int i = 0; i < 1000; ++i) {
        auto& agent = agents[static_cast<std::size_t>(i) % agents.size()];
        // Intervals from one frame to about two seconds: a few dozen timers fire in each frame.
        agent->setInterval([&fired] { ++fired; }, (1 + i % 120) / 60.0);
        agent->onFrame.add([&framed](double, double step) { framed += step > 0; });
    }
    for (auto _ : state) loop.step(1.0 / 60);
    state.counters["timers_per_frame"] = static_cast<double>(fired) / static_cast<double>(state.iterations());
    state.counters["listeners_per_frame"] =
        static_cast<double>(framed) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AgentFrame);

}  // namespace
