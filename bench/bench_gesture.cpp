// Touch-down dispatch through 1,000 touch nodes: 100 chains, 10 deep, each with a shape.
#include <benchmark/benchmark.h>

#include "host/display.h"
#include "velm/ui/touch.h"

namespace {

// Times a touch-down and touch-up pair against a fixed forest of nested nodes. The setup nests ten
// nodes per chain, each with a touch node on its parent, and the loop then sends pairs through the
// shared gesture object, which is reset at the end.
void BM_TouchDownThrough1000Nodes(benchmark::State& state) {
    host::ManualLoop loop;
    host::display().setViewSize(720, 1280);
    auto stage = host::Stage2D::create();
    auto agent = loop.root()->createChild();
    auto& g = velm::ui::gesture();
    int taps = 0;
    for (int w = 0; w < 100; ++w) {
        auto parent = stage->newNode();
        parent->setPosition(7.0 * w, 12.0 * (w % 10));
        parent->setRotation(0.01 * w);
        for (int d = 0; d < 10; ++d) {
            auto tn = g.registerNode(agent, parent);
            tn->withShape(velm::ui::RectShape::newWithRect(0, 0, 40, 40));
            if (d == 9) tn->catchTap([&](velm::ui::TouchNode&, const velm::ui::TapInfo&) { ++taps; });
            auto child = parent->newNode();
            child->setPosition(1, 1);
            // Odd depths mirror the x axis, so the accumulated transforms include reflections.
            child->setScale(d % 2 ? -1.0 : 1.0, 1.0);
            parent = child;
        }
    }
    double t = 0;
    for (auto _ : state) {
        g.touch(1, "down", 3, 3, t);  // the first chain is asked last: every node is visited
        g.touch(1, "up", 3, 3, t + 0.01);
        // Time moves on 0.02 s per pair, keeping the event times increasing: down at 0, up at
        // 0.01, next down at 0.02.
        t += 0.02;
    }
    benchmark::DoNotOptimize(taps);
    g.reset();
}
BENCHMARK(BM_TouchDownThrough1000Nodes)->Unit(benchmark::kMicrosecond);

}  // namespace
