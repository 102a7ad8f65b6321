// The rules of the in-level head-up display: the score wheel, the stars, the step pulse, the combo
// badge and the targets' remaining counts (pure functions of the game record and the level).
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "game/core/rules/game_record.h"

namespace game::hud {

/// The wheel shows this share of the pie at score 0 and grows by `kWheelSpan` up to the sum of
/// the three star thresholds; it is not clamped (the pie is full from 1 on).
inline constexpr double kWheelBase = 0.2;
inline constexpr double kWheelSpan = 0.6;
double wheelValue(double points, double full);

/// The star count the score earns: the number of the last threshold (in order) that it reaches.
int starsReached(double points, const std::array<int, 3>& thresholds);

/// The step counter pulses while 1 to 5 steps are left.
bool stepPulses(int stepsLeft);
/// The pulse's scale at agent time `t`: a sawtooth from 1 to 2 once a second.
double pulseScale(double t);

/// The combo badge for a combo factor: hidden for 1, shown with its factor's frame for 1.2, 1.5
/// and 2; nothing (no change) for any other value.
struct ComboLook {
    bool shown = false;
    std::string_view frame;
};
std::optional<ComboLook> comboLook(double factor);

/// A target's count still missing: the count less the game record's counter of that name (a
/// counter the record does not hold yet counts 0), never below 0.
int remaining(const core::MissionTarget& target, const core::GameRecord& record);

/// The sheet frame of a target's icon ("ui_public_candy3.png").
std::string targetFrame(std::string_view counter);

}  // namespace game::hud
