// The energy clock: energy as a pure function of the time, the maximum `life` and the anchor `lifetime`.
#pragma once

#include <optional>

namespace game::energy {

/// Seconds per energy point.
inline constexpr double kPointSeconds = 600;

/// Energy now, uncapped: floor((now - lifetime) / 600); negative when the clock is behind the anchor.
double current(double now, double lifetime);
/// Energy as shown: `current` capped at `life` and never below 0.
double shown(double now, double life, double lifetime);
/// Seconds to the next point while the energy is below `life`; nothing when it is full.
std::optional<double> secondsToNext(double now, double life, double lifetime);
/// The anchor after spending `cost` points, or nothing when fewer than `cost` are held.
/// Spending from full restarts the clock now, so energy above the maximum is lost.
std::optional<double> spend(double now, double life, double lifetime, double cost);
/// The anchor of a full energy: now - 600 x life.
double fullAnchor(double now, double life);
/// The anchor with n points more (which may lift the energy above `life`).
double addPoints(double lifetime, double n);

}  // namespace game::energy
