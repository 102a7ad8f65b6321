// The feeding panel: its view, the feed with its bar and star flight, the grade-up show, the bath.
#include "game/screens/pets/pet_feed.h"

#include <algorithm>
#include <utility>

#include "game/data/define.h"
#include "game/screens/pets/pet.h"
#include "game/screens/pets/pet_common.h"
#include "game/services/checked_int.h"
#include "game/services/guide/guidemanager.h"
#include "game/services/record/record.h"
#include "game/services/rescache.h"
#include "velm/gameui3/gameui3.h"
#include "velm/gfx/animation.h"
#include "velm/gfx/armature/csa_player.h"
#include "velm/gfx/effect_tables.h"
#include "velm/gfx/particle.h"
#include "velm/gfx/primitives/scale9.h"
#include "velm/runtime/display_ex.h"
#include "velm/ui/touch.h"

namespace game {

namespace {
constexpr int kFeedGuide = 38;
constexpr double kBarTime = 0.3;
// Sets both the length of the star flight and its height: the star rises 1562.5 * t * t, so a
// longer time also carries it further.
constexpr double kFlightTime = 0.8;
constexpr double kPictureScale = 0.8;

using velm::transition::Handle;
using velm::transition::timePeriod;

/// The frames of the pet pictures: a form just reached, and one not yet reached.
std::string formFrame(const std::string& cls, int form) { return cls + "_" + std::to_string(form) + ".png"; }
std::string nextFormFrame(const std::string& cls, int form) {
    return cls + "_b_" + std::to_string(form) + ".png";
}

// The picture is not stored anywhere: open() puts it into pet_b as the first child and it is found
// there again. The node owns it, so the pointer is good only while that child stays; without
// children the result is null.
velm::AniImageRect* pictureOf(const ScreenLayout& layout) {
    auto holder = symbolNode(*layout.symbols, "pet_b");
    return holder->children().empty() ? nullptr
                                      : holder->children().front()->presentationAs<velm::AniImageRect>();
}
}  // namespace

std::shared_ptr<PetFeed> PetFeed::create(const std::shared_ptr<host::Agent>& rtAgent,
                                         std::shared_ptr<screens::Pet> pet) {
    // The panel stays alive through its agent's onDestroy until remove() ends that agent, and pet_
    // keeps the card alive for as long.
    std::shared_ptr<PetFeed> panel(new PetFeed());
    panel->rtAgent = rtAgent->createChild();
    panel->pet_ = std::move(pet);
    panel->rtAgent->onDestroy.add([panel] {});
    panel->open();
    return panel;
}

// Follows grade_, so the answer changes as soon as feed() raises the grade. Where it is empty, the
// labels show the top grade text in place of a number.
std::optional<int> PetFeed::threshold() const { return pet_->petdata->gradeNeed(grade_); }

void PetFeed::open() {
    const data::PetRecord& pet = *pet_->petdata;
    Record& r = record();
    exp_ = checkedInt(r.getPetGradeExp(pet_->ipage, pet_->ipos));
    grade_ = pet_->grade;
    // A negative count in the record is read as no stars.
    stars_ = checkedInt(std::max(0.0, r.getPossessStar()));
    layout = newCCB(rtAgent, nullptr, kPetFeedLayout);
    auto wash = symbolNode(*layout.symbols, "home_color");
    wash->addEffect(host::BlendEffect::fromNames("dstColor", "one"));
    wash->setMaskColor(pageColor(pet.candyType));
    auto light = symbolNode(*layout.symbols, "pet_light");
    light->setVisible(true);
    light->setMaskColor(pageColor(pet_->ipage));
    startPetParticles(symbolNode(*layout.symbols, "node_particle"), rtAgent);
    velm::csa::newCSA(*symbolNode(*layout.symbols, "img_candy"), rtAgent,
                      csaArmature(rescache().getCsaSheet("candy", "xiaochuwu")),
                      "unit" + std::to_string(pet.candyType) + "_active");
    figure = newPetCSA(*symbolNode(*layout.symbols, "action_pet"), rtAgent, petSheet(pet, grade_), "wait");
    setLabel(layout, "fnt_petname", pet.name);
    setLabel(layout, "fnt_petlevel", pet_->level);
    auto need = threshold();
    setLabel(layout, "font_exp",
             std::to_string(exp_) + "/" + (need ? std::to_string(*need) : std::string(data::kTopGradeText)));
    setLabel(layout, "font_star_num", stars_);
    auto pictures = frameSheet(kPetPictureSheet);
    auto holder = symbolNode(*layout.symbols, "pet_b");
    // At grade 1 this asks for the picture of form 2. There is no form 4, so at grade 3 the name
    // stays at form 3 and the holder is hidden below.
    velm::newImageRectWithAni(*holder, pictures, nextFormFrame(pet_->cls, std::min(grade_ + 1, 3)));
    holder->setScale(kPictureScale);
    holder->setVisible(grade_ < 3);
    settleBar();
    std::weak_ptr<PetFeed> weak = weak_from_this();
    auto on = [weak](void (PetFeed::*fn)()) {
        return [weak, fn](const velm::Values&) {
            if (auto p = weak.lock()) ((*p).*fn)();
        };
    };
    velm::gameui3::addListeners(*layout.selectors, {{"btt_feed", on(&PetFeed::feed)},
                                                    {"btt_xizao", on(&PetFeed::bath)},
                                                    {"btt_exit", on(&PetFeed::exit)}});
    velm::Value table = velm::loadEffectTable("shakeAction");
    // The table must know this layout's symbols before the action is created from it.
    velm::setSymbols(table, layout.symbols);
    action_ = velm::Action::create(rtAgent, nullptr, table);
    // The guide is checked only after the entrance has played, and not at all if the record has it
    // completed.
    action_->playAction("fin", [] {
        if (!record().isGuideCompleted(kFeedGuide)) guideManager().check(kFeedGuide);
    });
}

void PetFeed::setBarWidth(double w) {
    barWidth_ = w;
    if (auto* bar = symbolNode(*layout.symbols, "pet_feed_exp")->presentationAs<velm::gfx::Scale9Sprite>())
        bar->setSize(w, std::nullopt);
}

void PetFeed::setFeedEnabled(bool enabled) {
    feedEnabled_ = enabled;
    auto node = symbolNode(*layout.symbols, "btt_feed");
    // The button may have no touch node; feedEnabled_ is kept apart from it, and feed() tests that
    // flag itself.
    if (auto touch = velm::ui::gesture().touchNodeOf(node.get()))
        enabled ? touch->enable() : touch->disable();
    setGrey(*node, !enabled);
}

/// The bar, the experience text and the feed button as the current grade and stars stand.
void PetFeed::settleBar() {
    auto need = threshold();
    setLabel(layout, "font_exp",
             std::to_string(exp_) + "/" + (need ? std::to_string(*need) : std::string(data::kTopGradeText)));
    // The test also keeps the division away from zero. Experience 5 of 10 gives the empty width
    // plus half the span; without a positive need the bar is empty and feeding is switched off.
    if (need && *need > 0) {
        setBarWidth(kFeedBarEmpty + kFeedBarSpan * exp_ / *need);
    } else {
        setBarWidth(kFeedBarEmpty);
        setFeedEnabled(false);
    }
    if (stars_ <= 0) setFeedEnabled(false);
}

void PetFeed::animateBar(int exp, std::optional<int> total) {
    // A feed within 0.3 s of the last one takes over from the width reached so far. Without the
    // cancel two transitions would write the same width.
    if (bar_) bar_->cancel();
    const double from = barWidth();
    const double to = total && *total > 0 ? kFeedBarEmpty + kFeedBarSpan * exp / *total : kFeedBarEmpty;
    auto elapsed = std::make_shared<double>(0);
    std::weak_ptr<PetFeed> weak = weak_from_this();
    bar_ = velm::transition::startTransition(rtAgent, [weak, from, to, elapsed](double, double step) {
        auto p = weak.lock();
        if (!p) return;
        *elapsed += step;
        // The last step hands over to settleBar, which draws the state as it is now. After a
        // grade-up that is not the target width: the bar has run to full, and now shows 0 against
        // the next grade's need.
        if (*elapsed >= kBarTime) {
            p->bar_->cancel();
            p->bar_ = nullptr;
            p->settleBar();
            return;
        }
        p->setBarWidth(from + *elapsed / kBarTime * (to - from));
    });
}

void PetFeed::feed() {
    if (grade_ >= 3 || stars_ <= 0 || !feedEnabled_) return;
    figure->playAction("eat");
    --stars_;
    ++exp_;
    // Taken before grade_ can rise, so the text, the bar and the test below share the old grade's
    // need. With a need of 10, the tenth star shows 10/10 and fills the bar, then exp_ restarts at
    // 0 in the next grade.
    const auto total = threshold();
    setLabel(layout, "font_exp", std::to_string(exp_) + "/" + std::to_string(total.value_or(0)));
    setLabel(layout, "font_star_num", stars_);
    Record& r = record();
    SaveBatch batch(r);  // the star spent, the experience and the grade it brings: one write
    r.setPetGradeExp(pet_->ipage, pet_->ipos, exp_);
    r.setPossessStar(stars_);
    animateBar(exp_, total);
    starFlight();
    if (total && exp_ >= *total) {
        exp_ = 0;
        ++grade_;
        r.setPetGradeExp(pet_->ipage, pet_->ipos, 0);
        r.setPetGrade(pet_->ipage, pet_->ipos, grade_);
        pet_->showForm(grade_);
        gradeUpShow();
    }
}

void PetFeed::starFlight() {
    auto holder = symbolNode(*layout.symbols, "img_star");
    auto flyNode = holder->newNode();
    flyNode->setScale(8);
    auto emit = velm::newParticleEmitWithPlist(*flyNode, kFlyParticles, rtAgent, kStarTexture);
    auto sheet = frameSheet(kUiSheet);
    auto star = velm::newImageRectWithAni(*holder, sheet, "ui_winlose_star.png");
    std::weak_ptr<host::Agent> agent = rtAgent;
    timePeriod(
        rtAgent, kFlightTime,
        [star, emit](double p, double, double) {
            // The emitter's node is scaled by 8, so its path is an eighth of the star's. At the
            // end t is 0.8 and t * t 0.64: the star stands at -1000 and the emitter at -125, which
            // times 8 is -1000 too.
            const double t = kFlightTime * p;
            star->setPosition(0, -1562.5 * t * t);
            emit->setParticlePosition(0, -195.3125 * t * t);
        },
        [star, emit, flyNode, agent](const Handle&) {
            emit->clearEmit();
            flyNode->remove();
            auto a = agent.lock();
            // The trail is gone by now, while the star still grows to twice its size and fades for
            // 0.3 s; without an agent to time that, it leaves at once.
            if (!a) return star->remove();
            timePeriod(
                a, 0.3,
                [star](double p, double, double) {
                    star->setScale(1 + p);
                    star->setAlpha(static_cast<float>(1 - p));
                },
                [star](const Handle&) { star->remove(); });
        });
}

void PetFeed::gradeUpShow() {
    auto root = velm::ui::gesture().touchNodeOf(layout.ccb->node().get());
    // The panel's root takes no touches until the upgrade action ends. The action's callback holds
    // the root weakly, as the panel may be gone by then.
    if (root) root->disable();
    if (figure) figure->remove();
    auto holder = symbolNode(*layout.symbols, "action_pet");
    auto burstNode = holder->newNode();
    burstNode->setScale(2);
    auto burst = velm::newParticleEmitWithPlist(*burstNode, kDeadParticles, rtAgent, kDeadTexture);
    burst->setParticlePosition(0, 0);
    // The burst is stopped first, and its node is removed only when removeEmit reports back.
    rtAgent->setTimeout(
        [burst, burstNode] {
            burst->stop();
            burst->removeEmit([burstNode] { burstNode->remove(); });
        },
        data::define().action.particleTime);
    figure = newPetCSA(*holder, rtAgent, petSheet(*pet_->petdata, grade_), "wait");
    std::weak_ptr<velm::ui::TouchNode> weakRoot = root;
    figure->playAction("upgrade", [weakRoot] {
        if (auto r = weakRoot.lock()) r->enable();
    });
    showNextForm();
}

// A chain of timed steps, each begun by the end of the one before and dropped when the agent is
// gone. The grade is already the raised one and is copied for the whole chain: at grade 2 the
// picture first shows form 2 as reached, then form 3 as still to come.
void PetFeed::showNextForm() {
    auto holder = symbolNode(*layout.symbols, "pet_b");
    velm::AniImageRect* picture = pictureOf(layout);
    if (!picture) return;
    const std::string cls = pet_->cls;
    const int grade = grade_;
    std::weak_ptr<host::Node> weak = holder;
    std::weak_ptr<host::Agent> agent = rtAgent;
    auto scaleBoth = [weak](double s) {
        if (auto n = weak.lock()) n->setScale(s);
    };
    auto scaleX = [weak](double sx) {
        if (auto n = weak.lock()) n->setScale(sx, n->scale().y);
    };
    picture->changeAction(formFrame(cls, grade));
    timePeriod(
        rtAgent, 0.3, [scaleBoth](double p, double, double) { scaleBoth(kPictureScale * (1 + p)); },
        [=](const Handle&) {
            auto a = agent.lock();
            if (!a) return;
            // Nothing follows form 3, so the picture fades out; open() hides the holder at that
            // grade.
            if (grade >= 3) {
                timePeriod(a, 0.3, [weak](double p, double, double) {
                    if (auto n = weak.lock()) n->setAlpha(static_cast<float>(1 - p));
                });
                return;
            }
            timePeriod(
                a, 0.3, [scaleX](double p, double, double) { scaleX(kPictureScale * (1.3 - 1.3 * p)); },
                [=](const Handle&) {
                    auto a = agent.lock();
                    auto n = weak.lock();
                    if (!a || !n) return;
                    // The x scale has just reached 0.8 * (1.3 - 1.3) = 0, so the frame changes
                    // while the picture has no width. The child is looked up again, since it may
                    // have left during the steps before.
                    if (!n->children().empty())
                        if (auto* pic = n->children().front()->presentationAs<velm::AniImageRect>())
                            pic->changeAction(nextFormFrame(cls, grade + 1));
                    timePeriod(
                        a, 0.3, [scaleX](double p, double, double) { scaleX(kPictureScale * (1 + 0.3 * p)); },
                        [=](const Handle&) {
                            if (auto a = agent.lock())
                                timePeriod(a, 0.3, [scaleBoth](double p, double, double) {
                                    // Ends at 0.8, the scale that open() gave the holder.
                                    scaleBoth(kPictureScale * (1.3 - 0.3 * p));
                                });
                        });
                });
        });
}

void PetFeed::bath() {
    if (figure) figure->setHappy();
    pet_->setHappy();
    // While foam is still playing, another press renews the happy badges but neither resets the
    // record again nor adds a second foam.
    if (bath_) return;
    record().resetHappyWithIndex(pet_->petdata->id);
    bath_ = velm::csa::newCSA(*symbolNode(*layout.symbols, "action_pet"), rtAgent,
                              csaArmature(rescache().getCsaSheet("pet", "paomo")));
    std::weak_ptr<PetFeed> weak = weak_from_this();
    if (auto* foam = velm::csa::csaOf(*bath_))
        foam->playAction("Animation1", [weak] {
            auto p = weak.lock();
            if (!p || !p->bath_) return;
            // The foam ends inside its own step: it leaves on the next frame.
            auto done = std::move(p->bath_);
            // The move has emptied bath_, so a new bath may begin already, while the timer's copy
            // keeps the old foam alive until it is removed.
            p->rtAgent->setTimeout([done] { done->remove(); });
        });
}

void PetFeed::exit() {
    auto root = velm::ui::gesture().touchNodeOf(layout.ccb->node().get());
    // No further press may reach the panel while it fades, or a second exit could start.
    if (root) root->disable();
    std::weak_ptr<PetFeed> weak = weak_from_this();
    action_->playAction("fsmoothout", [weak] {
        auto p = weak.lock();
        if (!p) return;
        // The home is unlocked right after the removal is queued, not after it has run. The timer
        // sits on the root agent because remove() ends the panel's own, and it holds the panel
        // strongly until then.
        auto unlock = p->pet_->args.unlockfatherCCB;
        // Removed after the dispatch that ends the exit animation.
        host::rootAgent()->setTimeout([p] { p->remove(); });
        if (unlock) unlock();
    });
}

void PetFeed::remove() {
    if (bar_) bar_->cancel();
    if (layout.ccb) layout.ccb->remove();
    if (layout.stage) velm::display::removeStage(layout.stage.get());
    // Cleared so that a second call does not remove the same layout again.
    layout.ccb = nullptr;
    // Left to the end because it releases the hold taken in create(): after this the panel lives
    // only as long as its caller keeps it.
    if (rtAgent) rtAgent->remove();
}

}  // namespace game
