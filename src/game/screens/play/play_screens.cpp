// Registration of the level play screens.
#include "game/screens/play/play_screens.h"

#include "game/core/result_screens.h"
#include "game/screens/play/endless.h"
#include "game/screens/play/ingame.h"
#include "game/screens/play/lose.h"
#include "game/screens/play/rank_endless.h"
#include "game/screens/play/win.h"
#include "velm/runtime/director.h"

namespace game {

void registerResultScreens() {
    auto& screens = core::resultScreens();
    screens.Win = [](const std::shared_ptr<host::Agent>& agent, core::ResultScreenArgs args) {
        Win::create(agent, std::move(args));
    };
    screens.Step = [](const std::shared_ptr<host::Agent>& agent, core::ResultScreenArgs args) {
        OutOfSteps::create(agent, std::move(args));
    };
    screens.Lose = [](const std::shared_ptr<host::Agent>& agent, core::ResultScreenArgs args) {
        // When no chain is possible the core opens the lost screen straight over the playing
        // screen, which it leaves unlocked: the lost screen takes it over, so that its HUD takes
        // no taps and one back press reaches the lost screen alone.
        if (args.gameargs)
            if (auto ui = args.gameargs->uiEvs.lock()) ui->lockCCB();
        Lose::create(agent, std::move(args));
    };
    screens.RankEndless = [](const std::shared_ptr<host::Agent>& agent, int score) {
        RankEndless::create(agent, score);
    };
}

void registerPlayScreens() {
    velm::scenes().add("ui.pet_ingame", petIngameScene);
    velm::scenes().add("ui.endless_ingame", endlessIngameScene);
    registerResultScreens();
}

}  // namespace game
