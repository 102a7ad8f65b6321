// Start-up: the configuration and main steps, and the start-up's own scenes.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/services/debugcfg.h"
#include "game/services/helpers.h"
#include "host/display.h"
#include "host/options.h"

namespace game {

/// The desktop's emulated screens, which the configuration step registers with the host:
/// 640 × 960, 360 × 640 and 540 × 960 (flag 1 each).
const std::vector<host::Display::EmulatedScreen>& desktopScreens();
/// "1 640x960, 2 360x640, 3 540x960".
std::string screenList();
/// The window size the options ask for: their width and height, or those of the emulated screen
/// `--size N` names; nothing, and a message that lists the screens, for a number without one.
std::optional<std::pair<int, int>> windowSize(const host::HostOptions& options, std::string* error);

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
