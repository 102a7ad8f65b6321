// The energy clock's rules.
#include "game/services/energy.h"

#include <algorithm>
#include <cmath>

namespace game::energy {

// Holds energy as one timestamp, the anchor, so waiting raises it without any timer: spending
// moves the anchor later and adding points moves it earlier.
double current(double now, double lifetime) { return std::floor((now - lifetime) / kPointSeconds); }

double shown(double now, double life, double lifetime) {
    return std::max(0.0, std::min(life, current(now, lifetime)));
}

std::optional<double> secondsToNext(double now, double life, double lifetime) {
    if (current(now, lifetime) >= life) return std::nullopt;
    // Floored modulo, so the remainder is in [0, 600) on both sides of the anchor.
    double elapsed = now - lifetime;
    double rem = elapsed - std::floor(elapsed / kPointSeconds) * kPointSeconds;
    return kPointSeconds - rem;
}

std::optional<double> spend(double now, double life, double lifetime, double cost) {
    double e = current(now, lifetime);
    if (cost > e) return std::nullopt;
    // With life 5 and cost 2 this gives now - 1800, which `current` reads back as exactly 3
    // points.
    if (e >= life) return now - (life - cost) * kPointSeconds;
    // Shifting the old anchor keeps the seconds already run toward the next point.
    return lifetime + cost * kPointSeconds;
}

double fullAnchor(double now, double life) { return now - kPointSeconds * life; }

double addPoints(double lifetime, double n) { return lifetime - kPointSeconds * n; }

}  // namespace game::energy
