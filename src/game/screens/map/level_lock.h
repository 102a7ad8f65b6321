// The level-lock dialog (`LevelLock`): what a locked level asks for (pets owned, stars won), each
// condition ticked when met, and a button that starts the level once both are; and the tips
// overlay (`Tips`), one layout document over everything.
#pragma once

#include <functional>
#include <memory>

#include "game/screens/base/ui.h"
#include "game/screens/map/level_summary.h"

namespace game {

class LevelLock final : public UI {
public:
    /// Opens the dialog for `level` on a child of `rtAgent`; `goReady` starts the level. The
    /// opener does not lock itself: the dialog calls no unlock. Raises for an unreadable level file.
    static std::shared_ptr<LevelLock> create(const std::shared_ptr<host::Agent>& rtAgent, int level,
                                             std::function<void()> goReady);
    /// Removes the layout and the agent, then calls `callback`.
    void exit(std::function<void()> callback = {});
    void lockCCB() override;
    void unlockCCB() override;

    int level = 0;
    LevelSummary levelData;
    std::function<void()> goReady;

private:
    void enter();
    void initScene();
    void verify();
};

/// The reduced form of the dialog: the same layout, no texts and no verification; its close
/// button unlocks the opener and reloads the main screen, its proceed button does nothing.
class LevelLockReduced final : public UI {
public:
    static std::shared_ptr<LevelLockReduced> create(std::shared_ptr<ScreenArgs> args);
};

/// The tips overlay: its own top-level agent, which outlives scene changes, and one layout with
/// no behaviour; only code that holds it closes it.
class Tips final : public UI {
public:
    static std::shared_ptr<Tips> create(std::function<void()> callback = {});
    void exit();

    std::function<void()> callback;  // kept; nothing calls it
};

inline constexpr const char* kLevelLockLayout = "levellock";
inline constexpr const char* kTipsLayout = "load_tips";

}  // namespace game
