// The SDL2 window and its GL ES 2.0 context.
#include "host/sdl/sdl_window.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "host/frame_pacer.h"

namespace host {

struct SdlWindow::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

std::unique_ptr<SdlWindow> SdlWindow::open(const WindowOptions& options, std::string* error) {
    if (options.headless) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = std::string("SDL video: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Drawing is 2D in list order with no depth test or stencil: buffers for them only take memory.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.headless) flags |= SDL_WINDOW_HIDDEN;
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    w->impl_ = std::make_unique<Impl>();
    w->options_ = options;
    w->impl_->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        options.width, options.height, flags);
    if (!w->impl_->window) {
        if (error) *error = std::string("SDL window: ") + SDL_GetError();
        return nullptr;
    }
    w->impl_->context = SDL_GL_CreateContext(w->impl_->window);
    if (!w->impl_->context) {
        if (error) *error = std::string("GL context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->impl_->window, w->impl_->context);
    // The swap waits for the display only where that paces the loop at 60 frames a second; on
    // any other display the frame loop's pacer waits on the clock instead.
    SDL_DisplayMode mode{};
    bool sixtyHertz =
        SDL_GetWindowDisplayMode(w->impl_->window, &mode) == 0 && vsyncMatches(mode.refresh_rate);
    w->vsync_ = !options.headless && sixtyHertz && SDL_GL_SetSwapInterval(1) == 0;
    if (!w->vsync_) SDL_GL_SetSwapInterval(0);
    return w;
}

SdlWindow::~SdlWindow() {
    if (!impl_) return;
    if (impl_->context) SDL_GL_DeleteContext(impl_->context);
    if (impl_->window) SDL_DestroyWindow(impl_->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindow::handle(const SDL_Event& e) {
    if (hook_) hook_(e);
    if (e.type == SDL_QUIT) quit_ = true;
    // A system that sends the application to the background takes its window from view.
    if (e.type == SDL_APP_WILLENTERBACKGROUND) shown_ = false;
    if (e.type == SDL_APP_DIDENTERFOREGROUND) shown_ = true;
    if (e.type != SDL_WINDOWEVENT) return;
    switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            shown_ = false;
            break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_EXPOSED:
            shown_ = true;
            break;
        default:
            break;
    }
}

bool SdlWindow::pumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    return !quit_;
}

namespace {

// Whether the video driver can block on its events: the others (offscreen, dummy and the like)
// have SDL look for events every millisecond while it waits.
bool driverWaits() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    for (const char* name : {"x11", "wayland", "windows", "cocoa"})
        if (std::strcmp(driver, name) == 0) return true;
    return false;
}

}  // namespace

bool SdlWindow::waitEvents(double seconds) {
    SDL_Event e;
    if (!driverWaits()) {
        // Asleep the whole time, then what came meanwhile.
        sleepFor(seconds);
        return pumpEvents();
    }
    if (SDL_WaitEventTimeout(&e, seconds > 0 ? int(seconds * 1000 + 0.5) : 0)) {
        handle(e);
        while (SDL_PollEvent(&e)) handle(e);
    }
    return !quit_;
}

int SdlWindow::width() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return w;
}

int SdlWindow::height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return h;
}

double SdlWindow::pixelsPerPoint() const {
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(impl_->window, &w, &h);
    SDL_GL_GetDrawableSize(impl_->window, &pw, &ph);
    return w > 0 && pw > 0 ? double(pw) / w : 1.0;
}

void SdlWindow::swap() { SDL_GL_SwapWindow(impl_->window); }

void SdlWindow::makeCurrent() { SDL_GL_MakeCurrent(impl_->window, impl_->context); }

}  // namespace host
