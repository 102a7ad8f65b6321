// One-axis scrolling with inertia over a touch node's drag recogniser.
#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/agent.h"

namespace velm::ui {

/// Configuration of `TouchNode::catchScroll`; values in the caller's units, times in seconds.
/// Page mode with `pinlist`, bounce-back mode with only `pinBack`, free mode otherwise.
struct ScrollConfig {
    std::string axis = "x";
    std::shared_ptr<host::Agent> rtAgent;     // default: an agent of the gesture layer's own
    std::function<double()> getPosition;      // required
    std::function<void(double)> setPosition;  // required
    double minValue = 0;
    double maxValue = std::numeric_limits<double>::infinity();
    std::optional<double> pinBack;
    double maxVelocity = std::numeric_limits<double>::infinity();
    double friction = 0;
    std::optional<std::vector<double>> pinlist;  // sorted ascending when caught
    double pinFriction = 0;
    double pinGravity = 0;
    /// (value, velocity) -> (pin, index 1..n); default: the nearest pin, the lower one on a tie.
    std::function<std::pair<double, int>(double, double)> nearestPin;
};

}  // namespace velm::ui
