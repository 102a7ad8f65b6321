// The in-level screen "ui.pet_ingame" (`Ingame`): reads the level file, builds the puzzle core's
// game on the lower stage of the cloud transition and the head-up display on the upper one, adds
// the five prop buttons, shows the targets, parts the clouds and starts the game. It is the
// core's `uiEvs`: the core calls it back to redraw targets, steps, score, stars and combo, to
// manage the prop buttons and to lock it when the level ends.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "game/core/rules/level_data.h"
#include "game/core/ui_evs.h"
#include "game/screens/base/stage_change.h"
#include "game/screens/base/ui.h"
#include "game/screens/play/played_game.h"
#include "velm/gfx/primitives/wheel_progress.h"
#include "velm/runtime/transition.h"
#include "velm/runtime/value.h"

namespace game {

class ItemGame;
class Mission;
class Pause;

/// The scene arguments of the in-level scene: the level and the props bought on the level-start
/// overlay (flag 1 three extra steps, flag 2 a refresh prop, flag 3 a small bomb).
struct IngameArgs {
    int level = 1;
    std::array<bool, 5> item{};
};
/// Reads {`level`, `item`} of the director's arguments; a missing or bad level raises velm::Error.
IngameArgs readIngameArgs(const velm::Values& args);

class Ingame final : public UI, public core::UiEvs {
public:
    /// What the level scene and the endless scene set up differently.
    struct Setup {
        IngameArgs args;
        std::shared_ptr<const core::GameData> gameData;
        /// The score thresholds of the three stars (ascending).
        std::array<int, 3> thresholds{};
        GameFactory newGame;
        std::string music = "music_ingame";
        /// The endless scene: its pause button opens the endless pause dialog, and its HUD shows
        /// no stars.
        bool endless = false;
    };
    /// Raises velm::Error for a level without an entry in the star table.
    static Setup levelSetup(IngameArgs args);

    /// The screen on the scene's agent; `start` runs the scene.
    static std::shared_ptr<Ingame> create(const std::shared_ptr<host::Agent>& agent, Setup setup);
    /// The scene's start: the clouds stand closed, then the enter sequence runs behind them.
    void start();

    // The core callbacks.
    void updateView(std::optional<std::string_view> name) override;
    void Point() override;
    void comb(double factor) override;
    void verifyItem() override;
    void itemSelect(int slot) override;
    void clearItemSelect(std::optional<int> used) override;
    /// Locks the HUD's stage (counted), pauses the game and withdraws the back-key handler.
    void lockCCB() override;
    void unlockCCB() override;
    void itemlockCCB() override;
    void itemunlockCCB() override;
    std::shared_ptr<velm::KeyframeTargets> symbols() override { return layout.symbols; }

    /// The pause button (and the back key): pauses the game, locks the screen and opens the pause
    /// dialog, whose continue resumes the game twice.
    void pauseButton();

    /// The in-level screen of the running scene, if any (for inspectors and tests).
    static std::weak_ptr<Ingame> latest();

    int level() const { return setup_.args.level; }
    const Setup& setup() const { return setup_; }
    /// The level's targets in slot order (the mission of the level data).
    const core::Mission& targets() const { return setup_.gameData->mission; }
    /// The full mark of the score wheel: the sum of the three thresholds.
    double wheelFull() const;
    /// True while the step counter pulses.
    bool stepPulsing() const { return pulse_.has_value(); }
    /// True once the last enter step has started the game.
    bool started = false;

    std::shared_ptr<PlayedGame> game;
    std::array<std::shared_ptr<ItemGame>, 5> itemList;
    std::shared_ptr<Mission> mission;
    /// The pause dialog last opened.
    std::weak_ptr<Pause> pauseDialog;
    std::shared_ptr<StageChange> stageChange;
    std::shared_ptr<host::Stage2D> stage1, ccbStage;
    std::shared_ptr<velm::gfx::WheelProgress> wheel;

private:
    void enter();
    void buildGame();
    void buildLayout();
    void buildItems();
    void initScene();
    void pulseTarget(int slot);
    void setStepPulse(bool on);

    Setup setup_;
    std::optional<host::ListenerId> pulse_;
    /// The running pulse of each target icon: a new pulse replaces the one before.
    std::array<velm::transition::Handle, 3> targetPulses_;
};

/// The scene script "ui.pet_ingame". A level that cannot be played (its file missing, refused or
/// damaged, no star thresholds) is printed with why and shows `LevelRefused`, which leads back
/// to the map; bad scene arguments raise velm::Error.
velm::Value petIngameScene(const std::shared_ptr<host::Agent>& agent, const velm::Values& args);

inline constexpr const char* kIngameLayout = "res://ani/ccb/mode_gameui.ccb";
inline constexpr const char* kWheelImage = "res://ani/ui/ui_ingame_pingxing.png";
inline constexpr double kWheelTexture = 152;
/// Seconds from the start of the scene's play to the music.
inline constexpr double kMusicDelay = 1;
/// The target icons rest at half size and pulse to full size: up in 0.1 s, down in 0.5 s.
inline constexpr double kTargetRest = 0.5;
inline constexpr double kTargetPulseUp = 0.1;
inline constexpr double kTargetPulseDown = 0.5;

}  // namespace game
