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
    /// Blocks until an event comes or `seconds` have passed (the whole time where the video driver
    /// cannot block on its events), then handles every pending event; false once the window was
    /// asked to close. The thread sleeps meanwhile.
    bool waitEvents(double seconds);
    bool quitRequested() const { return quit_; }
    /// Whether anything of the window can be seen: false from its being minimised or hidden to
    /// its being shown or restored again (the window events say so). An offscreen window counts
    /// as shown: what it draws is read back.
    bool shown() const { return shown_; }

    /// The drawable size in pixels.
    int width() const;
    int height() const;
    /// Drawable pixels per window point (mouse positions come in points); 1 without high DPI.
    double pixelsPerPoint() const;
    void swap();
    /// What the window was opened with.
    const WindowOptions& options() const { return options_; }
    /// Makes the window's GL context the current one (a window taken up again by another run).
    void makeCurrent();
    /// True when the swap waits for a 60 Hz display.
    bool vsync() const { return vsync_; }

private:
    SdlWindow() = default;
    void handle(const SDL_Event& event);
    struct Impl;
    std::unique_ptr<Impl> impl_;
    EventHook hook_;
    WindowOptions options_;
    bool quit_ = false;
    bool shown_ = true;
    bool vsync_ = false;
};

}  // namespace host
