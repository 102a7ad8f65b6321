// One frame of a scene of 1,000 nodes (a 2-level tree with images) walked into the draw list.
#include <benchmark/benchmark.h>

#include "host/display.h"
#include "host/recording_backend.h"
#include "host/scene.h"
#include "null_backend.h"

namespace {

using benchsupport::NullBackend;

// Builds a stage of grouped image nodes once, then times renderFrame alone over the unchanged
// tree. The render list belongs to the shared display, so it is cleared before the stage is added
// and again after the loop, which keeps stages from leaking between benchmarks.
void BM_SceneFrame1000Nodes(benchmark::State& state) {
    host::Display& d = host::display();
    d.renderList().clear();
    d.setViewSize(720, 1280);
    auto stage = host::Stage2D::create();
    d.renderList().add(stage);
    auto tex = host::Texture::create(64, 64);
    // 50 groups with 19 images each make 50 + 950 = 1000 nodes, not counting the stage's root.
    for (int g = 0; g < 50; ++g) {
        auto group = stage->newNode();
        group->setPosition(g * 14.0, g * 25.0);
        group->setRotation(g * 0.01);
        for (int i = 0; i < 19; ++i) {
            auto n =
                group->newPresentationNode(std::make_shared<host::ImageRect>(tex, host::Rect{0, 0, 32, 32}));
            n->setPosition(i * 30.0, 0);
            // The orders cycle through 0, 1, 2, so siblings are not created in z order; odd images
            // are also mirrored by a negative x scale.
            n->setZOrder(i % 3);
            n->setScale(i % 2 ? -1 : 1, 1);
            n->setMaskColor({1, 1, 1, 0.9f});
        }
    }
    NullBackend backend;
    host::Renderer renderer(backend);
    for (auto _ : state) d.renderFrame(renderer);
    d.renderList().clear();
    state.counters["nodes"] = 1000;
}
BENCHMARK(BM_SceneFrame1000Nodes)->Unit(benchmark::kMicrosecond);

}  // namespace
