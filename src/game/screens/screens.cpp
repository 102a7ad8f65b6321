// Registration of the scene-flow scenes and of the cloud transition.
#include "game/screens/screens.h"

#include <memory>

#include "game/screens/pet_home.h"
#include "game/screens/stage_change.h"
#include "game/services/helpers.h"
#include "velm/runtime/director.h"

namespace game {

void registerScreens() {
    velm::scenes().add("ui.loading", loadingScene);
    velm::scenes().add("ui.guide_showing", guideShowingScene);
    velm::scenes().add("ui.pet_home", petHomeScene);
}

void installCloudTransition() {
    setCloudFin([](const std::shared_ptr<host::Agent>& rtAgent, std::function<void()> callback) {
        StageChange::create()->fin(rtAgent, std::move(callback));
    });
}

}  // namespace game
