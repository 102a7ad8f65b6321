// The endless mode's in-level scene "ui.endless_ingame": the in-level screen with the endless
// game, a level made up for each run, the endless pause dialog and the in-level music. A run ends
// in the endless ranking with its score.
#pragma once

#include <array>
#include <memory>

#include "game/core/rules/level_data.h"
#include "game/screens/play/ingame.h"
#include "host/random.h"
#include "velm/runtime/value.h"

namespace game {

/// The enemies of a run, and its steps at the start (every enemy defeated adds one).
inline constexpr int kEndlessWaves = 40;
inline constexpr int kEndlessSteps = 12;
/// The score wheel's thresholds (the endless HUD shows no stars): the wheel is four fifths full
/// at their sum.
inline constexpr std::array<int, 3> kEndlessThresholds{20000, 40000, 60000};

/// A run's level: the 7 x 7 board of random pieces with a few barriers, every colour alike, the
/// steps above, and `kEndlessWaves` enemies of growing life, their skills drawn from the barrier
/// skills, every fifth immune to a colour instead. The one target is to defeat them all. The
/// theme is the endless game's to draw.
core::GameData endlessLevelData(host::Random& random);

/// The in-level screen's setup of an endless run: level 0, the endless game on `endlessLevelData`.
Ingame::Setup endlessSetup();

/// The scene script "ui.endless_ingame" (its arguments, {`level` = 0}, are not read).
velm::Value endlessIngameScene(const std::shared_ptr<host::Agent>& agent, const velm::Values& args);

}  // namespace game
