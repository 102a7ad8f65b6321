// The lucky draw: its enter behind the clouds, keys and chest prices, the taps, the awards' pops,
// reveals and flights, and the ring change.
#include "game/screens/lucky_draw/raffle_home.h"

#include <algorithm>
#include <utility>

#include "game/data/define.h"
#include "game/screens/base/latest.h"
#include "game/screens/pets/pet_common.h"
#include "game/services/backspace.h"
#include "game/services/checked_int.h"
#include "game/services/context.h"
#include "game/services/debugcfg.h"
#include "game/services/guide/guidemanager.h"
#include "game/services/helpers.h"
#include "game/services/record/record.h"
#include "velm/gfx/animation.h"
#include "velm/gfx/text/font.h"
#include "velm/gfx/text/text.h"
#include "velm/runtime/content_ex.h"
#include "velm/runtime/transition.h"
#include "velm/ui/touch.h"

namespace game {

namespace {

// The trail's node is drawn at this scale, so positions inside it are divided by it: a trail meant
// for x = 300 is placed at 150.
constexpr double kTrailScale = 2;
constexpr double kAmountDrop = 80;  // the popping award's amount stands this far below its centre
constexpr double kFlyShrink = 0.3;  // a flying award loses this much of its alpha and scale
/// The pet's place, in the reveal's award layer: no counter shows pets.
constexpr host::Vec2 kPetTarget{300, 450};
/// The counters' places should the title bar lack one (the award layer's coordinates).
constexpr host::Vec2 kFallbackTarget{0, -600};
/// Parts of a pack: scattered 2 (r - 25) around the reveal's place, r in 1..50; the next leaves
/// 0.05 + r' / 100 s later, r' in 1..5.
constexpr int kScatter = 50;
constexpr int kScatterMid = 25;
constexpr int kScatterStep = 2;
// With the random step of 1 to 5 hundredths added, the next part leaves 0.06 to 0.10 s after the
// one before.
constexpr double kPartGap = 0.05;
constexpr int kPartGapSteps = 5;

/// The title bar's icon an award of that name lands on.
std::string counterIcon(const std::string& name) {
    if (name == "stuff1" || name == "stuff2" || name == "gem") return "img_" + name;
    // A name without a counter of its own also ends here. "pet" does not, because flyTarget
    // answers it before asking for an icon.
    return "img_energy";  // "energy", and the energy maximum "life"
}

// Decides whether a landing award changes a figure on the title bar. "energy" and "life" do fly to
// an icon there, but moveAward sends no amount for them.
bool countsOnTitleBar(const std::string& name) {
    return name == "stuff1" || name == "stuff2" || name == "gem";
}

}  // namespace

std::vector<int> awardParts(int amount) {
    std::vector<int> parts;
    // An amount of 25 gives 10, 10, 5. Zero or less gives an empty list, which flyParts takes as a
    // display that is already over.
    for (int left = amount; left > 0; left -= kAwardPart) parts.push_back(std::min(kAwardPart, left));
    return parts;
}

std::shared_ptr<RaffleHome> RaffleHome::create(const std::shared_ptr<host::Agent>& agent) {
    // The constructor is private, so std::make_shared could not reach it; the object is built with
    // new inside this member instead.
    std::shared_ptr<RaffleHome> home(new RaffleHome());
    home->rtAgent = agent;
    home->bindToAgent();
    return home;
}

// Runs the entry as a chain in which a step hands on by calling `next`. A step that must touch the
// screen and finds it gone returns early, mostly without `next`, so the rest does not run on a
// dead screen.
void RaffleHome::enter(const std::shared_ptr<host::Stage2D>& stage1, std::shared_ptr<StageChange> clouds) {
    clouds_ = std::move(clouds);
    auto self = weakSelf<RaffleHome>();
    runSteps({[self, stage1](std::function<void()> next) {
                  auto h = self();
                  if (!h) return;
                  h->loadCCBUri(kRaffleHomeLayout, stage1->root(), next);
                  // The screen owns the title bar, so the bar's lock callbacks hold the screen
                  // weakly; strong pointers kept there would tie the two together in a cycle.
                  std::weak_ptr<RaffleHome> weak = h;
                  h->pet_tittle_ = Tittle::create(h->rtAgent, symbolNode(*h->layout.symbols, "node_title"),
                                                  {[weak] {
                                                       if (auto h = weak.lock()) h->lockCCB();
                                                   },
                                                   [weak] {
                                                       if (auto h = weak.lock()) h->unlockCCB();
                                                   }});
                  velm::content::fitScale(symbolNode(*h->layout.symbols, "layer_mask").get());
                  velm::content::fitPosition(symbolNode(*h->layout.symbols, "layer_bt_exit").get());
              },
              [self](std::function<void()> next) {
                  auto h = self();
                  if (!h) return;
                  h->createBox();
                  // `next` goes to the ring itself, so the draw is set up and the buttons are
                  // bound after the ring calls it back. Until then boxTapped turns taps away
                  // because draw_ is empty.
                  h->box_->initShow(std::move(next));
              },
              [self](std::function<void()> next) {
                  if (auto h = self()) h->initData();
                  next();
              },
              [self](std::function<void()> next) {
                  auto h = self();
                  if (!h) return;
                  // Must follow initData: the prices depend on level(), which is 0 until draw_
                  // exists.
                  h->updateView();
                  h->registerEvent<RaffleHome>(
                      *h->layout.selectors,
                      {{"btt_exit", [](RaffleHome& r, const velm::Values&) { r.exit(); }},
                       {"btt_key", [](RaffleHome& r, const velm::Values&) { r.buyKeys(); }}});
                  next();
              },
              [self](std::function<void()> next) {
                  if (auto h = self()) h->clouds_->open();
                  next();
              },
              [self](std::function<void()> next) {
                  auto h = self();
                  if (!h) return;
                  std::weak_ptr<RaffleHome> weak = h;
                  h->backspace = makeBackHandler([weak] {
                      auto h = weak.lock();
                      // The back key follows the exit button: while keys are held updateView hides
                      // the button, and the back key then does nothing.
                      if (h && widgetOf(h->layout, "btt_exit")->node->isVisible()) h->exit();
                  });
                  // If a lock is already held, the handler is only stored; unlockCCB registers it
                  // when the count returns to zero. Registering it here would leave the back key
                  // live under the lock.
                  if (h->locks_ == 0) game::backspace().registerHandler(h->backspace);
                  h->ready_ = true;
                  next();
              }});
}

void RaffleHome::exit() {
    if (leaving_) return;
    // Besides stopping a second exit, this flag makes late callbacks harmless: updateView,
    // flyParts and the ring change give up on it, and unlockCCB no longer registers the back
    // handler cleared below.
    leaving_ = true;
    game::backspace().clear();
    directorLoadWithCloud("ui.mode_main");
}

void RaffleHome::initData() {
    // The level is read once here and stays fixed for the visit. It must be set before the next
    // line, where level() reads it back from draw_.
    draw_.emplace(record().getMaxLevel());
    // Zero stands for no tutorial, so at levels other than 2 and 3 the guide manager is not asked.
    const int guide = level() == 2 ? kRaffleGuideLevel2 : level() == 3 ? kRaffleGuideLevel3 : 0;
    if (guide && !record().isGuideCompleted(guide)) guideManager().check(guide);
}

// Serves both the entry and the ring change. It only builds and wires the ring; the caller starts
// initShow.
void RaffleHome::createBox() {
    // The old ring has flown out: it goes, glow and all, before the new one takes its place.
    if (box_) box_->remove();
    box_ = RaffleBox::create(rtAgent, symbolNode(*layout.symbols, "layer_raffle"));
    // Counts displays still to finish, not chests still closed; boxOpened takes it down to zero.
    boxNumber_ = kRaffleChests;
    std::weak_ptr<RaffleHome> weak = std::static_pointer_cast<RaffleHome>(shared_from_this());
    // The ring stores this handler in its own event list, so a strong pointer to itself would keep
    // it alive for good.
    std::weak_ptr<RaffleBox> ring = box_;
    box_->evs["tapped"]->add([weak](const velm::Values& a) {
        if (auto h = weak.lock(); h && !a.empty()) h->boxTapped(checkedInt(a[0].numberOr(0)));
    });
    box_->evs["empty"]->add([ring](const velm::Values&) {
        if (auto r = ring.lock()) {
            r->evs["tapped"]->clear();
            r->evs["empty"]->clear();
        }
    });
}

int RaffleHome::chestPrice() {
    // The extra cost comes from the record at the moment of the call, so the result can differ
    // before and after a purchase.
    return data::raffleTable().singleKeyPrice(level(), checkedInt(record().getExtendKeyCost()));
}

void RaffleHome::updateKey() {
    setLabel(layout, "font_gemnum", chestPrice());
    setLabel(layout, "font_keynum", checkedInt(record().getkey()));
    if (draw_) setLabel(layout, "font_keyprice", data::raffleTable().keyPackPrice(level()));
}

void RaffleHome::updateView() {
    if (leaving_ || !layout.ccb) return;
    updateKey();
    // Holding a key takes away the way out: the exit button goes, and with it the back key. It
    // comes back when an update finds no key left.
    if (record().getkey() > 0) {
        widgetOf(layout, "btt_exit")->hide();
        widgetOf(layout, "gem_num")->hide();
        widgetOf(layout, "key_num")->show();
    } else {
        widgetOf(layout, "gem_num")->show();
        widgetOf(layout, "btt_exit")->show();
    }
    // Called whatever locks_ says. boxTapped therefore tests locks_ itself and does not rely on
    // the ring's own lock.
    if (box_) box_->unlockCCB();
}

void RaffleHome::boxTapped(int i) {
    // No chest opens while a reveal or a ring change holds the screen, nor once it is leaving.
    if (locks_ > 0 || leaving_ || !draw_ || !box_ || box_->isOpened(i)) return;
    Record& r = record();
    if (r.getkey() > 0) {
        SaveBatch batch(r);  // the key spent and the award it opens: one write
        r.addkey(-1);
        // Only the labels change here. After the last key is spent, the exit button waits for the
        // updateView that runs when an award lands.
        updateKey();
        raffleAward(i);
        box_->openBox(i);
        return;
    }
    // With no key, gemBuyKey may buy one and call back into this method, which then takes the
    // branch above: keys go 0, 1, 0 within one tap.
    gemBuyKey(i);
}

void RaffleHome::gemBuyKey(int i) {
    if (level() < 3) return;
    Record& r = record();
    SaveBatch batch(r);  // the gems, the key they buy and the award it opens: one write
    // Read before setExtendKeyCost, since chestPrice depends on that extra cost; the check, the
    // charge and the title bar thus use one figure. With a price of 12, 12 gems are enough and 11
    // change nothing.
    const int price = chestPrice();
    if (price > r.getgem()) return;
    r.setExtendKeyCost();
    r.addgem(-price);
    r.addkey(1);
    // The title bar is given the change, not the new total, just as moveAward gives it the amount
    // that landed.
    if (pet_tittle_) pet_tittle_->setData("gem", -price);
    boxTapped(i);
    // The key bought was spent again inside boxTapped, so this shows the keyless state with the
    // next chest's price.
    updateView();
}

void RaffleHome::buyKeys() {
    if (leaving_ || !draw_) return;
    Record& r = record();
    const int price = data::raffleTable().keyPackPrice(level());
    if (price > r.getgem()) return;
    SaveBatch batch(r);  // the gems and the keys they buy: one write
    r.addgem(-price);
    r.addkey(3);
    updateKey();
    // The keys just bought switch the screen to its key state, so the exit button is hidden until
    // they are used.
    updateView();
}

// Needs draw_ to be set; boxTapped, the way in to this call, has checked it.
RaffleAward RaffleHome::getRaffle() { return draw_->draw(record(), host::rng(), debugcfg().raff); }

void RaffleHome::raffleAward(int i) {
    RaffleAward award = getRaffle();
    grantAward(record(), award);  // the record holds the award before anything shows
    if (onAward) onAward(award);
    if (award.name == "stuff1" && !record().isGuideCompleted(kMaterialGuide))
        guideManager().check(kMaterialGuide);
    if (award.tip) {
        // Taken before the reveal is built and given back in the reveal's callback. The plain pop
        // below takes no lock, so several chests can be opened while earlier awards are still in
        // the air.
        lockOperate();
        showTipAward(i, award);
    } else {
        openAwardAction(i, award);
    }
}

std::shared_ptr<FlyingAward> RaffleHome::getAwardNode(host::Node& holder, host::Vec2 at,
                                                      const RaffleAward& award) {
    auto a = std::make_shared<FlyingAward>();
    a->name = award.name;
    a->count = award.num;
    a->node = holder.newNode();
    a->node->setPosition(at.x, at.y);
    velm::newImageRectWithAni(*a->node, frameSheet(kUiSheet), award.flydis);
    a->trailNode = holder.newNode();
    a->trailNode->setScale(kTrailScale);
    // The trail stays hidden while the award pops; the caller shows it when the flight begins.
    a->trailNode->setVisible(false);
    a->trail = velm::newParticleEmitWithPlist(*a->trailNode, kFlyParticles, rtAgent, kStarTexture);
    a->trail->setParticlePosition(at.x / kTrailScale, at.y / kTrailScale);
    return a;
}

std::function<void()> RaffleHome::displayFinish() {
    std::weak_ptr<RaffleHome> weak = std::static_pointer_cast<RaffleHome>(shared_from_this());
    // The flag is shared because copying a std::function copies its captures; with a plain bool,
    // two copies could both count the same chest and end the ring early.
    auto done = std::make_shared<bool>(false);
    return [weak, done] {
        if (*done) return;
        *done = true;
        if (auto h = weak.lock()) h->boxOpened();
    };
}

void RaffleHome::openAwardAction(int i, const RaffleAward& award) {
    auto finish = displayFinish();
    auto a = getAwardNode(*symbolNode(*layout.symbols, "layer_award"), RaffleBox::getBoxPosition(i), award);
    // Starts invisible at scale 0 and stays so through the delay `open.td`, until the pop begins
    // to grow it.
    a->node->setScale(0);
    auto amount = a->node->newNode();
    amount->setPosition(0, kAmountDrop);
    amount->setPresentation(
        std::make_shared<velm::Text>(velm::Font::newWithUri(kAwardFont), std::to_string(award.num)));
    amount->setMaskColor({1, 0.9f, 0.45f, 1});
    // Counts the award from the tap on, delay included. The count is handed back just before
    // moveAward takes its own, so the flight is not counted twice.
    ++flying_;
    const auto& open = data::define().action.raffle.open;
    std::weak_ptr<RaffleHome> weak = std::static_pointer_cast<RaffleHome>(shared_from_this());
    rtAgent->setTimeout(
        [weak, a, amount, open, finish] {
            auto h = weak.lock();
            if (!h) return;
            std::weak_ptr<host::Node> node = a->node;
            velm::transition::timePeriod(
                h->rtAgent, open.t0 + open.t1 + open.t2,
                [node, open](double p, double, double) {
                    if (auto n = node.lock())
                        n->setScale(growScale(p, open.t0, open.t1, open.s0, open.s1, open.s2, 1));
                },
                [weak, a, amount, finish](const velm::transition::Handle&) {
                    auto h = weak.lock();
                    if (!h) return;
                    // The number belongs to the pop alone and is removed so that only the image
                    // flies.
                    amount->remove();
                    a->trailNode->setVisible(true);
                    --h->flying_;
                    h->moveAward(a, finish);
                });
        },
        open.td);
}

host::Vec2 RaffleHome::flyTarget(const std::string& name, const host::Node& layer) const {
    if (name == "pet") return kPetTarget;
    if (pet_tittle_ && pet_tittle_->layout.symbols) {
        auto it = pet_tittle_->layout.symbols->find(counterIcon(name));
        // The icon and the award sit under different parents, so the icon's origin goes to world
        // coordinates and from there into the layer's.
        if (it != pet_tittle_->layout.symbols->end() && it->second.node)
            return layer.worldToLocal(it->second.node->localToWorld({0, 0}));
    }
    return kFallbackTarget;
}

void RaffleHome::moveAward(std::shared_ptr<FlyingAward> a, std::function<void()> done) {
    playSound("ui_item_fly_target");
    ++flying_;
    const host::Vec2 from = a->node->position();
    // A node without a parent has no layer to convert into, so it stays where it is; the timed
    // flight still runs and `done` is still called.
    const host::Vec2 to = a->node->parent() ? flyTarget(a->name, *a->node->parent()) : from;
    std::weak_ptr<RaffleHome> weak = std::static_pointer_cast<RaffleHome>(shared_from_this());
    velm::transition::timePeriod(
        rtAgent, data::define().action.raffle.fly.time,
        [a, from, to](double p, double, double) {
            const double x = from.x + (to.x - from.x) * p, y = from.y + (to.y - from.y) * p;
            a->node->setPosition(x, y);
            a->node->setAlpha(static_cast<float>(1 - kFlyShrink * p));
            // At the end of the flight, p = 1, both alpha and scale stand at 0.7.
            a->node->setScale(1 - kFlyShrink * p);
            if (a->trail) a->trail->setParticlePosition(x / kTrailScale, y / kTrailScale);
        },
        [weak, a, done](const velm::transition::Handle&) {
            auto h = weak.lock();
            if (!h) return;
            --h->flying_;
            // The record was credited at the tap; this only brings the displayed counter up as the
            // award arrives.
            if (countsOnTitleBar(a->name) && h->pet_tittle_) h->pet_tittle_->setData(a->name, a->count);
            if (a->trail) {
                std::weak_ptr<host::Node> trailNode = a->trailNode;
                // The image goes at once, but the trail's node stays until the emitter reports its
                // removal finished.
                a->trail->removeEmit([trailNode] {
                    if (auto n = trailNode.lock()) n->remove();
                });
            }
            a->node->remove();
            // Landing is where the exit button and prices catch up with keys spent since the last
            // update.
            h->updateView();
            if (done) done();
        });
}

void RaffleHome::showTipAward(int i, const RaffleAward& award) {
    auto finish = displayFinish();
    const host::Vec2 at = RaffleBox::getBoxPosition(i);
    std::weak_ptr<RaffleHome> weak = std::static_pointer_cast<RaffleHome>(shared_from_this());
    // The callback needs the reveal, which does not exist until create returns, so it gets an
    // empty box filled afterwards. The pointer inside is weak, so a callback held by the reveal
    // does not keep the reveal alive.
    auto tipBox = std::make_shared<std::weak_ptr<RaffleTip>>();
    RaffleTip::Args args;
    args.rtAgent = rtAgent;
    args.raff = award;
    args.x = at.x;
    args.y = at.y;
    args.homeExit = [weak] {
        if (auto h = weak.lock()) h->exit();
    };
    args.callback = [weak, award, finish, tipBox](const std::shared_ptr<host::Node>& awardNode) {
        auto h = weak.lock();
        if (!h) return;
        // Releases the lock raffleAward took, before the flight, so other chests can be tapped
        // while this award travels.
        h->unlockOperate();
        auto tip = tipBox->lock();
        if (award.isPet()) {
            // The reveal's own node flies here, so the reveal is removed after the landing. No
            // trail is made, which is why moveAward tests for one.
            auto a = std::make_shared<FlyingAward>();
            a->node = awardNode;
            a->name = award.name;
            a->count = 1;
            h->moveAward(a, [finish, tipBox] {
                finish();
                if (auto t = tipBox->lock()) t->remove();
            });
            return;
        }
        // Other awards fly as new nodes, so the reveal can go before the first part leaves.
        if (tip) tip->remove();
        h->flyParts(awardParts(award.num), 0, award, finish);
    };
    auto tip = RaffleTip::create(std::move(args));
    *tipBox = tip;
    tip_ = tip;
}

void RaffleHome::flyParts(std::vector<int> parts, std::size_t next, const RaffleAward& award,
                          std::function<void()> finished) {
    // On the way out the chain simply stops, and the display is not reported as finished.
    if (leaving_) return;
    // The display is over as soon as the last part has left.
    if (next >= parts.size()) return finished();
    host::Random& random = host::rng();
    const data::Point tippos = data::define().action.raffle.tippos;
    // A draw of 1 gives -48, 25 gives 0 and 50 gives +50.
    const double dx = kScatterStep * (random.random(kScatter) - kScatterMid);
    const double dy = kScatterStep * (random.random(kScatter) - kScatterMid);
    RaffleAward part = award;
    // Each part carries its own share, so the counter climbs part by part, 10, 20, 25 for a pack
    // of 25, and ends at the full amount.
    part.num = parts[next];
    auto a = getAwardNode(*symbolNode(*layout.symbols, "layer_award"), {tippos.x + dx, tippos.y + dy}, part);
    a->trailNode->setVisible(true);
    // No `done` is passed: the end of the display comes from the chain, not from a landing, so
    // parts may still be in the air when it is reported.
    moveAward(a);
    std::weak_ptr<RaffleHome> weak = std::static_pointer_cast<RaffleHome>(shared_from_this());
    rtAgent->setTimeout(
        [weak, parts = std::move(parts), next, award, finished] {
            if (auto h = weak.lock()) h->flyParts(parts, next + 1, award, finished);
        },
        kPartGap + static_cast<double>(random.random(kPartGapSteps)) / 100);
}

void RaffleHome::boxOpened() {
    ++finishedDisplays_;
    // Relies on displayFinish reporting a chest once; the eighth report of a ring starts the
    // change.
    if (--boxNumber_ == 0) boxEmpty();
}

void RaffleHome::boxEmpty() {
    draw_->newRing();
    // Held through the fly-out and the frame after it, and released once the new ring is in place.
    lockOperate();
    std::weak_ptr<RaffleHome> weak = std::static_pointer_cast<RaffleHome>(shared_from_this());
    box_->flyOut([weak] {
        // The fly-out ends inside the glow's own step: the new ring comes on the next frame.
        auto h = weak.lock();
        if (!h) return;
        h->rtAgent->setTimeout([weak] {
            auto h = weak.lock();
            if (!h || h->leaving_) return;
            // Must come before unlockOperate, which acts on whatever ring box_ points to, so that
            // the unlock reaches the new ring.
            h->createBox();
            h->box_->initShow();
            ++h->ringChanges_;
            h->unlockOperate();
        });
    });
}

void RaffleHome::lockOperate() {
    if (box_) box_->lockCCB();
    lockCCB();
}

void RaffleHome::unlockOperate() {
    if (box_) box_->unlockCCB();
    unlockCCB();
}

void RaffleHome::lockCCB() {
    // Only the step from 0 to 1 turns input off. A shop opened over a held lock makes the count 2,
    // and closing it leaves 1, still locked.
    if (locks_++ > 0) return;
    if (layout.ccb)
        if (auto touch = velm::ui::gesture().touchNodeOf(layout.ccb->node().get())) touch->disable();
    if (backspace) game::backspace().remove(backspace);
}

void RaffleHome::unlockCCB() {
    // An unlock without a matching lock is ignored, so the count cannot go below zero and swallow
    // a later lock.
    if (locks_ == 0 || --locks_ > 0) return;
    if (layout.ccb)
        if (auto touch = velm::ui::gesture().touchNodeOf(layout.ccb->node().get())) touch->enable();
    if (backspace && !leaving_) game::backspace().registerHandler(backspace);
}

velm::Value raffleHomeScene(const std::shared_ptr<host::Agent>& agent, const velm::Values&) {
    auto home = RaffleHome::create(agent);
    // Kept as a weak pointer, so remembering the screen here does not prolong its life.
    latestOf<RaffleHome>() = home;
    home->clouds_ = StageChange::create();
    std::weak_ptr<RaffleHome> weak = home;
    std::weak_ptr<host::Agent> weakAgent = agent;
    home->clouds_->init(agent, [weak, weakAgent](const std::shared_ptr<host::Stage2D>& stage1,
                                                 const std::shared_ptr<host::Stage2D>&) {
        auto h = weak.lock();
        auto a = weakAgent.lock();
        // The clouds may call back after the scene has ended, so both the screen and its agent are
        // checked before the entry starts.
        if (h && a && !a->isRemoved()) h->enter(stage1, h->clouds_);
    });
    return {};
}

std::shared_ptr<RaffleHome> activeRaffleHome() { return latestOf<RaffleHome>().lock(); }

}  // namespace game
