// The SDL2 window with its GL ES 2.0 context; headless through SDL's offscreen driver.
#pragma once

#include <functional>
#include <memory>
#include <string>

union SDL_Event;

namespace host {

struct WindowOptions {
    int width = 540;
    int height = 960;
    /// Uses SDL's "offscreen" video driver (EGL, no display needed) unless SDL_VIDEODRIVER is set.
    bool headless = false;
    std::string title = "velmgame";
};

class SdlWindow {
public:
    /// Opens the window and makes its GL context current; nothing, with `error` set, on failure.
    static std::unique_ptr<SdlWindow> open(const WindowOptions& options, std::string* error = nullptr);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    /// Called for every event before the window handles quit and resize itself (input translation).
    using EventHook = std::function<void(const SDL_Event&)>;
    void setEventHook(EventHook hook) { hook_ = std::move(hook); }
    /// Handles pending events; false once the window was asked to close.
    bool pumpEvents();
    bool quitRequested() const { return quit_; }

    /// The drawable size in pixels.
    int width() const;
    int height() const;
    /// Drawable pixels per window point (mouse positions come in points); 1 without high DPI.
    double pixelsPerPoint() const;
    void swap();
    /// True when the swap waits for a 60 Hz display.
    bool vsync() const { return vsync_; }

private:
    SdlWindow() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    EventHook hook_;
    bool quit_ = false;
    bool vsync_ = false;
};

}  // namespace host
