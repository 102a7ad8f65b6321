// Registration of the scene-flow scenes and of the cloud transition.
#include "game/screens/screens.h"

#include <memory>

#include "game/core/buy_pet_tips.h"
#include "game/screens/base/dialogs.h"
#include "game/screens/base/stage_change.h"
#include "game/screens/lucky_draw/raffle_home.h"
#include "game/screens/map/mode_check.h"
#include "game/screens/map/mode_main.h"
#include "game/screens/map/setting.h"
#include "game/screens/pets/buy_pet_tips.h"
#include "game/screens/pets/pet_home.h"
#include "game/screens/pets/pet_level_up.h"
#include "game/screens/play/play_screens.h"
#include "game/screens/shop/energy_shop.h"
#include "game/screens/shop/shop.h"
#include "game/screens/shop/tittle_control.h"
#include "game/services/helpers.h"
#include "velm/runtime/director.h"

namespace game {

// Fills the tables through which scenes and dialogs are opened by name, and connects two other
// openers to the same screens. Scenes go to `velm::scenes()` as plain functions; dialogs go to
// `dialogs()` as callbacks that take an agent and shared `ScreenArgs`, some through a lambda that
// converts or forwards them. Registering opens nothing: a lambda's body runs when its entry is
// called. The cloud transition is set by a separate function, so neither call depends on the
// other.
void registerScreens() {
    velm::scenes().add("ui.loading", loadingScene);
    velm::scenes().add("ui.guide_showing", guideShowingScene);
    velm::scenes().add("ui.pet_home", petHomeScene);
    velm::scenes().add("ui.mode_main", modeMainScene);
    registerPlayScreens();
    velm::scenes().add("ui.raffle_home", raffleHomeScene);
    dialogs().add(kCheckPanel, runCheckPanel);
    dialogs().add(kDailyNotice, runDailyNotice);
    dialogs().add(kSetting, [](const std::shared_ptr<host::Agent>& agent, std::shared_ptr<ScreenArgs> args) {
        Setting::create(agent, std::move(args));
    });
    dialogs().add(kPetLevelUp,
                  [](const std::shared_ptr<host::Agent>& agent, std::shared_ptr<ScreenArgs> args) {
                      // `Levelup` has its own argument type, so the shared `ScreenArgs` is
                      // translated here; a missing position or pet id becomes 1.
                      Levelup::Args a;
                      a.pos_id = args->pos_id.value_or(1);
                      a.pet_id = args->pet_id.value_or(1);
                      // Capturing `args` by value keeps it alive until the dialog unlocks. The
                      // opener's callback is looked up only then, and is called with
                      // `std::nullopt` because this one has no result to pass on.
                      a.unlockCCB = [args] {
                          if (args->unlockCCB) args->unlockCCB(std::nullopt);
                      };
                      if (args->updateView) a.updateView = args->updateView;
                      Levelup::create(agent, std::move(a));
                  });
    dialogs().add(kShop, [](const std::shared_ptr<host::Agent>& agent, std::shared_ptr<ScreenArgs> args) {
        runShop(agent, std::move(args));
    });
    dialogs().add(kEnergyShop,
                  [](const std::shared_ptr<host::Agent>& agent, std::shared_ptr<ScreenArgs> args) {
                      Enargy::create(agent, std::move(args));
                  });
    // The opener hook and the `kShop` entry both end in `runShop`, so a change to how the shop
    // opens belongs there, not in one of the two lambdas.
    setShopOpener([](const std::shared_ptr<host::Agent>& agent, std::shared_ptr<ScreenArgs> args) {
        runShop(agent, std::move(args));
    });
    dialogs().add(kBuyPetTips,
                  [](const std::shared_ptr<host::Agent>& agent, std::shared_ptr<ScreenArgs> args) {
                      runBuyPetTips(agent, std::move(args));
                  });
    // The core has its own argument struct, copied here field by field; a field added to one
    // struct must be added here too. `a` is taken by value so that its callbacks can be moved.
    core::setBuyPetTips([](core::BuyPetTipsArgs a) {
        BuyPetTips::Args args;
        args.rtAgent = a.rtAgent;
        args.index = a.index;
        args.petid = a.petid;
        args.unlock = std::move(a.unlock);
        args.updateView = std::move(a.updateView);
        BuyPetTips::create(std::move(args));
    });
}

void installCloudTransition() {
    // Each closing gets a new `StageChange`, so no state carries over from one transition to the
    // next.
    setCloudFin([](const std::shared_ptr<host::Agent>& rtAgent, std::function<void()> callback) {
        StageChange::create()->fin(rtAgent, std::move(callback));
    });
}

}  // namespace game
