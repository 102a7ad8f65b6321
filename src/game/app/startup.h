// Start-up: the configuration and main steps, and the start-up's own scenes.
#pragma once

#include "game/services/debugcfg.h"
#include "game/services/helpers.h"

namespace game {

/// The configuration step: emulated sizes, design size, debug switches, module search order,
/// the random generator from the clock, and the resource monitor.
void config();
/// The main step: base library, save record, director, screen fitting, helpers, cloud agent,
/// then the first scene ("logo.logo", or a developer scene by switch).
void mainStep();

/// Registers the start-up's own scenes ("logo.logo" and the developer scene "test").
void registerStartupScenes();
void registerTestScene();

}  // namespace game
