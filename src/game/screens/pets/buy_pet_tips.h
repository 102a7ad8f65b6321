// The pet egg purchase `BuyPetTips`: one pet not owned yet, shown as the egg of its colour, bought
// with gems; buying hatches it into the pet's figure.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "game/data/pet.h"
#include "game/data/shop.h"
#include "game/screens/base/ui.h"

namespace game {

inline constexpr const char* kBuyPetTipsLayout = "res://ani/ccb/pet_shop.ccb";

/// The price label of an egg: "500" at position 1, "600" otherwise. The shop table charges
/// the same (its data test holds the two together).
std::string eggPriceLabel(int position);

class BuyPetTips final : public UI {
public:
    struct Args {
        std::shared_ptr<host::Agent> rtAgent;
        int index = 2;  // the pet's colour
        int petid = 1;  // its position within the colour
        /// Called once when the panel closes, with "esc" (its close button) or "back".
        std::function<void(const UnlockResult&)> unlock;
        /// Called once after a purchase.
        std::function<void()> updateView;
    };

    /// Opens the panel on a child of `args.rtAgent`. A place that holds no pet opens nothing:
    /// the opener is unlocked at once with "esc".
    static std::shared_ptr<BuyPetTips> create(Args args);
    /// The panel opened last.
    static std::weak_ptr<BuyPetTips> latest();

    /// `btt_ok`: pays the egg's shop entry with gems and hatches the pet.
    void buy();
    /// Closes the panel, passing `result` to the opener's unlock.
    void exit(const UnlockResult& result);
    /// 1: the line before the purchase; anything else: the line after it.
    void showTipInfo(int flag);
    void lockCCB() override { lockDialog(); }
    void unlockCCB() override { unlockDialog(); }

    int index() const { return index_; }
    int petid() const { return petid_; }
    bool bought() const { return bought_; }
    /// The node on `action_pet` that shows the egg, or the pet once it hatched.
    const std::shared_ptr<host::Node>& figure() const { return figure_; }

private:
    BuyPetTips() = default;
    void enter();
    void updateView();

    Args args_;
    int index_ = 2, petid_ = 1;
    const data::PetRecord* pet_ = nullptr;
    const data::ShopEntry* entry_ = nullptr;
    std::shared_ptr<host::Node> figure_;
    bool bought_ = false;
};

/// Opens the panel from a `ScreenArgs` record (`index`, `petid`, `unlock`, `updateView`), as the
/// screens open it by name "ui.BuyPetTips".
std::shared_ptr<BuyPetTips> runBuyPetTips(const std::shared_ptr<host::Agent>& rtAgent,
                                          std::shared_ptr<ScreenArgs> args);

}  // namespace game
