// The debug switches and the build profile: every switch is off in this build.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace velm {
class FontRenderer;
}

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
    bool debug = false;  // registerSelectors hands selector maps to the debugSelectors hook
    bool ttf = false;    // loadDebugSwitches replaces it by `ttfFont`
    std::shared_ptr<velm::FontRenderer> ttfFont;  // nothing reads it
};

/// The debug-switch module's own step (the main step loads it after the base library): with
/// `ttf` set, `ttfFont` becomes a TrueType font from "res://font/exo.ttf", 24 pixels high, with a
/// glyph texture of 512 by 512.
void loadDebugSwitches();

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
