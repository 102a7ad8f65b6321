// The pause dialogs (`Pause`): over the in-level screen, holding the game; continue, replay, back
// to the main screen, and the music and sound switches. The endless twin differs in replay and in
// the back key.
#pragma once

#include <functional>
#include <memory>

#include "game/screens/base/ui.h"
#include "game/screens/play/played_game.h"

namespace game {

class Pause final : public UI {
public:
    struct Args {
        std::shared_ptr<PlayedGame> Game;
        int level = 1;
        /// The opener's unlock: the in-level screen's `unlockCCB`.
        std::function<void()> unlock;
    };
    /// The dialog on a child of `rtAgent` (the in-level screen's agent); the opener then fires
    /// `evs["enter"]`. `endless` makes the endless mode's twin.
    static std::shared_ptr<Pause> create(const std::shared_ptr<host::Agent>& rtAgent, Args args,
                                         bool endless = false);

    /// Continue (also `btt_exit` and the back key): closes and resumes the game a second time.
    void resumeGame();
    /// To the main screen with the clouds.
    void backToMap();
    /// Plays the level again: below level 5 the level's scene anew; from level 5 the level-start
    /// overlay, under which the in-level screen stays locked until the overlay closes. The
    /// endless twin loads its scene anew at once.
    void replay();
    /// The endless twin's lock: the layout's touch only.
    void lockCCB() override;
    void unlockCCB() override;

    bool endless = false;
    std::shared_ptr<velm::Action> action;

private:
    void enter();
    void initScene();
    /// Takes the layout's stage off the display, calls the opener's unlock (unless
    /// `keepOpenerLocked`), withdraws the back key, runs `then` and removes the agent.
    void close(std::function<void()> then, bool keepOpenerLocked = false);

    Args args_;
    std::shared_ptr<host::Agent> fatherAgent_;
};

inline constexpr const char* kPauseLayout = "mode_pause";

}  // namespace game
