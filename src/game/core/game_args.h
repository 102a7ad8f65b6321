// What the in-level screen hands to `Game`: the construction record.
#pragma once

#include <memory>

#include "game/core/rules/level_data.h"
#include "game/core/ui_evs.h"
#include "host/agent.h"
#include "host/scene.h"

namespace game::core {

/// The level-start props that change the level itself.
struct LevelItems {
    bool step = false;  // the three-extra-steps prop was bought
};

/// The construction record of `Game` (plain data the screen owns; the result screens get it
/// back as `gameargs`).
struct GameArgs {
    std::optional<LevelItems> item;
    int level = 0;                         // 0 for the endless variant
    std::shared_ptr<host::Agent> rtAgent;  // the game runs on a child of it
    std::shared_ptr<host::Node> stage;     // the board builds its layers under it; a new stage when absent
    std::shared_ptr<const GameData> gameData;
    std::weak_ptr<UiEvs> uiEvs;
};

}  // namespace game::core
