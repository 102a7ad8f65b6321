// The win screen (`Win`): books the won level in the save record (stars, spendable stars, the key
// and the next level on a first clear, an energy point for three stars, the gold), shows the
// stars and the level's gains, and leads to the lucky draw while keys are held, else to the main
// screen, or back into the level.
#pragma once

#include <memory>
#include <optional>

#include "game/core/result_screens.h"
#include "game/screens/base/ui.h"

namespace game {

/// What a win booked.
struct WinBooking {
    int starsAdded = 0;   // spendable stars added: the whole count when it beats the stored stars
    bool key = false;     // a first clear of the newest level below 60: one key, the next level opened
    bool energy = false;  // three stars: one energy point
    int gold = 0;         // the gold table's gold for the level and the stars (0 without a star)
};
/// Books a won level, in this order: spendable stars, the level's stars, the key and the next
/// level, the energy point, the gold. Each writing operation rewrites the progress file.
WinBooking bookWin(int level, int star);

class Win final : public UI {
public:
    /// Plays "ingame_win" and enters at once, on `rtAgent` itself (the game's agent).
    static std::shared_ptr<Win> create(const std::shared_ptr<host::Agent>& rtAgent,
                                       core::ResultScreenArgs args);

    /// The win screen opened last, if any (for inspectors and tests).
    static std::weak_ptr<Win> latest();

    /// Leaves: to the lucky draw (on the next frame) when keys are held, else to the main screen.
    void exit();
    /// The dialog lock: the layout's touch and the back key.
    void lockCCB() override;
    void unlockCCB() override;
    /// The in-animation: the panel, the stars and the turning light (again after the overlay).
    void inAnimation();

    core::ResultScreenArgs result;
    WinBooking booking;
    /// 1 when this win opened the next level.
    std::optional<int> key;
    bool leaving = false;
    std::shared_ptr<velm::Action> action, starAction;

private:
    void enter();
    void initScene();
    void playStars();
    void again();

    std::optional<host::ListenerId> light_;
};

inline constexpr const char* kWinLayout = "win";
/// Seconds of the in-animation during which the screen takes no input.
inline constexpr double kWinInputDelay = 0.5;

}  // namespace game
