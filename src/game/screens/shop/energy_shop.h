// The energy dialog `Enargy`: the energy display and two offers at the fixed gem prices of
// `data.shop.gem`, a full refill and five more maximum, paid with the record's own operations.
#pragma once

#include <memory>

#include "game/screens/base/ui.h"
#include "game/screens/shop/energy_display.h"

namespace game {

inline constexpr const char* kEnergyShopLayout = "res://ani/ccb/mode_energyshop.ccb";
/// The name it is opened by (no screen of the game opens it).
inline constexpr const char* kEnergyShop = "ui.Enargy";

class Enargy final : public UI {
public:
    /// Opens the dialog on a child of `rtAgent`; `args->unlock` runs, without a result, when it
    /// closes. The first dialog of a run prints the price table.
    static std::shared_ptr<Enargy> create(const std::shared_ptr<host::Agent>& rtAgent,
                                          std::shared_ptr<ScreenArgs> args);

    /// `btt_buy1`: with more gems than the refill's price, takes them and fills the energy.
    void buyRefill();
    /// `btt_buy2`: with more gems than its price, takes them and raises the maximum by 5.
    void buyMaximum();
    /// `btt_exit`.
    void exit();
    void lockCCB() override { lockDialog(); }
    void unlockCCB() override { unlockDialog(); }

    const std::shared_ptr<EnergyDisplay>& energyDisplay() const { return energy_; }

private:
    Enargy() = default;
    void enter();

    std::shared_ptr<EnergyDisplay> energy_;
};

}  // namespace game
