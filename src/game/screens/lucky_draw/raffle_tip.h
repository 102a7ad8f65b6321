// The award reveal `RaffleTip`: the award grows out of its chest, glides to the middle while the
// mask dims the screen and the panel pops up behind it with the award's name and description;
// closing it hands the award's node back to the lucky draw, which lets it fly.
#pragma once

#include <functional>
#include <memory>

#include "game/screens/base/ui.h"
#include "game/screens/lucky_draw/raffle_draw.h"
#include "host/geometry.h"
#include "velm/gfx/particle.h"

namespace game {

inline constexpr const char* kRaffleTipLayout = "res://ani/ccb/raffle_tips.ccb";
inline constexpr const char* kGemParticles = "res://ani/particle/star/gem.plist";
/// The tutorials of the first reveals at max levels 2 and 3.
inline constexpr int kRevealGuideLevel2 = 15;
inline constexpr int kRevealGuideLevel3 = 28;

/// `at` moved as little as it takes for what draws within `extent` around it, at `scale`, to lie
/// within `inside`; centred between the limits on an axis where it cannot fit.
host::Vec2 keepInside(host::Vec2 at, const host::Rect& extent, double scale, const host::Rect& inside);

/// The scale of a growing award at the fraction p of its tween, the times compared with p
/// directly: s0 to s1 before t0, s1 to s2 before t0 + t1, then `rest`.
double growScale(double p, double t0, double t1, double s0, double s1, double s2, double rest);

class RaffleTip final : public UI {
public:
    struct Args {
        std::shared_ptr<host::Agent> rtAgent;
        RaffleAward raff;
        double x = 0, y = 0;  // the chest's place relative to the ring's centre
        /// The lucky draw's exit, run after the close at max level 3 or below.
        std::function<void()> homeExit;
        /// Called with the award node when the player closes the panel.
        std::function<void(const std::shared_ptr<host::Node>& awardNode)> callback;
    };
    /// Builds the panel on a stage of its own and runs its enter sequence; returns at once.
    static std::shared_ptr<RaffleTip> create(Args args);

    /// `btt_close`: the panel hides, the award node is handed over; at max level 3 or below the
    /// lucky draw is left.
    void exit();
    /// Clears the sparkle at once and removes the layout (with its stage) and the agent.
    void remove();

    int level() const { return level_; }
    const std::shared_ptr<host::Node>& awardNode() const { return awardNode_; }
    /// Set once the close button is bound (the last enter step).
    bool isRegistered() const { return registered_; }
    const RaffleAward& award() const { return args_.raff; }

private:
    RaffleTip() = default;
    void enter();
    void getAwardNode();
    void openAwardAction(std::function<void()> next);
    void enterAction(std::function<void()> next);
    void showEffect();

    Args args_;
    host::Vec2 shift_{};  // moves the chest's point so that the popping award stays on the screen
    int level_ = 1;
    std::shared_ptr<host::Node> awardNode_, effectNode_;
    std::shared_ptr<velm::ParticleEmit> gemParticle_;
    std::shared_ptr<host::Node> pet_;
    bool registered_ = false;
    bool removed_ = false;
};

}  // namespace game
