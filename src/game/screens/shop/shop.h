// The shop `Gem`: a dialog over its opener that sells props (the "item" tab, nine prop cards) and
// energy (the "energy" tab: a full refill and five more maximum) for gems, with the gems held and
// the energy display.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "game/screens/base/screen_widgets.h"
#include "game/screens/base/ui.h"
#include "game/screens/shop/energy_display.h"
#include "velm/gfx/action.h"

namespace game {

class Proplevel;

inline constexpr const char* kShopLayout = "res://ani/ccb/mode_itemshop.ccb";
inline constexpr int kPropCards = 9;
/// The energy icon: full energy or more than two points, and two points or fewer.
inline constexpr const char* kEnergyIcon = "res://ani/ui/img_energy.png";
inline constexpr const char* kEnergyLowIcon = "res://ani/ui/img_energy_1.png";

/// The icon's picture for the energy at `now` with the maximum `life` and the anchor `lifetime`.
const char* energyIconUri(double now, double life, double lifetime);

class Gem final : public UI {
public:
    /// Opens the shop on a child of `rtAgent` on the tab `args->name` ("item" or "energy"; any
    /// other name opens "item"); `args->unlock` runs, without a result, when it closes.
    static std::shared_ptr<Gem> create(const std::shared_ptr<host::Agent>& rtAgent,
                                       std::shared_ptr<ScreenArgs> args);

    /// Shows the gems held, as the save record holds them (a negative count keeps its sign).
    void updateView();
    /// The dialog lock (the prop cards lock the shop around their quantity panel).
    void lockCCB() override { lockDialog(); }
    void unlockCCB() override { unlockDialog(); }
    /// Closes the shop: the back key is given up, the opener unlocked, layout and agent removed.
    void exit();

    // The tabs: raise or let go of a tab's button, slide a tab's layer in from either side.
    void btinAction(const std::string& tab);
    void btoutAction(const std::string& tab);
    void layerLeftAction(const std::string& tab);
    void layerRightAction(const std::string& tab);
    /// `btt_energy` and `btt_item`.
    void showEnergyTab();
    void showItemTab();
    /// `btt_buyenergyfull` and `btt_buyenergyup`.
    void buyEnergyFull();
    void buyEnergyUp();

    const std::string& name() const { return name_; }
    const std::string& currentLayer() const { return currentLayer_; }
    const std::string& currentButton() const { return currentButtton_; }
    const std::array<std::shared_ptr<Proplevel>, kPropCards>& propList() const { return propList_; }
    /// Set once the fourth enter step bound the buttons.
    bool isReady() const { return ready_; }
    /// The shop opened last, if it is still open (for inspectors and tests).
    static std::weak_ptr<Gem> latest();

private:
    Gem() = default;
    void enter();
    void loadPropCCB();
    void initScene();
    void gettime();
    void showEnergyIcon();
    /// Plays `section` of `table` with its two tracks on two symbols; the player goes at its end.
    void playOn(const std::string& table, const std::string& section, const std::string& track1,
                const std::string& symbol1, const std::string& track2, const std::string& symbol2);

    std::string name_ = "item";
    std::string currentLayer_, currentButtton_;
    std::array<std::shared_ptr<Proplevel>, kPropCards> propList_;
    std::shared_ptr<velm::Action> mode_action_;
    std::shared_ptr<EnergyDisplay> energy_;
    CachedLabels labels_;
    std::string icon_;
    bool ready_ = false;
};

/// Opens the shop as the screens open it by name ("ui.Shop") and as the title bar's energy button does.
std::shared_ptr<Gem> runShop(const std::shared_ptr<host::Agent>& rtAgent, std::shared_ptr<ScreenArgs> args);

}  // namespace game
