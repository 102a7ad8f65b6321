// The pet egg panel `BuyPetTips` that a tap on an empty pet slot opens.
//
// Filled by the pet egg purchase dialog of the pet screens: it registers its opener with
// `setBuyPetTips` at start-up. The core's pet slots call it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/agent.h"

namespace game::core {

/// The position within its colour of the pet that an empty slot's egg offers.
inline constexpr int kSlotEggPosition = 1;

struct BuyPetTipsArgs {
    std::shared_ptr<host::Agent> rtAgent;
    int index = 1;                 // the pet slot, a colour 1 to 5
    int petid = kSlotEggPosition;  // the pet's position within the colour
    /// Called once when the dialog closes, with "esc" (its exit button) or "back" (the back key).
    std::function<void(const std::optional<std::string>& result)> unlock;
    /// Called after a pet was bought with gems.
    std::function<void()> updateView;
};

using BuyPetTipsOpener = std::function<void(BuyPetTipsArgs args)>;

void setBuyPetTips(BuyPetTipsOpener opener);
/// Opens the dialog; without an opener prints a console line and calls `unlock` with "esc" so
/// that the caller's input is not left locked.
void openBuyPetTips(BuyPetTipsArgs args);

}  // namespace game::core
