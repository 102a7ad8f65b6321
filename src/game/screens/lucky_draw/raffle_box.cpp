// The chest ring: its build, the shake-in, the taps, the openings and the fly-out.
#include "game/screens/lucky_draw/raffle_box.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "game/screens/pets/pet_common.h"
#include "game/screens/pets/petmanager.h"
#include "game/services/helpers.h"
#include "game/services/rescache.h"
#include "velm/gfx/armature/csa_player.h"
#include "velm/runtime/transition.h"
#include "velm/ui/shapes.h"

namespace game {

namespace {
constexpr double kRestScale = 0.95;
}  // namespace

// The order matters: the dispatchers must exist before a tap or unlockCCB uses them, bindToAgent
// needs the child agent, and createDisplay has to make the chest nodes before registerTaps puts
// touch nodes on them. The shake-in waits inside the glow's timer, which puts it one frame behind
// the glow.
std::shared_ptr<RaffleBox> RaffleBox::create(const std::shared_ptr<host::Agent>& rtAgent,
                                             const std::shared_ptr<host::Node>& node) {
    std::shared_ptr<RaffleBox> ring(new RaffleBox());
    ring->rtAgent = rtAgent->createChild();
    ring->node_ = host::Node::create();
    node->insertBefore(ring->node_, node->children().empty() ? nullptr : node->children().front().get());
    ring->evs["tapped"] = std::make_shared<Dispatcher>();
    ring->evs["empty"] = std::make_shared<Dispatcher>();
    ring->bindToAgent();
    ring->createDisplay();
    ring->registerTaps();
    std::weak_ptr<RaffleBox> weak = ring;
    ring->rtAgent->setTimeout([weak] {
        auto r = weak.lock();
        if (!r) return;
        if (auto* glow = velm::csa::csaOf(*r->glow_))
            glow->playAction("appear", [weak] {
                if (auto r = weak.lock())
                    if (auto* g = velm::csa::csaOf(*r->glow_)) g->changeAction("wait");
            });
        r->rtAgent->setTimeout([weak] {
            if (auto r = weak.lock()) r->shake();
        });
    });
    return ring;
}

host::Vec2 RaffleBox::getBoxPosition(int i) {
    // Chest 1 has angle 0 and lands at (0, -245), which is up because y grows downward. Chest 3
    // has angle pi/2 and lands at (245, 0), to the right; chest 5 lands at (0, 245).
    const double a = (i - 1) * std::numbers::pi / 4;
    return {kRingRadius * std::sin(a), -kRingRadius * std::cos(a)};
}

void RaffleBox::createDisplay() {
    glow_ = velm::csa::newCSA(*node_, rtAgent, csaArmature(rescache().getCsaSheet("raffle", "glow")));
    auto sheet = csaArmature(rescache().getCsaSheet("barrier", "Barrier"));
    for (int i = 1; i <= kRingChests; ++i) {
        Chest& c = chest(i);
        c.node = node_->newNode();
        const host::Vec2 p = getBoxPosition(i);
        c.node->setPosition(p.x, p.y);
        c.node->setScale(kRestScale);
        // Hidden until its turn in the shake-in, which makes it visible at scale 0.
        c.node->setVisible(false);
        c.armature = velm::csa::newCSA(*c.node, rtAgent, sheet, "baoxiang_wait");
    }
}

void RaffleBox::registerTaps() {
    // The ring's own touch node lives with the ring, not with the first chest that registers; a
    // touch node under another goes only when removed, so `remove` takes it away with the node.
    touch_ = velm::ui::gesture().getOrRegisterNode(rtAgent, node_);
    std::weak_ptr<RaffleBox> weak = std::static_pointer_cast<RaffleBox>(shared_from_this());
    for (int i = 1; i <= kRingChests; ++i) {
        Chest& c = chest(i);
        // A child agent for each chest lets openBox end the taps of one chest while the rest of
        // the ring goes on.
        c.rtAgent = rtAgent->createChild();
        c.uiNode = velm::ui::gesture().registerNode(c.rtAgent, c.node);
        c.uiNode->withShape(velm::ui::RectShape::newWithSize(kChestTapSize, kChestTapSize))
            .catchTap([weak, i](velm::ui::TouchNode&, const velm::ui::TapInfo&) {
                if (auto r = weak.lock()) r->tapped(i);
            });
    }
}

// Chest 1 comes at 0.2 s and chest 8 at 1.6 s, but the lock ends at 1 s. Chests 6 to 8 therefore
// still come in while the earlier ones can already be tapped.
void RaffleBox::shake() {
    lockOpen_ = true;
    std::weak_ptr<RaffleBox> weak = std::static_pointer_cast<RaffleBox>(shared_from_this());
    for (int i = 1; i <= kRingChests; ++i)
        rtAgent->setTimeout(
            [weak, i] {
                auto r = weak.lock();
                if (!r) return;
                Chest& c = r->chest(i);
                // openBox does not look at lockOpen_, so a chest may be opened before its turn
                // here; it must not shrink to 0 and shake during its opening.
                if (c.opened || !c.node) return;
                std::weak_ptr<host::Node> node = c.node;
                c.node->setScale(0);
                c.node->setVisible(true);
                // The progress serves directly as the scale: 0.05 s into the 0.1 s the chest
                // stands at 0.5. The cap keeps it from growing past 1.
                velm::transition::timePeriod(r->rtAgent, kChestGrow, [node](double p, double, double) {
                    if (auto n = node.lock()) n->setScale(std::min(p, 1.0));
                });
                if (auto* csa = velm::csa::csaOf(*c.armature)) csa->playAction("baoxiang_chest_shake");
            },
            i * kChestStagger);
    rtAgent->setTimeout(
        [weak] {
            if (auto r = weak.lock()) r->lockOpen_ = false;
        },
        kShakeLock);
}

void RaffleBox::tapped(int i) {
    if (lockOpen_ || chest(i).opened) return;
    // A tap opens nothing by itself: it only reports the chest's number, as a double, and the
    // chest stays closed until openBox is called.
    evs["tapped"]->dispatch({velm::Value(static_cast<double>(i))});
}

void RaffleBox::openBox(int i) {
    if (i < 1 || i > kRingChests || chest(i).opened) return;
    Chest& c = chest(i);
    // Marked and counted when the opening starts, not when it ends. A second call then stops at
    // the check above, and unlockCCB can report `empty` while the last chest is still playing.
    c.opened = true;
    --boxNum_;
    if (c.uiNode) c.uiNode->remove();
    c.uiNode.reset();
    if (c.rtAgent) c.rtAgent->remove();
    c.rtAgent.reset();
    c.firework = velm::newParticleEmitWithPlist(*c.node, kFireworkParticles, rtAgent, kStarTexture);
    c.firework->setParticlePosition(0, 0);
    playSound("luck_open_bomb");
    std::weak_ptr<RaffleBox> weak = std::static_pointer_cast<RaffleBox>(shared_from_this());
    auto ended = [weak, i] {
        if (auto r = weak.lock()) r->openingEnded(i);
    };
    // The same `ended` is handed over twice, for an action that plays out and for one that is
    // cancelled. Without a player it is called directly, so that the chest's node is still cleaned
    // up.
    if (auto* csa = velm::csa::csaOf(*c.armature))
        csa->playAction("baoxiang_opening", ended, ended);
    else
        ended();
}

void RaffleBox::openingEnded(int i) {
    // The opening ends inside the armature's own step: the armature goes on the next frame.
    std::weak_ptr<RaffleBox> weak = std::static_pointer_cast<RaffleBox>(shared_from_this());
    rtAgent->setTimeout([weak, i] {
        auto r = weak.lock();
        if (!r) return;
        Chest& c = r->chest(i);
        if (c.armature) c.armature->remove();
        c.armature.reset();
        // Taking the emitter out of the chest lets this part run once: a repeated end finds null
        // and stops. The chest's node goes last, in the callback of removeEmit, because the
        // emitter was built on it.
        auto firework = std::exchange(c.firework, nullptr);
        if (!firework) return;
        firework->removeEmit([weak, i] {
            auto r = weak.lock();
            if (!r) return;
            Chest& c = r->chest(i);
            if (c.node) c.node->remove();
            c.node.reset();
        });
    });
}

void RaffleBox::initShow(std::function<void()> callback) {
    node_->setVisible(true);
    if (callback) callback();
}

void RaffleBox::flyOut(std::function<void()> callback) {
    auto* glow = velm::csa::csaOf(*glow_);
    if (!glow) {
        if (callback) callback();
        return;
    }
    // `over` is passed twice and copied, so the copies share one callback through this pointer.
    // Whichever runs first empties it before calling, and a later one finds nothing to call.
    auto done = std::make_shared<std::function<void()>>(std::move(callback));
    std::weak_ptr<RaffleBox> weak = std::static_pointer_cast<RaffleBox>(shared_from_this());
    auto over = [weak, done] {
        // The player would go back to its loop: it stops on the disappeared glow instead.
        if (auto r = weak.lock()) {
            if (auto* g = velm::csa::csaOf(*r->glow_)) g->pause();
            r->glow_->setVisible(false);
        }
        if (auto cb = std::exchange(*done, nullptr)) cb();
    };
    glow->playAction("disappear", over, over);
}

void RaffleBox::unlockCCB() {
    // The count is only read here, so with no chest left every further call reports again; a
    // listener must cope with repeats.
    if (boxNum_ == 0) evs["empty"]->dispatch({});
}

void RaffleBox::remove() {
    // Opened chests lost their touch node in openBox, so this reaches only those still closed. The
    // touch nodes go first, while the agent and the scene nodes they were registered with still
    // exist.
    for (int i = 1; i <= kRingChests; ++i)
        if (Chest& c = chest(i); c.uiNode) {
            c.uiNode->remove();
            c.uiNode.reset();
        }
    if (touch_) touch_->remove();
    touch_.reset();
    rtAgent->remove();
    node_->remove();
}

std::shared_ptr<host::Node> RaffleBox::chestNode(int i) const {
    // Checked before the subtraction, since i = 0 would otherwise turn into a huge std::size_t
    // index.
    if (i < 1 || i > kRingChests) return nullptr;
    return boxes_[static_cast<std::size_t>(i - 1)].node;
}

bool RaffleBox::isOpened(int i) const {
    return i >= 1 && i <= kRingChests && boxes_[static_cast<std::size_t>(i - 1)].opened;
}

}  // namespace game
