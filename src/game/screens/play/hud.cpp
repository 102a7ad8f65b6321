// The head-up display's rules.
#include "game/screens/play/hud.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace game::hud {

// Turns score, steps, combo factor and target counters into values for the in-level screen to
// draw. Nothing here keeps state. wheelValue divides by its second argument, so callers must pass
// a nonzero sum.
double wheelValue(double points, double full) { return kWheelBase + kWheelSpan * points / full; }

int starsReached(double points, const std::array<int, 3>& thresholds) {
    int star = 0;
    for (int i = 0; i < 3; ++i)
        if (thresholds[static_cast<std::size_t>(i)] <= points) star = i + 1;
    return star;
}

bool stepPulses(int stepsLeft) { return stepsLeft >= 1 && stepsLeft <= 5; }

double pulseScale(double t) { return 1 + (t - std::floor(t)); }

// Compares doubles exactly: the factor must equal the literal, so a computed 1.1999 yields no look
// and the caller leaves the badge alone.
std::optional<ComboLook> comboLook(double factor) {
    if (factor == 1) return ComboLook{false, {}};
    if (factor == 1.2) return ComboLook{true, "font_12.png"};
    if (factor == 1.5) return ComboLook{true, "font_15.png"};
    if (factor == 2) return ComboLook{true, "font_20.png"};
    return std::nullopt;
}

int remaining(const core::MissionTarget& target, const core::GameRecord& record) {
    return std::max(0, target.count - record.field(target.name).value_or(0));
}

std::string targetFrame(std::string_view counter) { return "ui_public_" + std::string(counter) + ".png"; }

}  // namespace game::hud
