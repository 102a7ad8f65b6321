// The older level-start screen (`Ready`): the level-start overlay's layout, targets, props and
// start rule, with the pet chooser in place of its pet buttons and picker, an info line for the
// centred pet, and entry and exit animations. Nothing in the game opens it.
#pragma once

#include <array>
#include <memory>

#include "game/screens/base/ui.h"
#include "game/screens/map/item_ready.h"
#include "game/screens/map/level_summary.h"
#include "game/screens/pets/pet_control.h"

namespace game {

class Ready final : public UI {
public:
    /// Opens the screen on a child of `rtAgent` with `args->level` and `args->unlock`.
    static std::shared_ptr<Ready> create(const std::shared_ptr<host::Agent>& rtAgent,
                                         std::shared_ptr<ScreenArgs> args);

    /// Gives every bought prop's gold back, then plays "fout" and closes.
    void exit();
    void lockCCB() override { lockDialog(); }
    void unlockCCB() override { unlockDialog(); }
    void start();
    /// Targets, steps and the arrows hidden for colours that cannot scroll.
    void draw();
    /// The chooser's notification: the info line and the colour's arrows.
    void petdata(int colour, int position, const std::string& name, double attack, double level,
                 const std::string& skill);

    int level = 0;
    LevelSummary gemeData;
    int uselifenum = 0;
    std::array<std::shared_ptr<ItemReady>, 5> items;
    std::shared_ptr<PetControl> petControl;
    int infoShowing = 0;
    std::shared_ptr<velm::Action> action;
    bool starting = false;

private:
    void enter();
    void setArrows(int colour, std::optional<int> position);
};

}  // namespace game
