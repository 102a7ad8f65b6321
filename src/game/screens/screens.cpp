// Registration of the scene-flow scenes and of the cloud transition.
#include "game/screens/screens.h"

#include <memory>

#include "game/screens/dialogs.h"
#include "game/screens/mode_check.h"
#include "game/screens/mode_main.h"
#include "game/screens/pet_home.h"
#include "game/screens/pet_level_up.h"
#include "game/screens/play/play_screens.h"
#include "game/screens/setting.h"
#include "game/screens/stage_change.h"
#include "game/services/helpers.h"
#include "velm/runtime/director.h"

namespace game {

void registerScreens() {
    velm::scenes().add("ui.loading", loadingScene);
    velm::scenes().add("ui.guide_showing", guideShowingScene);
    velm::scenes().add("ui.pet_home", petHomeScene);
    velm::scenes().add("ui.mode_main", modeMainScene);
    registerPlayScreens();
    dialogs().add(kCheckPanel, runCheckPanel);
    dialogs().add(kDailyNotice, runDailyNotice);
    dialogs().add(kSetting, [](const std::shared_ptr<host::Agent>& agent, std::shared_ptr<ScreenArgs> args) {
        Setting::create(agent, std::move(args));
    });
    dialogs().add(kPetLevelUp,
                  [](const std::shared_ptr<host::Agent>& agent, std::shared_ptr<ScreenArgs> args) {
                      Levelup::Args a;
                      a.pos_id = args->pos_id.value_or(1);
                      a.pet_id = args->pet_id.value_or(1);
                      a.unlockCCB = [args] {
                          if (args->unlockCCB) args->unlockCCB(std::nullopt);
                      };
                      if (args->updateView) a.updateView = args->updateView;
                      Levelup::create(agent, std::move(a));
                  });
}

void installCloudTransition() {
    setCloudFin([](const std::shared_ptr<host::Agent>& rtAgent, std::function<void()> callback) {
        StageChange::create()->fin(rtAgent, std::move(callback));
    });
}

}  // namespace game
