// The main screen's two small overlays, run by name as scripts: the check panel ("ui.mode_check")
// and the daily notice ("ui.game_notice"); and the daily sign-in check that leads to the notice.
#pragma once

#include <memory>
#include <optional>

#include "game/screens/base/ui.h"

namespace game {

/// Both overlays close by calling `args->unlock` and loading the main screen anew with clouds.
void runCheckPanel(const std::shared_ptr<host::Agent>& rtAgent, std::shared_ptr<ScreenArgs> args);
void runDailyNotice(const std::shared_ptr<host::Agent>& rtAgent, std::shared_ptr<ScreenArgs> args);

/// The day of the month (1..31) of the calendar time `now` on the local calendar.
int localDayOfMonth(double now);
/// The sign-in rule: the notice is due when today's day of the month differs from the stored
/// `signday`. Only the day number is compared, so a notice last seen on the 5th is not shown on
/// the 5th of a later month. Gives the day to store, or nothing when no notice is due.
std::optional<int> signInDue(double now, double signday);

inline constexpr const char* kCheckLayout = "res://ani/ccb/mode_check.ccb";
inline constexpr const char* kLevelCheckLayout = "res://ani/ccb/mode_level_check.ccb";
inline constexpr const char* kNoticeLayout = "res://ani/ccb/mode_notice.ccb";

}  // namespace game
