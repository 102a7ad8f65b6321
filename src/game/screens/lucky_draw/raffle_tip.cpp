// The award reveal: the award's pop out of its chest, the panel's entry, the sparkle, the close.
#include "game/screens/lucky_draw/raffle_tip.h"

#include <algorithm>
#include <utility>

#include "game/data/define.h"
#include "game/screens/pets/pet_common.h"
#include "game/screens/pets/petmanager.h"
#include "game/services/guide/guidemanager.h"
#include "game/services/record/record.h"
#include "velm/gfx/animation.h"
#include "velm/gfx/armature/csa_player.h"
#include "velm/runtime/transition.h"
#include "velm/ui/touch.h"

namespace game {

namespace {
// A pet's tween scale gets this added throughout, so a pet rests at 1 + 0.6 = 1.6 where another
// award rests at 1. getAwardNode() adds it too when it works out how much room the pop needs.
constexpr double kPetScaleGain = 0.6;
constexpr double kPetDrop = 100;  // the pet's figure stands this far below the award node's origin
constexpr double kPopRise = 200;  // the award appears this far above where it was made
constexpr double kPopLift = 100;  // the award node is made this far below the chest
constexpr double kEffectScale = 2;
constexpr int kRevealGuideMaxLevel = 3;
/// What an award draws around its node at scale 1 (y down): a pet's figure stands on its feet
/// below the node, the other awards' frames around it.
constexpr host::Rect kPetExtent{-115, -140, 115, 115};
// Symmetric, unlike the pet's extent: at scale 2 a frame reaches 120 to each side, so its x may
// lie between -348 + 120 = -228 and 348 - 120 = 228.
constexpr host::Rect kFrameExtent{-60, -60, 60, 60};
/// The design screen around the centre where the award node's layer stands, less a margin.
constexpr host::Rect kScreenInside{-360 + 12, -640 + 12, 360 - 12, 640 - 12};

// An empty frame name or a widget without a sprite leaves the layout's own picture in place.
void showFrame(const ScreenLayout& layout, const std::string& name, const std::string& frame) {
    if (frame.empty()) return;
    if (auto sprite = widgetOf<velm::gameui3::Sprite>(layout, name); sprite->sprite)
        sprite->sprite->changeAction(frame);
}
}  // namespace

// Each axis is solved alone: the limits for the point are the inside edges moved in by the scaled
// extent. With a frame's extent at scale 2, a point at x = -300 comes back as -228, and one at x =
// 100 is unchanged.
host::Vec2 keepInside(host::Vec2 at, const host::Rect& extent, double scale, const host::Rect& inside) {
    auto axis = [](double v, double lo, double hi) {
        // The limits cross when the scaled extent is larger than the space. std::clamp is
        // undefined for lo > hi, so that case must be caught before it and takes the midpoint.
        return lo > hi ? (lo + hi) / 2 : std::clamp(v, lo, hi);
    };
    return {axis(at.x, inside.l - extent.l * scale, inside.r - extent.r * scale),
            axis(at.y, inside.t - extent.t * scale, inside.b - extent.b * scale)};
}

double growScale(double p, double t0, double t1, double s0, double s1, double s2, double rest) {
    if (p < t0) return s0 + (p / t0) * (s1 - s0);
    if (p < t0 + t1) return s1 + ((p - t0) / t1) * (s2 - s1);
    return rest;
}

// The max level is read once here, so the guide and the way exit() ends both follow the level at
// opening. openUnder() needs args.rtAgent and therefore comes before the move; enter() reads args_
// and comes after it.
std::shared_ptr<RaffleTip> RaffleTip::create(Args args) {
    std::shared_ptr<RaffleTip> tip(new RaffleTip());
    tip->level_ = record().getMaxLevel();
    tip->openUnder(args.rtAgent);
    tip->args_ = std::move(args);
    tip->enter();
    return tip;
}

// The steps run in order, each starting the next through `next`. They hold the tip weakly: once it
// is gone, a step returns without calling `next` and the sequence stops there.
void RaffleTip::enter() {
    auto self = weakSelf<RaffleTip>();
    runSteps({[self](std::function<void()> next) {
                  auto t = self();
                  if (!t) return;
                  // The layout is used on the very next line, so it has to be filled by the time
                  // this call returns, not only when `next` runs.
                  t->loadCCBUri(kRaffleTipLayout, nullptr, next);
                  widgetOf(t->layout, "layer_down")->hide();
                  symbolNode(*t->layout.symbols, "layer_mask")->setAlpha(0);
              },
              [self](std::function<void()> next) {
                  if (auto t = self()) t->openAwardAction(std::move(next));
              },
              [self](std::function<void()> next) {
                  if (auto t = self()) t->enterAction(std::move(next));
              },
              [self](std::function<void()> next) {
                  if (auto t = self()) t->showEffect();
                  next();
              },
              [self](std::function<void()> next) {
                  auto t = self();
                  if (!t) return;
                  t->registerEvent<RaffleTip>(
                      *t->layout.selectors,
                      {{"btt_close", [](RaffleTip& r, const velm::Values&) { r.exit(); }}});
                  // The button is bound last, so a tap during the pop or the panel's entry cannot
                  // reach exit().
                  t->registered_ = true;
                  next();
              }});
}

// Builds what the later steps animate: the award's node, the still hidden sparkle, and the texts
// of the panel, which is hidden at this point. It needs the loaded layout and sets shift_, which
// openAwardAction() and enterAction() both add to the chest's place.
void RaffleTip::getAwardNode() {
    const RaffleAward& raff = args_.raff;
    // The award is at its largest at the top of its pop, where it must still be whole on the screen.
    const auto& open = data::define().action.raffle.open;
    // The top of the pop is 100 - 200 = -100 from the chest, that is 100 above it.
    const host::Vec2 pop{args_.x, args_.y + kPopLift - kPopRise};
    // The scale passed is the one reached at the end of the first growth phase, s1, with the pet's
    // gain on top for a pet.
    const host::Vec2 kept = raff.isPet() ? keepInside(pop, kPetExtent, kPetScaleGain + open.s1, kScreenInside)
                                         : keepInside(pop, kFrameExtent, open.s1, kScreenInside);
    // Only the difference is kept, so the same correction can be applied to other points of the
    // path. It is zero when the pop already fits.
    shift_ = {kept.x - pop.x, kept.y - pop.y};
    awardNode_ = symbolNode(*layout.symbols, "layer_award")->newNode();
    awardNode_->setPosition(args_.x + shift_.x, args_.y + kPopLift + shift_.y);
    auto effect = symbolNode(*layout.symbols, "node_effect");
    // The emitter is created under a hidden node; showEffect() makes it visible after the panel
    // has entered.
    effect->setVisible(false);
    effectNode_ = effect->newNode();
    effectNode_->setScale(kEffectScale);
    gemParticle_ = velm::newParticleEmitWithPlist(*effectNode_, kGemParticles, rtAgent, kStarTexture);
    gemParticle_->setParticlePosition(0, 0);
    if (raff.isPet()) {
        pet_ = velm::csa::newCSA(*awardNode_, rtAgent, csaArmature(petSheet(*raff.pet, 1)), "wait");
        pet_->setPosition(0, kPetDrop);
        setLabel(layout, "item_name", raff.pet->name);
        setLabel(layout, "item_info", raff.pet->petIntroduction);
        showFrame(layout, "img_title", "ui_public_pet.png");
        return;
    }
    velm::newImageRectWithAni(*awardNode_, frameSheet(kUiSheet), raff.dis);
    setLabel(layout, "item_info", raff.description());
    setLabel(layout, "item_name", raff.title);
    showFrame(layout, "img_title", raff.distitle);
}

// Waits open.td, then grows the award in place at the top of its pop; `next` runs when the tween
// ends. The node is at scale 0 during the wait, so nothing of the award shows before its time.
void RaffleTip::openAwardAction(std::function<void()> next) {
    getAwardNode();
    awardNode_->setScale(0);
    awardNode_->setPosition(args_.x + shift_.x, args_.y + kPopLift - kPopRise + shift_.y);
    const auto& open = data::define().action.raffle.open;
    const double gain = args_.raff.isPet() ? kPetScaleGain : 0;
    std::weak_ptr<RaffleTip> weak = std::static_pointer_cast<RaffleTip>(shared_from_this());
    // `open` and `gain` are captured by value, and the tip and its node weakly, so a timer or
    // tween that outlives the tip finds nothing to scale and does not keep it alive.
    rtAgent->setTimeout(
        [weak, open, gain, next = std::move(next)] {
            auto t = weak.lock();
            if (!t) return;
            std::weak_ptr<host::Node> node = t->awardNode_;
            velm::transition::timePeriod(
                t->rtAgent, open.t0 + open.t1 + open.t2,
                [node, open, gain](double p, double, double) {
                    if (auto n = node.lock())
                        n->setScale(gain + growScale(p, open.t0, open.t1, open.s0, open.s1, open.s2, 1));
                },
                [next](const velm::transition::Handle&) { next(); });
        },
        open.td);
}

// Three things run on one tween: the mask's alpha goes from 0 to 1, the award glides in a straight
// line to `tippos`, and the panel grows through growScale() to a resting scale of 1.
void RaffleTip::enterAction(std::function<void()> next) {
    auto panel = widgetOf(layout, "layer_down");
    // Scaled to 0 before it is shown, so the panel does not appear at full size ahead of the
    // tween's first frame.
    panel->node->setScale(0);
    panel->show();
    std::weak_ptr<host::Node> light = symbolNode(*layout.symbols, "luck_light");
    // This handler stays on the agent after the entry ends, so the light keeps turning while the
    // panel is open.
    rtAgent->onFrame.add([light](double t, double) {
        if (auto n = light.lock()) n->setRotation(t);
    });
    const auto& enter = data::define().action.raffle.enter;
    const data::Point tippos = data::define().action.raffle.tippos;
    std::weak_ptr<host::Node> node = awardNode_, mask = symbolNode(*layout.symbols, "layer_mask"),
                              down = panel->node;
    const double x = args_.x + shift_.x, y = args_.y + shift_.y;
    velm::transition::timePeriod(
        rtAgent, enter.t0 + enter.t1,
        [node, mask, down, enter, tippos, x, y](double p, double, double) {
            if (auto m = mask.lock()) m->setAlpha(static_cast<float>(p));
            if (auto n = node.lock()) n->setPosition(x + (tippos.x - x) * p, y + (tippos.y - y) * p);
            if (auto d = down.lock())
                d->setScale(growScale(p, enter.t0, enter.t1, enter.s0, enter.s1, enter.s2, 1));
        },
        [next](const velm::transition::Handle&) { next(); });
}

void RaffleTip::showEffect() {
    symbolNode(*layout.symbols, "node_effect")->setVisible(true);
    // 0 stands for no guide: at max levels other than 2 and 3 nothing is checked, and a guide
    // already completed is not started again.
    const int guide = level_ == 2 ? kRevealGuideLevel2 : level_ == 3 ? kRevealGuideLevel3 : 0;
    if (guide && !record().isGuideCompleted(guide)) guideManager().check(guide);
}

// Marked closed before the callback runs, so a second tap or a callback that calls back in returns
// at once. Above max level 3 only the panel is hidden: the layout, the agent and the award node in
// it stay until remove() is called.
void RaffleTip::exit() {
    if (isClosed() || removed_) return;
    markClosed();
    widgetOf(layout, "layer_down")->hide();
    if (args_.callback) args_.callback(awardNode_);
    if (level_ > kRevealGuideMaxLevel) return;
    // The close ran inside the button's own tap: the agent goes after it, then the lucky draw.
    std::weak_ptr<host::Agent> agent = rtAgent;
    host::rootAgent()->setTimeout([agent] {
        if (auto a = agent.lock()) a->remove();
    });
    if (args_.homeExit) args_.homeExit();
}

// Works once, whether or not exit() ran before, and sets removed_ so that a later exit() does
// nothing.
void RaffleTip::remove() {
    if (removed_) return;
    removed_ = true;
    if (gemParticle_) gemParticle_->clearEmit();
    gemParticle_.reset();
    // Called from the close's own tap too: the layout stops drawing and taking touches now and
    // goes, with its stage, after the dispatch.
    if (layout.ccb) {
        auto root = layout.ccb->node();
        if (auto touch = velm::ui::gesture().touchNodeOf(root.get())) touch->disable();
        root->setVisible(false);
    }
    // Holds the tip until the timer has run, since the caller may drop its last reference right
    // after this call. The timer sits on the root agent because the tip's own agent is removed
    // inside it.
    auto keep = std::static_pointer_cast<RaffleTip>(shared_from_this());
    host::rootAgent()->setTimeout([keep] {
        if (keep->layout.ccb) keep->layout.ccb->remove();
        if (keep->rtAgent) keep->rtAgent->remove();
    });
}

}  // namespace game
