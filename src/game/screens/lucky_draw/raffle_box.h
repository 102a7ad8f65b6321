// The chest ring `RaffleBox`: eight chests around a glow that shake in one after another, report
// the chest the player taps (`tapped`) and open with a firework when asked; once all are open
// every `unlockCCB` reports `empty`. It knows nothing of keys or awards.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "game/screens/base/ui.h"
#include "host/geometry.h"
#include "velm/gfx/particle.h"
#include "velm/ui/touch.h"

namespace game {

inline constexpr int kRingChests = 8;
inline constexpr double kRingRadius = 245;
/// Each chest takes taps inside this square around its centre.
inline constexpr double kChestTapSize = 120;
/// The shake-in: chest i appears at i x 0.2 s; taps count from 1 s on.
inline constexpr double kChestStagger = 0.2;
inline constexpr double kChestGrow = 0.1;
inline constexpr double kShakeLock = 1;
inline constexpr const char* kFireworkParticles = "res://ani/particle/star/firework.plist";

class RaffleBox final : public UI {
public:
    /// Builds the ring on a new node behind the other children of `node`, on a child of
    /// `rtAgent`; the glow appears on the next frame and the shake-in starts one frame later.
    static std::shared_ptr<RaffleBox> create(const std::shared_ptr<host::Agent>& rtAgent,
                                             const std::shared_ptr<host::Node>& node);

    /// Chest i (1..8) relative to the ring's centre, y downward: chest 1 straight above, the
    /// others clockwise at 45 degrees.
    static host::Vec2 getBoxPosition(int i);

    /// Opens chest i: it takes no more taps, bursts a firework, plays its opening and goes once
    /// the firework died out. A chest already opened is left as it is.
    void openBox(int i);
    /// Shows the ring, then calls back.
    void initShow(std::function<void()> callback = {});
    /// The glow disappears; then it is paused and `callback` runs.
    void flyOut(std::function<void()> callback);
    /// The ring's taps are held back only by the shake-in's first second: nothing to lock.
    void lockCCB() override {}
    /// Reports `empty` while every chest is open.
    void unlockCCB() override;
    /// Removes the ring's agent and node.
    void remove();
    void flyIn() {}

    /// Chests not opened yet.
    int boxNum() const { return boxNum_; }
    bool lockOpen() const { return lockOpen_; }
    const std::shared_ptr<host::Node>& node() const { return node_; }
    /// Chest i's node (null once it went).
    std::shared_ptr<host::Node> chestNode(int i) const;
    bool isOpened(int i) const;
    const std::shared_ptr<host::Node>& glow() const { return glow_; }

private:
    struct Chest {
        std::shared_ptr<host::Node> node;      // at the chest's place
        std::shared_ptr<host::Node> armature;  // the chest's armature, a child of `node`
        std::shared_ptr<host::Agent> rtAgent;  // its taps
        std::shared_ptr<velm::ui::TouchNode> uiNode;
        std::shared_ptr<velm::ParticleEmit> firework;
        bool opened = false;
    };

    RaffleBox() = default;
    void createDisplay();
    void registerTaps();
    void shake();
    void tapped(int i);
    /// The end of chest i's opening (played out or cancelled): armature and firework go.
    void openingEnded(int i);
    Chest& chest(int i) { return boxes_[static_cast<std::size_t>(i - 1)]; }

    std::shared_ptr<host::Node> node_;
    std::shared_ptr<velm::ui::TouchNode> touch_;  // the ring node's
    std::shared_ptr<host::Node> glow_;
    std::array<Chest, kRingChests> boxes_;
    int boxNum_ = kRingChests;
    bool lockOpen_ = false;
};

}  // namespace game
