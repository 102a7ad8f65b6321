// The game's frame loop and what it owns.
#include "game/app/game_run.h"

#include <cstdio>
#include <fstream>
#include <optional>
#include <vector>

#include "game/app/startup.h"
#include "game/services/backspace.h"
#include "game/services/context.h"
#include "host/agent.h"
#include "host/clock.h"
#include "host/context.h"
#include "host/frame_pacer.h"
#include "host/gl/gl_backend.h"
#include "host/guard.h"
#include "host/heap.h"
#include "host/renderer.h"
#include "host/sdl/sdl_window.h"
#include "host/sdl_audio/sdl_audio.h"
#include "host/sdl_input/sdl_input.h"
#include "velm/gfx/gfx.h"
#include "velm/runtime/content_ex.h"
#include "velm/runtime/context.h"

namespace game {

namespace {

constexpr double kFixedStep = 1.0 / 60;
// How long a frame of a hidden window sleeps on the window's events: a window that comes back
// is drawn again within this at the latest, and the sleeping loop wakes ten times a second.
constexpr double kHiddenWait = 0.1;
// A frame whose thread took less CPU time than this gives the allocator's free memory back, when
// a scene change asked for it: the trim's few milliseconds then still leave the frame well within
// its 16.7.
constexpr double kLightFrame = 0.004;

// Windows of ended runs: see ~GameRun.
std::vector<std::unique_ptr<host::SdlWindow>>& keptWindows() {
    static auto* windows = new std::vector<std::unique_ptr<host::SdlWindow>>();
    return *windows;
}

// An offscreen window of an ended run opened as `options` asks, taken up again: every run in
// the process would otherwise keep a window, its GL context and the driver's threads of its own.
std::unique_ptr<host::SdlWindow> keptWindow(const host::WindowOptions& options) {
    if (!options.headless) return nullptr;
    auto& kept = keptWindows();
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        const host::WindowOptions& o = (*it)->options();
        if (!o.headless || o.width != options.width || o.height != options.height ||
            o.title != options.title || (*it)->quitRequested() || !(*it)->shown())
            continue;
        auto window = std::move(*it);
        kept.erase(it);
        window->makeCurrent();
        return window;
    }
    return nullptr;
}

}  // namespace

struct GameRun::Impl {
    host::HostOptions options;
    host::Context* platform = nullptr;
    velm::Context* library = nullptr;
    game::Context* services = nullptr;
    std::unique_ptr<host::SdlWindow> window;
    std::unique_ptr<host::GlBackend> gl;
    std::unique_ptr<host::Renderer> renderer;
    std::unique_ptr<host::SdlInput> input;
    std::unique_ptr<host::InputPlayer> player;
    host::SteadyClock steady;
    host::HeldClock held{steady};  // the game's real-time clock: stands still while hidden
    host::ManualClock manual;
    std::unique_ptr<host::Scheduler> scheduler;
    host::FramePacer pacer;
    bool timingRenderer = false;
    double swapSeconds = 0;
};

std::unique_ptr<GameRun> GameRun::open(const host::HostOptions& options, const std::filesystem::path& exeDir,
                                       std::optional<host::InputScript> script, std::string* error,
                                       const std::function<void()>& beforeStart) {
    host::mapLargeBlocksApart();
    auto size = windowSize(options, error);
    if (!size) return nullptr;
    // The game's own arguments are checked before a window opens.
    auto developer = parseDeveloperArguments(options.rest, error);
    if (!developer) return nullptr;
    auto m = std::make_unique<Impl>();
    m->options = options;
    m->platform = host::createContext();
    m->platform->fileRoots = host::FileRoots::fromEnvironment(exeDir);

    host::WindowOptions windowOptions;
    windowOptions.width = size->first;
    windowOptions.height = size->second;
    windowOptions.headless = options.headless;
    m->window = keptWindow(windowOptions);
    if (!m->window) m->window = host::SdlWindow::open(windowOptions, error);
    if (!m->window) {
        host::destroyContext(m->platform);
        return nullptr;
    }
    m->gl = std::make_unique<host::GlBackend>();
    m->renderer = std::make_unique<host::Renderer>(*m->gl);
    velm::gfx::registerLibraryPresentations(m->platform->presentations);

    // The design is fitted to the height once at start (the main step's content mode); a resized
    // window then shows it letterboxed.
    m->platform->display.setViewSize(m->window->width(), m->window->height());

    // Without an audio device the game runs silent. The library's audio wrapper takes the backend
    // installed here when the first sound plays.
    std::string audioError;
    if (auto audio = host::SdlAudio::open(&audioError))
        m->platform->audio = audio;
    else
        std::fprintf(stderr, "velmgame: no sound: %s\n", audioError.c_str());

    m->input = std::make_unique<host::SdlInput>(m->platform->input);
    m->window->setEventHook(m->input->eventHook());
    m->player = std::make_unique<host::InputPlayer>(script ? std::move(*script) : host::InputScript{},
                                                    m->platform->input, designToScreen);

    m->library = velm::createContext();
    m->services = game::createContext();
    m->scheduler = std::make_unique<host::Scheduler>(
        options.fixedStep ? static_cast<const host::Clock&>(m->manual) : m->held);

    std::unique_ptr<GameRun> run(new GameRun(std::move(m)));
    run->played_ = script ? *script : host::InputScript{};
    if (beforeStart) beforeStart();
    game::config();
    if (options.seed) run->impl_->platform->rng->seed(*options.seed);
    applyDeveloperOptions(*developer);
    // The back key reaches every registered handler when it is released.
    run->impl_->platform->input.onKey.add(
        [](const host::KeyEvent& e) { game::onKeyEvent(e.name, host::keyTypeName(e.type)); });
    host::runGuarded("start-up", [] { game::mainStep(); });
    return run;
}

