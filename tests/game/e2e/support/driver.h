// Whole-game runs in-process: the real game offscreen on the fixed step, driven by touches at
// its frames, with the layouts it builds in view, its screenshots kept in the build tree and every
// event kept as an input script that replays the run in the game's executable. Test support code
// shared by the whole-game tests and benchmarks, never part of the game.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/app/game_run.h"
#include "game/screens/base/layout.h"
#include "host/geometry.h"
#include "velm/gfx/action.h"

namespace e2e {

namespace fs = std::filesystem;

/// The surface every whole-game run uses (and the replays of its scripts): the design at a
/// quarter, enough for the pictures and cheap for the software renderer.
inline constexpr int kWidth = 180, kHeight = 320;
inline constexpr std::uint64_t kSeed = 20240601;

/// A folder of the build tree for what a run leaves behind: build*/tests/e2e/NAME.
fs::path artifactDir(const std::string& name);
/// The game's executable of this build.
fs::path gameBinary();
/// A file's whole content as bytes (empty when it cannot be read).
std::string readText(const fs::path& path);
/// The options of a run on that surface: headless, fixed step, seeded.
host::HostOptions runOptions();

class Driver {
public:
    /// What went wrong, said once: tests turn it into a failure, benchmarks into an error.
    using Fail = std::function<void(const std::string& what)>;

    struct Start {
        fs::path data;  // the data folder, emptied first unless `keepData`
        Fail fail;      // default: printed on the error stream
        bool keepData = false;
        std::function<void()> beforeStart;  // runs in the game's new contexts before its first step
        fs::path failureShot;               // where the frame of the first failure is pictured
        bool drawEveryFrame = false;        // else only the frames pictured are drawn
    };
    explicit Driver(Start start);
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    game::GameRun& run() { return *run_; }
    bool started() const { return run_ != nullptr; }
    const fs::path& data() const { return data_; }
    /// Something failed; a failed driver runs no more frames.
    bool failed() const { return failed_; }
    void fail(const std::string& what);

    /// Runs `n` frames.
    void frames(int n);
    /// Runs one frame (`beforeSwap` sees it drawn); every frame of the driver goes through here.
    void frame(const std::function<void()>& beforeSwap = {});
    /// A frame's CPU time (seconds): the whole process's (the software renderer's threads
    /// included), the game's thread's, and the part of that spent in the renderer's own work
    /// (inside the GL driver's calls and the swap).
    struct FrameCost {
        double process = 0;
        double thread = 0;
        double renderer = 0;
    };
    /// Is told the CPU time of every frame from now on (the renderer's share counted once a
    /// timer is set).
    void setFrameTimer(std::function<void(FrameCost)> timer) { timer_ = std::move(timer); }
    /// Runs frames until `done` holds (checked after each frame); fails, naming `what`, when it
    /// has not after `maxFrames`.
    bool until(const std::function<bool()>& done, int maxFrames, const std::string& what);

    /// A tap at a design point: down, two frames, up, two frames.
    void tap(host::Vec2 design);
    /// A finger down at the first point, moved through the others `framesPerPoint` frames apart,
    /// up at the last.
    void drag(const std::vector<host::Vec2>& design, int framesPerPoint = 3);
    void back();

    /// The scene the director holds ("ui.mode_main").
    static std::string scene();

    /// A layout of the screens that is built and drawn (its root on a stage that is drawn).
    struct Shown {
        std::string uri;
        std::shared_ptr<velm::LayoutRoot> ccb;
        std::shared_ptr<velm::KeyframeTargets> symbols;
    };
    /// Newest first.
    std::vector<Shown> shownLayouts() const;
    bool shows(const std::string& uri) const;
    /// The design point at the middle of a shown layout's symbol; fails without one.
    host::Vec2 symbolPoint(const std::string& uri, const std::string& symbol);
    void tapSymbol(const std::string& uri, const std::string& symbol);
    /// The design point at the middle of the button of a shown layout that fires `selector`
    /// ("btt_shop"), searched through the layouts built inside it too; fails without one drawn.
    host::Vec2 selectorPoint(const std::string& uri, const std::string& selector);
    void tapSelector(const std::string& uri, const std::string& selector);
    /// The same for the button of level `n` on the map of the main screen.
    host::Vec2 levelPoint(int n);
    void tapLevel(int n);
    /// The same for a symbol of a set a screen published for its tutorials ("level1", "bt_layer").
    host::Vec2 guidePoint(const std::string& set, const std::string& symbol);
    void tapGuide(const std::string& set, const std::string& symbol);
    /// The design point at the middle of a node's touch area (else its origin).
    static host::Vec2 pointOf(const host::Node& node);
    static host::Vec2 screenToDesign(host::Vec2 screen);

    /// Runs one frame, drawn, and writes it to `file` (PNG).
    void screenshot(const fs::path& file);

private:
    // What the screens built, held weakly: a layout goes when its screen lets it go.
    struct Built {
        std::string uri;
        std::weak_ptr<velm::LayoutRoot> ccb;
        std::weak_ptr<velm::KeyframeTargets> symbols;
    };
    fs::path data_;
    fs::path failureShot_;
    Fail fail_;
    bool failed_ = false;
    std::unique_ptr<game::GameRun> run_;
    std::function<void(FrameCost)> timer_;
    game::ScreenLayoutBuilder previous_;
    std::shared_ptr<std::vector<Built>> built_ = std::make_shared<std::vector<Built>>();
};

}  // namespace e2e
