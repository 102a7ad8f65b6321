// The energy display: the energy count over its maximum and the countdown to the next point,
// shown the same way by every screen that shows energy.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/agent.h"

namespace velm::gameui3 {
class Label;
}

namespace game {

/// What the display shows at one moment (view state).
struct EnergyText {
    std::string count;                     // "2/20"; "20/20" at full energy
    std::optional<std::string> countdown;  // "09:26"; absent (the label hidden) at full energy
    bool operator==(const EnergyText&) const = default;
};

/// The display's rule for the clock `now`, the maximum `life` and the anchor `lifetime` (all in
/// seconds): count = floor((now - lifetime) / 600), shown as 0 below 0; the countdown is the time
/// to the next point, 0 < remaining <= 600, as minutes and seconds ("10:00" at the very moment
/// of a point, "00:00" in its last second).
EnergyText energyText(double now, double life, double lifetime);

/// The per-frame display. Every frame it reads the clock, `life` and `lifetime` anew, so it
/// never drifts from the save record: not after purchases elsewhere, not after the program
/// spent time in the background without frames.
class EnergyDisplay {
public:
    using Show = std::function<void(const EnergyText&)>;
    using Clock = std::function<double()>;

    /// Shows the text at once and then on every frame of `agent` until the agent is removed.
    /// The clock defaults to the save record's (the calendar time); `show` runs only when the
    /// text changes.
    static std::shared_ptr<EnergyDisplay> start(const std::shared_ptr<host::Agent>& agent, Show show,
                                                Clock clock = {});
    /// The same on two labels: the count label and the countdown label (hidden at full energy).
    static std::shared_ptr<EnergyDisplay> start(const std::shared_ptr<host::Agent>& agent,
                                                std::shared_ptr<velm::gameui3::Label> count,
                                                std::shared_ptr<velm::gameui3::Label> countdown,
                                                Clock clock = {});

    /// Reads and shows now (the frame listener calls it).
    void update();
    const EnergyText& shown() const { return last_; }

private:
    EnergyDisplay(Show show, Clock clock) : show_(std::move(show)), clock_(std::move(clock)) {}

    Show show_;
    Clock clock_;
    EnergyText last_;
    bool first_ = true;
};

}  // namespace game
