// The lucky draw "ui.raffle_home": a ring of eight chests, each opened with a key (or, from max
// level 3, with gems) for an award drawn at the tap and written to the save record at once; the
// award pops out of its chest or shows in the award reveal, then flies to its counter of the
// title bar. When all eight displays have finished a new ring takes the old one's place.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/screens/base/stage_change.h"
#include "game/screens/base/ui.h"
#include "game/screens/lucky_draw/raffle_box.h"
#include "game/screens/lucky_draw/raffle_draw.h"
#include "game/screens/lucky_draw/raffle_tip.h"
#include "game/screens/shop/tittle_control.h"
#include "velm/gfx/particle.h"
#include "velm/runtime/value.h"

namespace game {

inline constexpr const char* kRaffleHomeLayout = "res://ani/ccb/raffle_home.ccb";
inline constexpr const char* kAwardFont = "res://ani/bmfont/font_01.fnt";
/// The tutorials of the lucky draw: the first visits at max levels 2 and 3, the first material.
inline constexpr int kRaffleGuideLevel2 = 7;
inline constexpr int kRaffleGuideLevel3 = 27;
inline constexpr int kMaterialGuide = 16;
/// A pack flies in parts of at most this many.
inline constexpr int kAwardPart = 10;

/// The parts a revealed amount flies in: as many of 10 as it holds, then what is left.
std::vector<int> awardParts(int amount);

/// An award on its way: its node (with the trail beside it), what it adds and how much.
struct FlyingAward {
    std::shared_ptr<host::Node> node;
    std::shared_ptr<host::Node> trailNode;
    std::shared_ptr<velm::ParticleEmit> trail;
    std::string name;
    int count = 0;
};

class RaffleHome final : public UI {
public:
    /// The scene's screen on the director's agent; it enters once the clouds hand it its stage.
    static std::shared_ptr<RaffleHome> create(const std::shared_ptr<host::Agent>& agent);
    void enter(const std::shared_ptr<host::Stage2D>& stage1, std::shared_ptr<StageChange> clouds);
    /// Leaves for the main screen.
    void exit();

    /// A tap on chest i: with a key the key is spent and the chest opened; without, a key is
    /// bought with gems from max level 3 on. Chests take no taps while the screen is locked.
    void boxTapped(int i);
    void gemBuyKey(int i);
    /// `btt_key`: three keys for the level's key price.
    void buyKeys();
    /// The chest price, the keys held and what shows for them; the ring's `unlockCCB` last.
    void updateKey();
    void updateView();

    /// The gems a chest costs without a key: the third of the key price plus the extra cost so far.
    int chestPrice();

    /// The input of the screen (its layout, the title bar within) and its back key, counted: the
    /// title bar locks it while the shop is open over it, and a reveal or a ring change locks it
    /// until it ends.
    void lockCCB() override;
    void unlockCCB() override;
    bool isLocked() const { return locks_ > 0; }

    /// Where an award of that name flies, in the coordinates of `layer` (the layer that holds
    /// it): its counter of the title bar ("energy" and "life" the energy icon), or the pet's
    /// place.
    host::Vec2 flyTarget(const std::string& name, const host::Node& layer) const;

    // State, for the tests and the benchmarks.
    int level() const { return draw_ ? draw_->level() : 0; }
    RaffleDraw& draw() { return *draw_; }
    int boxNumber() const { return boxNumber_; }
    const std::shared_ptr<RaffleBox>& box() const { return box_; }
    const std::shared_ptr<Tittle>& title() const { return pet_tittle_; }
    std::shared_ptr<RaffleTip> tip() const { return tip_.lock(); }
    /// Set once the enter sequence has run (handlers bound, clouds parting, back key taken).
    bool isReady() const { return ready_; }
    int ringChanges() const { return ringChanges_; }
    int finishedDisplays() const { return finishedDisplays_; }
    /// Awards in the air.
    int flying() const { return flying_; }
    /// Called with each award as it is drawn (tests).
    std::function<void(const RaffleAward&)> onAward;

private:
    friend velm::Value raffleHomeScene(const std::shared_ptr<host::Agent>& agent, const velm::Values& args);
    RaffleHome() = default;
    void initData();
    void createBox();
    void raffleAward(int i);
    RaffleAward getRaffle();
    std::shared_ptr<FlyingAward> getAwardNode(host::Node& layer, host::Vec2 at, const RaffleAward& award);
    void openAwardAction(int i, const RaffleAward& award);
    void moveAward(std::shared_ptr<FlyingAward> award, std::function<void()> done = {});
    void showTipAward(int i, const RaffleAward& award);
    void flyParts(std::vector<int> parts, std::size_t next, const RaffleAward& award,
                  std::function<void()> finished);
    /// The display of one chest ends: `boxOpened` runs once, however often this is called.
    std::function<void()> displayFinish();
    void boxOpened();
    void boxEmpty();
    void lockOperate();
    void unlockOperate();

    std::shared_ptr<StageChange> clouds_;
    std::optional<RaffleDraw> draw_;
    std::shared_ptr<RaffleBox> box_;
    std::shared_ptr<Tittle> pet_tittle_;
    std::weak_ptr<RaffleTip> tip_;
    int boxNumber_ = 0;
    int locks_ = 0;
    int ringChanges_ = 0, finishedDisplays_ = 0, flying_ = 0;
    bool ready_ = false, leaving_ = false;
};

/// The scene script.
velm::Value raffleHomeScene(const std::shared_ptr<host::Agent>& agent, const velm::Values& args);
/// The lucky draw while its scene runs, else null (tests and benchmarks).
std::shared_ptr<RaffleHome> activeRaffleHome();

}  // namespace game
