// The game's frame loop: the window or offscreen surface, the three contexts, the clock and the
// scheduler, scripted input; what the executable runs and what whole-game tests drive in-process.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "game/services/context.h"
#include "host/geometry.h"
#include "host/image.h"
#include "host/input_script.h"
#include "host/options.h"

namespace game {

class GameRun {
public:
    /// Opens the window (offscreen with `--headless`), makes the contexts, starts the game's
    /// configuration and main steps. `exeDir` is where the resource pack is looked for; a script
    /// is played from frame 0; `beforeStart` runs in the new contexts just before the game's steps
    /// (tests install their hooks there). Nothing, with `error` set, when no window can be opened.
    static std::unique_ptr<GameRun> open(const host::HostOptions& options,
                                         const std::filesystem::path& exeDir,
                                         std::optional<host::InputScript> script, std::string* error,
                                         const std::function<void()>& beforeStart = {});
    /// Ends the scheduler, then the contexts (game, library, host). The window is kept to the end
    /// of the process: closing it unloads the GL driver, which leaves its own allocations behind
    /// for the leak checker to report. A later headless run of the same size takes it up again.
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    /// One frame: window events, then the input due at this frame, the clock (1/60 s with
    /// `--fixed-step`, else paced to 60 a second), the scheduler and the drawing. `beforeSwap` sees
    /// the drawn frame before it is shown. False, with nothing run, once the window was closed.
    /// While the window is minimised or hidden, no frame runs: the call sleeps on the window's
    /// events (up to a tenth of a second) and the game's clock stands still.
    bool frame(const std::function<void()>& beforeSwap = {});
    /// Whether frames are drawn (default yes). Whole-game tests that only picture some frames
    /// leave the others undrawn: the game's state does not depend on the drawing.
    void setDrawing(bool on) { drawing_ = on; }
    /// Counts, from now on, the CPU time the game's thread spends in the renderer's own work:
    /// inside the GL driver's heavy calls and the swap (a software renderer copies, sets up
    /// vertices and waits for its threads there). Off by default.
    void timeRenderer(bool on);
    /// The CPU seconds counted so far.
    double rendererSeconds() const;
    /// The game's request to end the run, once it made one; `frame` then runs nothing more.
    std::optional<game::ExitRequest> exitRequest() const;
    /// Frames run so far: the number of the next frame.
    long frames() const { return frames_; }

    /// Queues an event for the next frame, delivered where a script's event would be, and adds it
    /// to `played()` (its frame is set to the next frame's number).
    void inject(host::ScriptEvent event);
    /// Every event delivered or queued so far, as a script that replays this run.
    const host::InputScript& played() const { return played_; }

    /// The frame drawn last (call it from `beforeSwap`), and that frame as a PNG file.
    host::Image readPixels() const;
    bool writeScreenshot(const std::string& path) const;

    /// Design pixels (720 by 1280, from the top left) to the screen pixels that touches carry.
    static host::Vec2 designToScreen(host::Vec2 design);

    struct Impl;

private:
    explicit GameRun(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
    long frames_ = 0;
    bool drawing_ = true;
    host::InputScript played_;
};

}  // namespace game
