// Dialogs and small overlays that screens open by their module names ("ui.mode_check", "ui.Shop"),
// each run with a runtime agent and the opener's arguments.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "game/screens/base/ui.h"
#include "host/agent.h"

namespace game {

/// Opens the dialog on `rtAgent` (the agent the dialog works under, or whose child it makes).
using DialogFn =
    std::function<void(const std::shared_ptr<host::Agent>& rtAgent, std::shared_ptr<ScreenArgs> args)>;

/// The dialogs by module name; the later registration of a name wins.
class DialogRegistry {
public:
    void add(const std::string& name, DialogFn fn) { dialogs_[name] = std::move(fn); }
    bool contains(const std::string& name) const { return dialogs_.count(name) > 0; }
    /// Runs the dialog of that name. A name nobody registered (a screen not in this build) is
    /// reported on the console and the opener's unlock is called at once, so the opener goes on.
    void open(const std::string& name, const std::shared_ptr<host::Agent>& rtAgent,
              std::shared_ptr<ScreenArgs> args) const;

private:
    std::map<std::string, DialogFn> dialogs_;
};

DialogRegistry& dialogs();

/// The names openers use.
inline constexpr const char* kCheckPanel = "ui.mode_check";
inline constexpr const char* kDailyNotice = "ui.game_notice";
inline constexpr const char* kSetting = "ui.Setting";
/// The shop: `name` "item" or "energy"; `unlock` when it closes.
inline constexpr const char* kShop = "ui.Shop";
/// The pet level-up: `pos_id` colour, `pet_id` position, `unlockCCB`, `updateView`.
inline constexpr const char* kPetLevelUp = "ui.PetLevelUp";
/// The pet egg purchase: `index` colour, `petid` position, `unlock`, `updateView`.
inline constexpr const char* kBuyPetTips = "ui.BuyPetTips";

}  // namespace game
