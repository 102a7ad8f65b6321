// What the in-level scene shows instead of a level that cannot be played (a level file that is
// missing, refused or damaged): a short line on a plain screen and a way back to the map; the
// exact reason is the console's.
#pragma once

#include <memory>
#include <string>

#include "game/screens/base/stage_change.h"
#include "game/screens/base/ui.h"

namespace game {

class LevelRefused final : public UI {
public:
    /// Shows the screen on the scene's agent, behind the clouds and then with them parted. A tap
    /// anywhere or the back key loads the map ("ui.mode_main") with the clouds.
    static std::shared_ptr<LevelRefused> show(const std::shared_ptr<host::Agent>& agent, int level,
                                              std::string why);
    static std::weak_ptr<LevelRefused> latest();

    /// The heading shown (which level cannot be played) and the reason kept for the console.
    const std::string& heading() const { return heading_; }
    const std::string& why() const { return why_; }
    /// Leaves for the map (once).
    void backToMap();

private:
    std::shared_ptr<StageChange> stageChange_;
    std::string heading_, why_;
    bool leaving_ = false;
};

}  // namespace game
