// The game's run: opens the window (or the offscreen surface) and runs the frame loop.
#include "game/app/run.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "game/app/startup.h"
#include "game/services/backspace.h"
#include "game/services/context.h"
#include "host/agent.h"
#include "host/console.h"
#include "host/context.h"
#include "host/frame_pacer.h"
#include "host/gl/gl_backend.h"
#include "host/guard.h"
#include "host/sdl/sdl_window.h"
#include "host/sdl_audio/sdl_audio.h"
#include "host/sdl_input/sdl_input.h"
#include "velm/gfx/gfx.h"
#include "velm/runtime/context.h"

namespace game {

namespace {

constexpr double kFixedStep = 1.0 / 60;
host::SdlWindow* gKeptWindow = nullptr;

bool writeScreenshot(const std::string& path, host::GlBackend& gl) {
    std::string png = host::encodePng(gl.readPixels());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(png.data(), std::streamsize(png.size()));
    return !png.empty() && bool(out);
}

}  // namespace

int run(const host::HostOptions& options, const std::filesystem::path& programDir, const RunHooks& hooks) {
    std::string error;
    auto size = windowSize(options, &error);
    if (!size) {
        std::fprintf(stderr, "velmgame: %s\n", error.c_str());
        return 2;
    }
    host::Context* platform = host::createContext();
    platform->fileRoots = host::FileRoots::fromEnvironment(programDir);

    host::WindowOptions windowOptions;
    windowOptions.width = size->first;
    windowOptions.height = size->second;
    windowOptions.headless = options.headless;
    auto window = host::SdlWindow::open(windowOptions, &error);
    if (!window) {
        std::fprintf(stderr, "velmgame: %s\n", error.c_str());
        host::destroyContext(platform);
        return 1;
    }
    host::GlBackend gl;
    host::Renderer renderer(gl);
    velm::gfx::registerLibraryPresentations(platform->presentations);

    // The design is fitted to the height once at start (the main step's content mode); a resized
    // window then shows it letterboxed.
    platform->display.setViewSize(window->width(), window->height());

    // Without an audio device the game runs silent. The library's audio wrapper takes the backend
    // installed here when the first sound plays.
    if (auto audio = host::SdlAudio::open(&error))
        platform->audio = audio;
    else
        std::fprintf(stderr, "velmgame: no sound: %s\n", error.c_str());

    host::SdlInput input(platform->input);
    window->setEventHook(input.eventHook());

    velm::Context* library = velm::createContext();
    Context* services = createContext();
    {
        host::SteadyClock steady;
        host::ManualClock manual;
        host::Scheduler scheduler(options.fixedStep ? static_cast<const host::Clock&>(manual) : steady);

        config();
        if (options.seed) platform->rng->seed(*options.seed);
        // The back key reaches every registered handler when it is released.
        platform->input.onKey.add(
            [](const host::KeyEvent& e) { onKeyEvent(e.name, host::keyTypeName(e.type)); });
        host::runGuarded("start-up", [] { mainStep(); });

        // Real-time runs are paced to 60 frames a second on the clock, whatever the display's
        // swap does; fixed-step runs go as fast as they can.
        host::FramePacer pacer;
        for (long n = 0; options.frames < 0 || n < options.frames; ++n) {
            if (!options.fixedStep) {
                host::sleepFor(pacer.delay(steady.now()));
                pacer.start(steady.now());
            }
            input.setViewSize(window->width(), window->height(), window->pixelsPerPoint());
            if (!window->pumpEvents()) break;
            platform->display.setViewSize(window->width(), window->height());
            if (options.fixedStep) manual.advance(kFixedStep);
            host::runGuarded("frame", [&] { scheduler.frame(); });
            host::runGuarded("drawing", [&] { platform->display.renderFrame(renderer); });
            bool last = options.frames >= 0 && n + 1 == options.frames;
            if (last && !options.screenshot.empty() && !writeScreenshot(options.screenshot, gl))
                std::fprintf(stderr, "velmgame: cannot write %s\n", options.screenshot.c_str());
            window->swap();
            if (hooks.afterFrame) hooks.afterFrame(n);
        }
        // The scheduler ends first: the agents it removes still reach the contexts.
    }
    platform->display.renderList().clear();
    destroyContext(services);
    velm::destroyContext(library);
    host::destroyContext(platform);
    // The window is left to the process's end: closing it unloads the GL driver, which leaves
    // its own allocations behind for the leak checker to report.
    gKeptWindow = window.release();
    return 0;
}

}  // namespace game
