// The level-start overlay (`Ready1`): between the map and a level from the fifth on. It shows the
// level's number, energy cost, targets and steps, five prop bubbles bought with gold, and the
// pet in use of every colour with a picker; its start button spends the energy and enters the level.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "game/screens/base/ui.h"
#include "game/screens/map/item_ready.h"
#include "game/screens/map/level_summary.h"

namespace game {

class Ready1 final : public UI {
public:
    /// Builds and enters the overlay at once: `args->rtAgent` (the opener's agent), `level` and
    /// `unlock`. Raises for an unreadable level file.
    static std::shared_ptr<Ready1> create(std::shared_ptr<ScreenArgs> args);

    /// Every bubble gives its gold back, then the overlay closes.
    void exit();
    void lockCCB() override { lockDialog(); }
    void unlockCCB() override { unlockDialog(); }

    /// The start button's work, 0.1 s after its tap: spends the energy and enters the level, or
    /// opens the shop's energy tab when the energy is short.
    void start();
    /// Redraws the pets of the five colours from the save record.
    void drawPets();
    /// Opens, switches or closes the picker of colour c (the picker buttons' rule).
    void togglePicker(int c);
    void closePicker();
    void fillPicker(int c);
    void choose(int k);
    void petButton(int colour);

    /// The overlay opened last, if it is still open (for inspectors and tests).
    static std::weak_ptr<Ready1> latest();

    int level = 0;
    LevelSummary gemeData;
    int uselifenum = 0;
    std::array<std::shared_ptr<ItemReady>, 5> items;
    std::array<std::shared_ptr<host::Node>, 5> petStageList;
    std::array<std::shared_ptr<host::Node>, 3> petList;
    std::optional<int> selectedpetinfo;
    /// True from the start button's tap until the start is decided: later taps do nothing.
    bool starting = false;

private:
    void enter();
    void loadLayout();
    void initScene();
    void setPickerTouch(bool on);
    void openEggPurchase(int colour, int position);
    std::array<std::optional<double>, 3> homeY_;
};

inline constexpr const char* kReadyLayout = "class_ready";
/// Seconds between the start button's tap and the start.
inline constexpr double kStartDelay = 0.1;

/// The in-level scene's props: a list of five, true where the bubble of that slot is bought.
velm::Value boughtProps(const std::array<std::shared_ptr<ItemReady>, 5>& items);
/// The targets and the steps of a level on the level-start layout.
void drawMissionView(const ScreenLayout& layout, const LevelSummary& level);
/// The start rule of both level-start screens: spends `cost` energy points and loads the level
/// with the bought props; when the energy is short, nothing is spent: `screen` locks itself and
/// opens the shop's energy tab, whose closing runs `redraw` and unlocks the screen. False then.
bool startOrShop(UI& screen, int level, int cost, const velm::Value& props, std::function<void()> redraw);
/// The start button of both level-start screens: the first tap while no start is under way sets
/// `starting` and calls `start` after `kStartDelay`, unless the screen is gone by then.
template <class S>
void tapStart(S& screen) {
    if (screen.starting) return;
    screen.starting = true;
    std::weak_ptr<S> weak = std::static_pointer_cast<S>(screen.shared_from_this());
    screen.rtAgent->setTimeout(
        [weak] {
            if (auto p = weak.lock()) p->start();
        },
        kStartDelay);
}

/// Spends `cost` points at the start of a level at `now` (whole seconds): the new energy anchor,
/// or nothing when fewer points are held. Energy above the maximum is not kept: from full, a whole
/// 600 s run towards the next point.
std::optional<double> startAnchor(double now, double life, double lifetime, double cost);

}  // namespace game
