// The headless play harness: a world for one level on the manual clock at 1/60 s, the real core
// on the doubles of its parts, touches through the real gesture layer at cell centres, and the
// per-frame invariants of the round sequence.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "doubles.h"
#include "game/core/board.h"
#include "game/core/game.h"
#include "game/core/rules/level_data.h"
#include "game/services/record/record.h"
#include "host/agent.h"
#include "host/console.h"
#include "host/recording_audio.h"

namespace testsupport {

struct HarnessOptions {
    int level = 10;
    std::uint64_t seed = 1;
    std::optional<LevelItems> item;
    std::array<int, 3> thresholds = {1000, 3000, 6000};
    bool checkInvariants = true;
    bool start = true;  // call `start` at once
    /// The real parts of the core (pets, enemies, blasts, hint, win sequence, props, obstacles)
    /// in place of the doubles; the screens stay stand-ins.
    bool real = false;
    /// The endless variant in place of `Game`.
    bool endless = false;
    /// Changes to the doubles' parts before the game is made.
    std::function<void(CoreParts&)> parts;
    /// The tutorials of the first levels marked completed, so that they do not run.
    bool guidesDone = false;
    /// Changes to the fresh save record before the game is made (pets, losses ...).
    std::function<void(game::Record&)> record;
};

class PlayHarness {
public:
    /// Builds the world and the game of `data`.
    PlayHarness(GameData data, HarnessOptions options = {});
    ~PlayHarness();
    PlayHarness(const PlayHarness&) = delete;
    PlayHarness& operator=(const PlayHarness&) = delete;

    Game& game() const { return *game_; }
    Board& board() const { return game_->board(); }
    RecordingUi& ui() const { return *ui_; }
    const std::shared_ptr<Game>& gamePtr() const { return game_; }
    host::ManualLoop& loop() { return *loop_; }

    /// One frame of 1/60 s, then the invariants.
    void step();
    void run(int frames);
    void runSeconds(double seconds);
    /// Runs until `done` answers yes or `seconds` have passed; false on the time-out.
    bool runUntil(const std::function<bool()>& done, double seconds = 60);
    double now() const;

    /// The board waits for a chain: open for input with the lock count at 0.
    bool boardOpen() const;
    /// The level reached a result: won, out of steps or lost.
    bool ended() const;

    // Touches through the gesture layer, at the centres of cells.
    void touchDown(int cell);
    void touchMove(int cell);
    void touchUp();
    /// Draws a chain through the cells (a frame between cells) and lifts the finger.
    void drawChain(const std::vector<int>& cells);
    /// Touches a cell and lifts the finger without moving.
    void tap(int cell);
    /// The same at a point in board coordinates.
    void tapAt(Point p);

    /// Every invariant broken so far ("frame 123: lock count -1 ...").
    const std::vector<std::string>& violations() const { return violations_; }
    /// The names of the sounds played since the last call.
    std::vector<std::string> takeSounds();
    /// The board as text: one word per cell (piece code, obstacle class or "."), rows by line.
    std::string boardText() const;
    host::ConsoleCapture& console() { return *console_; }

private:
    void checkInvariants();
    host::Vec2 screenPoint(int cell) const;
    host::Vec2 screenPoint(Point p) const;

    HarnessOptions options_;
    std::filesystem::path dir_;
    std::unique_ptr<host::ManualLoop> loop_;
    std::unique_ptr<host::ConsoleCapture> console_;
    std::shared_ptr<RecordingUi> ui_;
    std::shared_ptr<host::Stage2D> stage_;
    std::shared_ptr<Game> game_;
    std::vector<std::string> violations_;
    int faultsAtStart_ = 0;
    host::Vec2 lastTouch_;
    std::uint64_t frame_ = 0;
};

/// The recording audio backend every harness of the process shares.
std::shared_ptr<host::RecordingAudio> harnessAudio();

}  // namespace testsupport
