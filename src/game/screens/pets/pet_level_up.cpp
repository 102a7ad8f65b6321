// The level-up panel: its enter, the up button's two paths, the pops and the rising texts.
#include "game/screens/pets/pet_level_up.h"

#include <utility>

#include "game/screens/pets/pet_common.h"
#include "game/screens/pets/petmanager.h"
#include "game/screens/pets/stuff_prompt.h"
#include "game/services/guide/guidemanager.h"
#include "game/services/record/record.h"
#include "host/console.h"
#include "velm/gfx/armature/csa_player.h"
#include "velm/gfx/particle.h"
#include "velm/runtime/transition.h"

namespace game {

namespace {
// Checked at the end of the pops after a level-up, until it is completed.
constexpr int kLevelUpGuide = 19;
/// The levels at which the next form begins, which the skill pop and text celebrate.
bool formLevel(int level) { return level == 5 || level == kPetMaxLevel; }
}  // namespace

// Returns null for a pet that isn't owned, after running the unlock callback, as no panel will
// close to do it. The level and the grade are separate: the level drives costs and attack, while
// the grade picks the figure's sheet. All fields are set before enter(), whose hooks read them.
std::shared_ptr<Levelup> Levelup::create(const std::shared_ptr<host::Agent>& rtAgent, Args args) {
    auto owned = ownedPet(args.pos_id, args.pet_id);
    if (!owned) {
        host::print("Levelup: no pet owned at column " + std::to_string(args.pos_id) + ", position " +
                    std::to_string(args.pet_id));
        if (args.unlockCCB) args.unlockCCB();
        return nullptr;
    }
    std::shared_ptr<Levelup> panel(new Levelup());
    panel->column_ = args.pos_id;
    panel->position_ = args.pet_id;
    panel->level_ = owned->level;
    panel->grade_ = owned->grade;
    panel->pet_ = petRecordAt(args.pos_id, args.pet_id);
    panel->sheet_ = petSheet(*panel->pet_, owned->grade);
    // Unlike the information panel, no unlock callback is passed here; close() supplies it
    // together with the view update.
    panel->openUnder(rtAgent);
    panel->args_ = std::move(args);
    panel->enter();
    return panel;
}

void Levelup::enter() {
    enterPanel<Levelup>(
        {.uri = kPetLevelUpLayout,
         .back = [](Levelup& p) { p.close(); },
         .loaded = [](Levelup& p) { p.newFigure(); },
         .animate = [](Levelup& p) { p.playAction("shakeAction", "shake"); },
         .ready =
             [](Levelup& p) {
                 symbolNode(*p.layout.symbols, "img_pet_bg")->setMaskColor(pageColor(p.column_));
                 setLabel(p.layout, "fnt_petname", p.pet_->name);
                 showSkillIcon(*symbolNode(*p.layout.symbols, "img_skill"), p.rtAgent, *p.pet_);
                 showAttackIcon(*symbolNode(*p.layout.symbols, "img_atk"), p.rtAgent, *p.pet_);
                 p.levelView();
                 p.registerEvent<Levelup>(*p.layout.selectors,
                                          {{"btt_up", [](Levelup& l, const velm::Values&) { l.up(); }},
                                           {"btt_exit", [](Levelup& l, const velm::Values&) { l.close(); }}});
             }});
}

// Used for the first figure and again after the upgrade animation, so the old one is removed first
// to avoid two figures on the same node.
void Levelup::newFigure() {
    if (figure_) figure_->remove();
    figure_ =
        velm::csa::newCSA(*symbolNode(*layout.symbols, "img_pet_0"), rtAgent, csaArmature(sheet_), "wait");
}

// Shows the values of `level_`, so it has to run after the level changes. The costs are those of
// the row for the current level, which is also the row up() charges.
void Levelup::levelView() {
    if (level_ >= kPetMaxLevel) widgetOf(layout, "bt_up")->hide();
    setLabel(layout, "fnt_skillattck", pet_->attackAtLevel(level_));
    setLabel(layout, "fnt_petlevel", level_);
    setLabel(layout, "font_skillinfo", pet_->skillname);
    const data::PetLevelRow* row = pet_->level(level_);
    // A level without a row shows a cost of 0.
    setLabel(layout, "fnt_stuff_1", row ? row->stuff1 : 0);
    setLabel(layout, "fnt_stuff_2", row ? row->stuff2 : 0);
    host::print("更新显示\t" + std::to_string(level_));
}

// Pays with materials when both are sufficient, and otherwise offers the prompt. With a cost of 10
// and 5 and a stock of 12 and 4, the second falls short, so nothing is deducted and the prompt
// opens.
void Levelup::up() {
    if (isClosed() || level_ >= kPetMaxLevel) return;
    const data::PetLevelRow* row = pet_->level(level_);
    Record& r = record();
    if (row->stuff1 <= r.getstuff1() && row->stuff2 <= r.getstuff2()) {
        SaveBatch batch(r);  // the materials and the level they pay for: one write
        r.addstuff1(-row->stuff1);
        r.addstuff2(-row->stuff2);
        // The call runs before `batch` goes out of scope, so the level set inside it belongs to
        // the same batch as the deductions.
        return materialLevelUp();
    }
    // The panel is locked while the prompt is up, and the prompt's unlock callback releases it.
    // Both callbacks hold the panel weakly and check isClosed(), since they may run after it has
    // gone.
    lockCCB();
    StuffPrompt::Args prompt;
    prompt.level = level_;
    prompt.pet = pet_;
    std::weak_ptr<Levelup> weak = std::static_pointer_cast<Levelup>(shared_from_this());
    prompt.unlock = [weak] {
        if (auto p = weak.lock(); p && !p->isClosed()) p->unlockCCB();
    };
    // The three amounts are ignored: gemLevelUp raises the level and deducts nothing itself.
    prompt.callback = [weak](long long, long long, long long) {
        if (auto p = weak.lock(); p && !p->isClosed()) p->gemLevelUp();
    };
    StuffPrompt::create(rtAgent, std::move(prompt));
}

// The new level is stored before the pops and texts start because both test it: going from 4 to 5
// adds the skill pop and the skill text. The text shows the difference in attack, so 30 before and
// 38 after gives "+8".
void Levelup::materialLevelUp() {
    const int before = level_;
    level_ = std::min(level_ + 1, kPetMaxLevel);
    record().setPetLevel(column_, position_, level_);
    levelView();
    popSequence();
    risingTexts(pet_->attackAtLevel(level_) - pet_->attackAtLevel(before));
    std::weak_ptr<Levelup> weak = std::static_pointer_cast<Levelup>(shared_from_this());
    if (auto* csa = velm::csa::csaOf(*figure_))
        csa->playAction("upgrade", [weak] {
            // The upgrade ends inside the figure's own step: the new figure waits for the next frame.
            if (auto p = weak.lock())
                p->rtAgent->setTimeout([weak] {
                    if (auto p = weak.lock()) p->newFigure();
                });
        });
}

// The same step as materialLevelUp, but without the figure's upgrade animation and its
// replacement.
void Levelup::gemLevelUp() {
    const int before = level_;
    level_ = std::min(level_ + 1, kPetMaxLevel);
    record().setPetLevel(column_, position_, level_);
    popSequence();
    risingTexts(pet_->attackAtLevel(level_) - pet_->attackAtLevel(before));
    levelView();
}

// Hides the up button for as long as the pops run, so another level can't be bought from it in
// between. The pops run one after another, each starting the next through `next`. If the panel is
// gone, a step doesn't call `next` and the chain ends there.
void Levelup::popSequence() {
    widgetOf(layout, "btt_up")->hide();
    std::weak_ptr<Levelup> weak = std::static_pointer_cast<Levelup>(shared_from_this());
    std::vector<Step> pops;
    pops.push_back([weak](std::function<void()> next) {
        if (auto p = weak.lock()) p->pop("pet_level", next);
    });
    pops.push_back([weak](std::function<void()> next) {
        if (auto p = weak.lock()) p->pop("icon_candy", next);
    });
    if (formLevel(level_))
        pops.push_back([weak](std::function<void()> next) {
            if (auto p = weak.lock()) p->pop("icon_candy2", next);
        });
    pops.push_back([weak](std::function<void()> next) {
        auto p = weak.lock();
        if (!p || p->isClosed()) return;
        // At the highest level the button stays hidden, since up() would refuse anyway.
        if (p->level_ < kPetMaxLevel) widgetOf(p->layout, "btt_up")->show();
        if (!record().isGuideCompleted(kLevelUpGuide)) guideManager().check(kLevelUpGuide);
        next();
    });
    runSteps(std::move(pops));
}

// The emitter lasts as long as the scaling: it is removed in the end callback before `done` starts
// the next pop.
void Levelup::pop(const std::string& symbol, std::function<void()> done) {
    auto node = symbolNode(*layout.symbols, symbol);
    auto emit = velm::newParticleEmitWithPlist(*node, kDownParticles, rtAgent, kStarTexture);
    emit->setParticlePosition(0, 0);
    popScale(rtAgent, node, 1.5, 0.3, 0.3, [emit, done] {
        emit->removeEmit();
        done();
    });
}

// Staggers the texts: the level-up text rises at once, the attack text after 1, and on a form
// level the skill text after 2.
void Levelup::risingTexts(int gained) {
    auto atk = widgetOf(layout, "font_atk");
    setLabel(layout, "font_atk", "+" + std::to_string(gained));
    atk->show();
    rise("img_levelup");
    std::weak_ptr<Levelup> weak = std::static_pointer_cast<Levelup>(shared_from_this());
    rtAgent->setTimeout(
        [weak] {
            if (auto p = weak.lock()) p->rise("img_move_atk");
        },
        1);
    if (formLevel(level_))
        rtAgent->setTimeout(
            [weak] {
                if (auto p = weak.lock()) p->rise("img_move_skill");
            },
            2);
}

// Runs two overlapping transitions: a climb of length 10 from y -240, and a fade of 0.5 that
// begins after 0.25. The text is therefore hidden at about 0.75, when the climb is at p 0.075 and
// y -390. The rest of the climb goes unseen, and its end puts the widget back at -240.
void Levelup::rise(const std::string& symbol) {
    auto w = widgetOf(layout, symbol);
    auto node = w->node;
    w->show();
    const double x = w->x;
    std::weak_ptr<velm::gameui3::UIBase> weak = w;
    // A text still rising from the level before starts again from the bottom.
    if (auto& running = rising_[symbol]) running->cancel();
    rising_[symbol] = velm::transition::timePeriod(
        rtAgent, 10,
        [weak, x](double p, double, double) {
            if (auto n = weak.lock()) n->setPosition(x, -240 - 2000 * p);
        },
        [weak, x](const velm::transition::Handle&) {
            if (auto n = weak.lock()) n->setPosition(x, -240);
        });
    popScale(rtAgent, node, 2, 0.1, 0.5);
    // The agent is held weakly because the timer belongs to it; a strong capture would have the
    // agent keep itself alive until the timer ran.
    std::weak_ptr<host::Agent> agent = rtAgent;
    rtAgent->setTimeout(
        [weak, agent] {
            auto a = agent.lock();
            if (!a) return;
            velm::transition::timePeriod(
                a, 0.5,
                [weak](double p, double, double) {
                    if (auto n = weak.lock(); n && n->node) n->node->setAlpha(static_cast<float>(1 - p));
                },
                [weak](const velm::transition::Handle&) {
                    if (auto n = weak.lock(); n && n->node) {
                        n->hide();
                        // The alpha is restored once the widget is hidden; otherwise the next
                        // show() would bring back a fully transparent text.
                        n->node->setAlpha(1);
                    }
                });
        },
        0.25);
}

// A second call does nothing. The result handler copies the two callbacks instead of capturing the
// panel, so it doesn't depend on the panel's lifetime. The home is unlocked first and its view
// updated after that.
void Levelup::close() {
    if (isClosed()) return;
    auto unlock = args_.unlockCCB, update = args_.updateView;
    args = std::make_shared<ScreenArgs>();
    args->unlock = [unlock, update](const UnlockResult&) {
        if (unlock) unlock();
        if (update) update();
    };
    exitAfterDispatch();
}

}  // namespace game
