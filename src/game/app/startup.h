// Start-up: the configuration and main steps, and the start-up's own scenes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/services/debugcfg.h"
#include "game/services/helpers.h"

namespace game {

/// The configuration step: emulated sizes, design size, debug switches, module search order,
/// the random generator from the clock, and the resource monitor.
void config();
/// The main step: base library, save record, director, screen fitting, helpers, cloud agent,
/// then the first scene ("logo.logo", or a developer scene by switch).
void mainStep();

/// The game's own command-line arguments (those the host leaves).
struct DeveloperOptions {
    /// `--level N`: start level N (1 to 60) at once, without logos, loading and map (the debug
    /// switch `startGame`).
    std::optional<int> level;
};
/// Reads them; nothing, with the reason in `error`, for an argument it does not know or a bad value.
std::optional<DeveloperOptions> parseDeveloperArguments(const std::vector<std::string>& args,
                                                        std::string* error);
/// Sets the debug switches of the options (after the configuration step).
void applyDeveloperOptions(const DeveloperOptions& options);

/// Registers the start-up's own scenes ("logo.logo" and the developer scene "test").
void registerStartupScenes();
void registerTestScene();

}  // namespace game
