// 20,000 textured triangles per frame through the GL backend offscreen (budget: 16.7 ms a frame).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "host/gl/gl_backend.h"
#include "host/renderer.h"
#include "host/sdl/sdl_window.h"

namespace {

void BM_Gl20000TexturedTriangles(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    host::WindowOptions o;
    o.headless = true;
    o.width = 540;
    o.height = 960;
    static host::SdlWindow* window = host::SdlWindow::open(o).release();  // kept: see tests/host/gl_support.h
    if (!window) {
        state.SkipWithError("no offscreen GL");
        return;
    }
    static host::GlBackend* gl = new host::GlBackend();
    auto tex = host::Texture::create(256, 256);
    host::Renderer renderer(*gl);
    const int quads = int(state.range(0)) / 2;
    for (auto _ : state) {
        renderer.beginFrame(540, 960);
        renderer.clear({0, 0, 0, 1});
        host::DrawContext dc(renderer);
        for (int i = 0; i < quads; ++i) {
            double x = (i * 37) % 500, y = (i * 91) % 920;
            dc.setColor({1, 1, 1, (i % 4) * 0.25f + 0.25f});
            dc.texturedRect(tex, {x, y, x + 16, y + 16}, {0, 0, 32, 32});
        }
        renderer.endFrame();
        gl->readPixels(false);  // waits for the GPU, so the time covers the drawing itself
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Gl20000TexturedTriangles)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
