// One frame of a level's armatures: 110 candy-sized players and 5 pets ticked and drawn.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "bench_support.h"
#include "host/display.h"
#include "host/files.h"
#include "host/gl/gl_backend.h"
#include "host/renderer.h"
#include "host/scene.h"
#include "host/sdl/sdl_window.h"
#include "null_backend.h"
#include "velm/gfx/armature/csa_player.h"

namespace {

using benchsupport::NullBackend;

// Loads one armature file from the third-party folder and keeps only the first sheet of the
// result. The file roots are set for the whole process, so they stay changed after the call.
std::shared_ptr<const velm::csa::ArmatureSheet> sheetOf(const char* file) {
    host::setFileRoots({VELM_THIRDPARTY_DIR, std::filesystem::temp_directory_path()});
    velm::csa::ArmatureSheets sheets = velm::csa::load(std::string("res://armature_json/") + file);
    return std::make_shared<const velm::csa::ArmatureSheet>(sheets.begin()->second);
}

/// The board: 11 x 10 cells of 90 pixels, each with a small armature (the horse, 8 bones, scaled
/// to a cell), and five pets (the cowboy, 12 bones) along the bottom, every one looping.
struct Level {
    host::ManualLoop loop;
    std::shared_ptr<host::Stage2D> stage = host::Stage2D::create();

    Level() {
        // Function statics: each sheet is loaded once per process and shared by every Level, even
        // when the library calls a benchmark again to settle its iteration count.
        static auto candy = sheetOf("horse.ExportJson");
        static auto pet = sheetOf("Cowboy.ExportJson");
        host::Display& d = host::display();
        d.renderList().clear();
        d.setViewSize(720, 1280);
        d.renderList().add(stage);
        const std::string candyAction = candy->actions.count("run") ? "run" : candy->actions.begin()->first;
        for (int i = 0; i < 110; ++i) {
            auto cell = stage->newNode();
            // Integer division gives the row: i = 0 lands at (-90, 200) and i = 109 at column 10,
            // row 9, so (810, 1010). The outer columns are thus centred beyond the 720-wide view.
            cell->setPosition(90.0 * (i % 11) - 90, 200 + 90.0 * (i / 11));
            cell->setScale(0.5);
            velm::csa::newCSA(*cell, loop.root(), candy, candyAction);
        }
        for (int i = 0; i < 5; ++i) {
            auto slot = stage->newNode();
            slot->setPosition(80 + 140.0 * i, 1150);
            slot->setScale(0.3);
            velm::csa::newCSA(*slot, loop.root(), pet, std::string("Walk"));
        }
        // One step before any timed frame keeps the players' first tick out of the figures.
        loop.scheduler().frameWithStep(1.0 / 60);
    }
    void frame(host::Renderer& renderer) {
        loop.scheduler().frameWithStep(1.0 / 60);
        host::display().renderFrame(renderer);
    }
    // The render list belongs to the shared display and holds the stage too. Clearing it here lets
    // the stage go before the loop its players run on, as members are destroyed in reverse order.
    ~Level() { host::display().renderList().clear(); }
};

void BM_Csa115ArmaturesCpu(benchmark::State& state) {
    // Must come before Level, whose constructor reads the third-party files.
    if (benchsupport::skipWithoutThirdparty(state)) return;
    Level level;
    NullBackend backend;
    host::Renderer renderer(backend);
    for (auto _ : state) level.frame(renderer);
    // The backend adds up over the whole run, so the division gives triangles per frame.
    state.counters["triangles"] = double(backend.triangles) / double(state.iterations());
}
BENCHMARK(BM_Csa115ArmaturesCpu)->Unit(benchmark::kMicrosecond);

void BM_Csa115ArmaturesGl(benchmark::State& state) {
    if (benchsupport::skipWithoutThirdparty(state)) return;
    // The final 0 keeps a driver already chosen in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    host::WindowOptions o;
    o.headless = true;
    o.width = 540;
    o.height = 960;
    // Opened on the first call only; a null result is kept as well, so later calls skip again.
    static host::SdlWindow* window = host::SdlWindow::open(o).release();  // kept: see tests/host/gl_support.h
    if (!window) {
        state.SkipWithError("no offscreen GL");
        return;
    }
    static host::GlBackend* gl = new host::GlBackend();
    Level level;
    host::Renderer renderer(*gl);
    for (auto _ : state) {
        level.frame(renderer);
        gl->readPixels(false);  // waits for the GPU, so the time covers the drawing itself
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
// Wall time, since the drawing may run on the GPU or on driver threads that this thread's CPU time
// leaves out; the fps rate is divided by the same clock.
BENCHMARK(BM_Csa115ArmaturesGl)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
