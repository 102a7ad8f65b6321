// The stretches of play that whole-game runs are made of, each from where the one before ends;
// each gives false (after the driver's failure) when the game did not get there.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "driver.h"
#include "game/core/game.h"

namespace e2e {

/// Told the name of each screen when the run stands on it (for pictures and checks).
using AtScreen = std::function<void(const std::string& screen)>;

/// From a first start to the main screen, through the logos, the loading, the intro pages and
/// the map's first tutorial, which waits on the level-1 button.
bool startToTheMap(Driver& d, const AtScreen& at = {});

/// The puzzle core's game of the level (or endless round) being played, or null.
game::core::Game* levelGame();

/// How a level is played: to a win (long chains, of the colours the targets need first) or to a
/// loss (chains of three, of colours no target counts). Forced chains of a tutorial are followed
/// either way.
enum class Play { toWin, toLose };
/// Plays the level the in-level screen holds until it ends; true when it ended as `play` wanted.
bool playLevel(Driver& d, Play play, const AtScreen& at = {}, const std::string& screen = "");

/// One step of the whole game's play-through, from where the step before it ends.
struct PlayStage {
    std::string name;
    std::function<bool(Driver&, const AtScreen&)> run;
};
/// The play-through's steps in order: the first start, the first six levels with a loss and a
/// retry, their win screens and the level-start overlay with a prop bubble, the lucky draw, the
/// pet home with a level-up and a feed, the shop buying a prop, the settings switching the music
/// off, the endless mode to its ranking, and back to the map.
const std::vector<PlayStage>& playThroughStages();

/// The whole game from a first start, every step of `playThroughStages` in turn.
bool playThrough(Driver& d, const AtScreen& at = {});

/// The run whose saves the kill test cuts short: the play-through's first start, level 1 to its
/// win and the lucky draw that follows it.
bool playSavingRun(Driver& d);

}  // namespace e2e
