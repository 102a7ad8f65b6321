// A render backend that draws nothing, for benchmarks of a frame's scene walk and batching.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>

#include "host/renderer.h"

namespace benchsupport {

/// Discards the draw lists, counting their triangles: the frame's work is measured, not a GPU.
class NullBackend final : public host::RenderBackend {
public:
    void beginFrame(int, int) override {}
    void clear(host::Color) override {}
    void render(const host::DrawList& list) override {
        benchmark::DoNotOptimize(list.vertices.data());
        triangles += list.vertices.size() / 3;
    }
    void endFrame() override {}
    std::size_t triangles = 0;
};

}  // namespace benchsupport
