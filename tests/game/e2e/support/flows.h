// The stretches of play that whole-game runs are made of, each from where the one before ends;
// each gives false (after the driver's failure) when the game did not get there.
#pragma once

#include "driver.h"

namespace e2e {

/// From a first start to the main screen, through the logos, the loading, the intro pages and
/// the map's first tutorial, which waits on the level-1 button.
bool startToTheMap(Driver& d);

/// The whole game from a first start, every screen once; `at` is told each screen's name when
/// the run stands on it (for pictures and checks).
bool playThrough(Driver& d, const std::function<void(const std::string& screen)>& at = {});

/// The run whose saves the kill test cuts short: a first start to the map and what follows it
/// that writes the save files.
bool playSavingRun(Driver& d);

}  // namespace e2e
