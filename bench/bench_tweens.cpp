// One frame of 1,000 image nodes each moved and faded by a running tween: tween steps and drawing.
#include <benchmark/benchmark.h>

#include "host/display.h"
#include "host/renderer.h"
#include "host/scene.h"
#include "null_backend.h"
#include "velm/runtime/transition.h"

namespace {

using benchsupport::NullBackend;

void BM_Frame1000NodesWith1000Tweens(benchmark::State& state) {
    namespace tr = velm::transition;
    host::ManualLoop loop;
    host::Display& d = host::display();
    // The render list belongs to the process-wide display: it is emptied here of earlier stages,
    // and again at the end so that this one is not drawn by later benchmarks.
    d.renderList().clear();
    d.setViewSize(720, 1280);
    auto stage = host::Stage2D::create();
    d.renderList().add(stage);
    auto tex = host::Texture::create(64, 64);
    auto agent = loop.root()->createChild();
    std::vector<std::shared_ptr<host::Node>> nodes;
    // Odd nodes get a move and even ones an alpha change, so there is one tween per node, 500 of
    // each kind.
    for (int i = 0; i < 1000; ++i) {
        auto n = stage->root()->newPresentationNode(
            std::make_shared<host::ImageRect>(tex, host::Rect{0, 0, 32, 32}));
        // 25 columns and 40 rows: i = 57 is column 7, row 2, at (196, 64). The last row starts at
        // 1,248, so its 32-pixel images still end within the 1,280 view.
        n->setPosition(i % 25 * 28.0, i / 25 * 32.0);
        // Long tweens, so that all 1,000 run in every measured frame.
        if (i % 2)
            tr::moveTo(agent, tr::positionOf(n), 1e6, 720.0 - n->position().x, 1280.0 - n->position().y);
        else
            tr::change(agent, 1e6, tr::setter(n, &host::Node::setAlpha), 0.0, 1.0);
        nodes.push_back(n);
    }
    NullBackend backend;
    host::Renderer renderer(backend);
    for (auto _ : state) {
        loop.step();
        d.renderFrame(renderer);
    }
    d.renderList().clear();
    state.counters["nodes"] = 1000;
    state.counters["tweens"] = 1000;
}
BENCHMARK(BM_Frame1000NodesWith1000Tweens)->Unit(benchmark::kMicrosecond);

}  // namespace