GameRun::GameRun(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

GameRun::~GameRun() {
    Impl& m = *impl_;
    // The scheduler ends first: the agents it removes still reach the contexts.
    m.scheduler.reset();
    m.platform->display.renderList().clear();
    game::destroyContext(m.services);
    velm::destroyContext(m.library);
    m.player.reset();
    m.input.reset();
    host::destroyContext(m.platform);
    m.window->setEventHook({});
    keptWindows().push_back(std::move(m.window));
}

bool GameRun::frame(const std::function<void()>& beforeSwap) {
    Impl& m = *impl_;
    // Real-time runs are paced to 60 frames a second on the clock, whatever the display's swap
    // does; fixed-step runs go as fast as they can.
    if (!m.options.fixedStep) {
        host::sleepFor(m.pacer.delay(m.steady.now()));
        m.pacer.start(m.steady.now());
    }
    m.input->setViewSize(m.window->width(), m.window->height(), m.window->pixelsPerPoint());
    if (m.services->exitRequest || !m.window->pumpEvents()) return false;
    if (!m.window->shown()) {
        // Nothing of the window can be seen: nothing is drawn and the game's time stands still
        // (the input has told the game it went to the background); the loop sleeps on the
        // window's events instead of running frames, until the window comes back.
        m.held.hold();
        if (!m.window->waitEvents(kHiddenWait)) return false;
        if (!m.window->shown()) return true;
    }
    m.held.release();
    // The thread's clock is read only while a trim waits for a light frame.
    std::optional<double> frameStart;
    if (host::freeMemoryWanted()) frameStart = host::threadCpuSeconds();
    m.player->deliver(frames_);
    m.platform->display.setViewSize(m.window->width(), m.window->height());
    if (m.options.fixedStep) m.manual.advance(kFixedStep);
    host::runGuarded("frame", [&] { m.scheduler->frame(); });
    if (drawing_ || beforeSwap) {
        host::runGuarded("drawing", [&] { m.platform->display.renderFrame(*m.renderer); });
        if (beforeSwap) beforeSwap();
        double start = m.timingRenderer ? host::threadCpuSeconds() : 0;
        m.window->swap();
        if (m.timingRenderer) m.swapSeconds += host::threadCpuSeconds() - start;
    }
    // A trim asked for by a scene change runs at the end of a light frame.
    if (frameStart && host::threadCpuSeconds() - *frameStart < kLightFrame) host::returnFreeMemory();
    ++frames_;
    return true;
}

void GameRun::timeRenderer(bool on) {
    impl_->timingRenderer = on;
    impl_->gl->timeDriver(on);
}

double GameRun::rendererSeconds() const { return impl_->gl->driverSeconds() + impl_->swapSeconds; }

std::optional<game::ExitRequest> GameRun::exitRequest() const { return impl_->services->exitRequest; }

void GameRun::inject(host::ScriptEvent event) {
    event.frame = frames_;
    event.line = int(played_.events.size()) + 1;
    played_.events.push_back(event);
    impl_->player->append(event);
}

host::Image GameRun::readPixels() const { return impl_->gl->readPixels(); }

bool GameRun::writeScreenshot(const std::string& path) const {
    std::string png = host::encodePng(readPixels());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(png.data(), std::streamsize(png.size()));
    return !png.empty() && bool(out);
}

host::Vec2 GameRun::designToScreen(host::Vec2 design) {
    // The stage's camera centres the 720-wide design on the real content width.
    return host::display().contentToScreen().apply({design.x - velm::content::leftEdge(), design.y});
}

}  // namespace game
