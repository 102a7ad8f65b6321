// The feeding panel `PetFeed`: spends the player's stars on an owned pet's grade experience, raises
// its grade (and so its form) at the thresholds, and bathes it to restore its happiness.
#pragma once

#include <memory>
#include <optional>

#include "game/screens/base/layout.h"
#include "game/screens/pets/petmanager.h"
#include "host/agent.h"
#include "velm/gfx/action.h"
#include "velm/runtime/transition.h"

namespace game {

namespace screens {
class Pet;
}

inline constexpr const char* kPetFeedLayout = "res://ani/ccb/feed_main.ccb";
/// The experience bar's width when empty and when full.
inline constexpr double kFeedBarEmpty = 40;
inline constexpr double kFeedBarSpan = 460;

class PetFeed : public std::enable_shared_from_this<PetFeed> {
public:
    /// Opens the panel at once on a child of `rtAgent`; the card locked the pet home before.
    static std::shared_ptr<PetFeed> create(const std::shared_ptr<host::Agent>& rtAgent,
                                           std::shared_ptr<screens::Pet> pet);
    /// Removes the panel's agent and its layout.
    void remove();

    void feed();  // `btt_feed`
    void bath();  // `btt_xizao`
    void exit();  // `btt_exit`

    int exp() const { return exp_; }
    int grade() const { return grade_; }
    int stars() const { return stars_; }
    /// The experience bar's width as last set on its nine-slice image.
    double barWidth() const { return barWidth_; }
    bool feedEnabled() const { return feedEnabled_; }
    bool bathing() const { return bath_ != nullptr; }

    std::shared_ptr<host::Agent> rtAgent;
    ScreenLayout layout;
    std::shared_ptr<PetFigure> figure;

private:
    PetFeed() = default;
    void open();
    std::optional<int> threshold() const;
    void setBarWidth(double w);
    void animateBar(int exp, std::optional<int> total);
    void settleBar();
    void setFeedEnabled(bool enabled);
    void starFlight();
    void gradeUpShow();
    void showNextForm();

    std::shared_ptr<screens::Pet> pet_;
    int exp_ = 0, grade_ = 1, stars_ = 0;
    bool feedEnabled_ = true;
    double barWidth_ = 0;
    velm::transition::Handle bar_;
    std::shared_ptr<host::Node> bath_;
    std::shared_ptr<velm::Action> action_;
};

}  // namespace game
