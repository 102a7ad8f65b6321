// The two screens that end a level not won: the out-of-steps screen (the core's `Step`), which
// shows the targets still missing and leads on, and the lost screen (`Lose`), which counts the
// failure, offers to skip the level for 120 gems, to play again, to level a pet up or to go back
// to the main screen, and from level 5 opens the pet level-up panel for the weakest pet.
#pragma once

#include <memory>

#include "game/core/result_screens.h"
#include "game/core/rules/level_data.h"
#include "game/screens/base/ui.h"

namespace game {

/// The gems a skipped level costs.
inline constexpr double kPassCost = 120;

/// The lost screen's count of a failure: a level never won (0 stars stored) adds 1 to its entry's
/// `loseNum` and saves; a level won before, or without an entry, is left alone.
void countLoss(int level);
/// The skip of a level: below level 60, with the next level not open yet and at least 120 gems,
/// takes the gems, raises the level's stars to 1 and opens the next level; true when it did.
/// Otherwise nothing changes.
bool passLevel(int level);

/// The out-of-steps screen; the core's `Step` opener.
class OutOfSteps final : public UI {
public:
    /// Enters at once, on a child of `rtAgent`. Raises for an unreadable level file.
    static std::shared_ptr<OutOfSteps> create(const std::shared_ptr<host::Agent>& rtAgent,
                                              core::ResultScreenArgs args);
    /// The out-of-steps screen opened last, if any (for inspectors and tests).
    static std::weak_ptr<OutOfSteps> latest();
    /// `btt_no`: the layout goes and the lost screen opens on this screen's agent.
    void next();

    core::ResultScreenArgs result;
    core::Mission targets;

private:
    void enter();
    void initScene();
};

class Lose final : public UI {
public:
    /// Plays "ingame_lose", counts the failure and enters at once, on `rtAgent` itself.
    static std::shared_ptr<Lose> create(const std::shared_ptr<host::Agent>& rtAgent,
                                        core::ResultScreenArgs args);

    /// The lost screen opened last, if any (for inspectors and tests).
    static std::weak_ptr<Lose> latest();
    /// The back key: plays "fout", then the opener's unlock and the main screen.
    void exit();
    /// The dialog lock: the layout's touch and the back key.
    void lockCCB() override;
    void unlockCCB() override;

    core::ResultScreenArgs result;
    /// The pet level-up panel was opened (once per lost screen).
    bool petUpOpened = false;
    bool leaving = false;
    std::shared_ptr<velm::Action> action;

private:
    void enter();
    void initScene();
    void openPetUp();
    void again();
};

inline constexpr const char* kStepLayout = "mode_buyreborn";
inline constexpr const char* kLoseLayout = "lose";

}  // namespace game
