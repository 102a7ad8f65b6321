// The title bar `Tittle`: gems, the two materials and the energy over the pet home and the lucky
// draw; counts that callers change roll to their new value and pop their icon.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "game/screens/base/ui.h"
#include "game/screens/shop/energy_display.h"

namespace game {

/// The layout of the title bar.
inline constexpr const char* kTittleLayout = "res://ani/ccb/pet_sub_account.ccb";
/// Frames of a count animation (frames of the bar's clock, not seconds).
inline constexpr int kCountFrames = 50;

/// The label value on frame k (1..50) of a count from `old` by `delta`: the ceiling of
/// old + delta x k / 50, exact in whole numbers; frame 50 shows old + delta.
long long countFrameValue(long long old, long long delta, int k);

/// How the shop opens over a screen (the title bar's energy button opens its "energy" tab).
/// The shop installs it; without one the button unlocks at once and nothing opens.
using ShopOpener =
    std::function<void(const std::shared_ptr<host::Agent>& rtAgent, std::shared_ptr<ScreenArgs> args)>;
ShopOpener setShopOpener(ShopOpener opener);
void openShop(const std::shared_ptr<host::Agent>& rtAgent, std::shared_ptr<ScreenArgs> args);

class Tittle final : public UI {
public:
    /// The screen the bar stands on: it must offer its lock and unlock.
    struct Home {
        std::function<void()> lockCCB;
        std::function<void()> unlockCCB;
    };

    /// Builds the bar under `father` on a child of `rtAgent`: the layout at once, the frame work,
    /// the button and the counts from the save record on the next frame.
    static std::shared_ptr<Tittle> create(const std::shared_ptr<host::Agent>& rtAgent,
                                          std::shared_ptr<host::Node> father, Home home);

    /// Reads gems and both materials from the save record and shows them.
    void setData();
    /// Changes the count of "gem", "stuff1" or "stuff2" by `delta` and rolls its label there over
    /// 50 frames while its icon pops; a count taken below 0 is kept but not shown.
    void setData(const std::string& name, double delta);
    /// The dialog lock of the bar's own layout.
    void lockCCB() override { lockDialog(); }
    void unlockCCB() override { unlockDialog(); }

    long long count(const std::string& name) const;
    /// Set once the second build step ran (the frame work, the button and the counts).
    bool isReady() const { return ready_; }

private:
    Tittle() = default;
    void build();
    void onEnergy();
    void popIcon(const std::string& name);
    void show(const std::string& label, long long value);

    Home home_;
    std::map<std::string, long long> counts_{{"gem", 0}, {"stuff1", 0}, {"stuff2", 0}};
    std::map<std::string, long long> shown_;  // label -> the value it shows
    std::shared_ptr<EnergyDisplay> energy_;
    bool ready_ = false;
};

}  // namespace game
