// The scenes of the scene flow, registered with the director by start-up.
#pragma once

#include <memory>

#include "host/agent.h"
#include "velm/runtime/value.h"

namespace game {

/// The scene scripts, as the director runs them.
velm::Value loadingScene(const std::shared_ptr<host::Agent>& agent, const velm::Values& args);
velm::Value guideShowingScene(const std::shared_ptr<host::Agent>& agent, const velm::Values& args);

/// Registers the scenes ("ui.loading", "ui.guide_showing", "ui.mode_main", "ui.pet_home", the
/// in-level scenes) with velm::scenes(), the main screen's dialogs with game::dialogs() and the
/// result screens with the puzzle core.
void registerScreens();
/// Makes the layout toolkit the builder of the screens' and the effect tables' layouts.
void installLayoutToolkit();
/// Makes the cloud transition's `fin` the closing that `directorLoadWithCloud` plays.
void installCloudTransition();

/// The loading scene's layout document and bar.
inline constexpr const char* kLoadingLayout = "res://ani/effect/loading/loading.ccb";
inline constexpr const char* kLoadingBar = "res://ani/ui/loading_bar.png";
/// The bar is full at this value: the preloader reports percentages and ends below 100.
inline constexpr double kLoadingBarLength = 89;
inline constexpr double kLoadingBarWidth = 609;
inline constexpr double kLoadingBarHeight = 66;
/// The intro has this many pages; the page after the last leads to the main screen.
inline constexpr int kGuidePages = 3;

}  // namespace game
