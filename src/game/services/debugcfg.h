// The debug switches and the build profile: every switch is off in this build.
#pragma once

#include <optional>
#include <string>

namespace game {

/// `debugcfg`: optional switches a developer build may set; this build sets none.
struct DebugConfig {
    bool test = false;             // enter the developer scene "test"
    std::optional<int> startGame;  // enter this level at once
    bool noLogo = false;
    bool noLoading = false;
    bool noguide = false;
    bool allLevel = false;
    bool noNotice = false;
    std::optional<std::string> raff;  // "pet" or an award name
    bool render = false;
    bool candy = false;
    bool debug = false;
    bool ttf = false;
};

/// The switches in force; tests may change them through `debugcfgForTests`.
const DebugConfig& debugcfg();
DebugConfig& debugcfgForTests();
/// The switches to set: the developer options of the command line.
DebugConfig& editDebugcfg();

/// `prelauncher.package`: the build number and which SDK bridges use the Android host.
struct BuildProfile {
    int id = 3;
    bool BDGame = false;
    bool DKZB = false;
    bool KTPlay = false;
};
const BuildProfile& buildProfile();

}  // namespace game
