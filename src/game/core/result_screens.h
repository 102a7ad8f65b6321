// The result screens the core opens: win, out of steps, lost, and the endless ranking.
//
// Filled by the result screens: each registers its opener in `resultScreens()` at start-up. The
// core calls them on the game's agent; it relies on nothing they return.
#pragma once

#include <functional>
#include <memory>

#include "game/core/game_args.h"
#include "game/core/rules/game_record.h"

namespace game::core {

/// What the core hands a result screen.
struct ResultScreenArgs {
    std::shared_ptr<const GameArgs> gameargs;  // the game's construction record
    std::shared_ptr<GameRecord> record;  // the game record itself (absent for the lost screen after no move)
    int star = 0;                        // the record's `star`
    int level = 0;
    int point = 0;                 // the record's `gamePoint`
    std::function<void()> unlock;  // win: the in-level screen's `unlockCCB`; lost: nothing
};

using ResultScreenOpener =
    std::function<void(const std::shared_ptr<host::Agent>& rtAgent, ResultScreenArgs args)>;
using RankScreenOpener = std::function<void(const std::shared_ptr<host::Agent>& rtAgent, int score)>;

struct ResultScreens {
    ResultScreenOpener Win;   // the win screen
    ResultScreenOpener Step;  // the out-of-steps screen (it opens its own child agent)
    ResultScreenOpener Lose;  // the lost screen
    RankScreenOpener RankEndless;
};

/// The program's openers; an opener left empty prints a console line naming the screen when the
/// core would open it.
ResultScreens& resultScreens();

}  // namespace game::core
