// The main screen "ui.mode_main" (`Modemain`): the level map with, over it, the player's gold,
// gems and energy and the buttons to settings, shop, pet home, lucky draw, check panel and the
// endless mode. A tapped level starts straight (levels 1 to 4) or through the level-start overlay.
#pragma once

#include <memory>

#include "game/screens/base/stage_change.h"
#include "game/screens/base/ui.h"
#include "game/screens/map/map_controller.h"
#include "game/screens/shop/energy_display.h"
#include "velm/runtime/value.h"

namespace game {

class Modemain final : public UI {
public:
    /// The screen on the scene agent; it waits for its `enter` event with (stage1, transition).
    static std::shared_ptr<Modemain> create(const std::shared_ptr<host::Agent>& agent);

    /// The scene's start: the transition's clouds stand closed, then the enter sequence runs.
    void start();
    /// The level selection of the map: levels 1 to 4 straight into the level after 0.1 s, the
    /// others (and all with `noguide`) through the level-start overlay.
    void ready(int level);
    /// Layout input off, the map locked, the back-key handler withdrawn (and the reverse).
    void lockCCB() override;
    void unlockCCB() override;
    /// The daily sign-in check: the notice once per day of the month (nothing calls it).
    void signCheck();

    /// The main screen of the running scene, if any (for inspectors and tests).
    static std::weak_ptr<Modemain> latest();
    /// True once the enter sequence has ended: the buttons answer.
    bool entered = false;

    std::shared_ptr<MapController> mapController;
    std::shared_ptr<StageChange> stageChange;
    std::shared_ptr<host::Stage2D> stage1;
    std::shared_ptr<EnergyDisplay> energy;

private:
    void enter();
    void loadLayout(std::function<void()> next);
    void initScene();
    void setPetBadge();
    void startDisplay();
    void bindButtons();
};

/// The scene script "ui.mode_main".
velm::Value modeMainScene(const std::shared_ptr<host::Agent>& agent, const velm::Values& args);

/// Whether the pet button's badge shows: some owned pet below the top level has the materials
/// for its next level.
bool petBadgeShown();

inline constexpr const char* kMainLayout = "res://ani/ccb/mode_main.ccb";
/// The sky behind the map: red 0, green 174/255, blue 1.
inline constexpr host::Color kMapSky{0, 174.0f / 255, 1, 1};

}  // namespace game
