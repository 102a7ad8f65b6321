// The mission pop-up (`Mission`): the level's targets once over the in-level HUD, a title and for
// each target its icon and "x" + the count; it plays its animation and closes itself.
#pragma once

#include <functional>
#include <memory>

#include "game/core/rules/game_record.h"
#include "game/screens/base/ui.h"

namespace game {

class Mission final : public UI {
public:
    struct Args {
        std::shared_ptr<host::Agent> rtAgent;
        std::shared_ptr<host::Stage2D> fatherStage;
        core::Mission missiondata;
        std::function<void()> unlock;
    };
    /// The pop-up on a child of `args.rtAgent`; the opener then fires `evs["enter"]`.
    static std::shared_ptr<Mission> create(Args args);
    /// Closes once: the opener's unlock, then the player and its layout go.
    void exit();

    std::shared_ptr<velm::Action> mode_action;

private:
    void enter();
    Args args_;
};

inline constexpr const char* kMissionTable = "taskgoalAction";

}  // namespace game
