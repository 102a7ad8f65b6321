// The pet card: its two looks (owned, not owned), the grow rule and the level-up show.
#include "game/screens/pets/pet.h"

#include <utility>

#include "game/screens/base/toolkit.h"
#include "game/screens/pets/pet_common.h"
#include "game/screens/pets/pet_feed.h"
#include "game/screens/pets/pet_info.h"
#include "game/screens/pets/stuff_prompt.h"
#include "game/screens/shop/tittle_control.h"
#include "game/services/helpers.h"
#include "game/services/record/record.h"
#include "velm/gameui3/gameui3.h"
#include "velm/gfx/animation.h"

namespace game::screens {

// Construction ends in a shared_ptr before build() runs, because the button handlers take
// weak_from_this, which is still empty inside a constructor. The card works on a child agent, so
// its figures and pops hang on that child and not on the opener's agent.
std::shared_ptr<Pet> Pet::create(const std::shared_ptr<host::Agent>& rtAgent, Args args) {
    std::shared_ptr<Pet> card(new Pet());
    card->rtAgent = rtAgent->createChild();
    card->ipage = args.ipage;
    card->ipos = args.ipos;
    card->args = std::move(args);
    // The card lives as long as its agent: it is never removed by itself.
    card->rtAgent->onDestroy.add([card] {});
    card->build();
    return card;
}

void Pet::setPosition(double x, double y) {
    if (layout.ccb) layout.ccb->node()->setPosition(x, y);
}

// Ownership is settled before anything is drawn: without a valid save entry level stays 0 and
// owned() is false. ownedPet gives a value only if petRecordAt finds a record too, so an owned
// card has a non-null petdata, which buildOwned and the level methods use without a test.
void Pet::build() {
    if (auto pet = ownedPet(ipage, ipos)) {
        level = pet->level;
        grade = pet->grade;
    }
    petdata = petRecordAt(ipage, ipos);
    if (petdata) cls = std::string(petdata->cls);
    // The card is placed by its origin: a father box of no size leaves the root where it is put.
    auto father = std::make_shared<velm::gameui3::FatherRecord>();
    father->node = args.father;
    father->width = 0;
    father->height = 0;
    father->anchorx = 0;
    father->anchory = 0;
    layout = screenLayoutOf(velm::gameui3::newCCB(rtAgent, father, kPetCardLayout));
    setLabel(layout, "txt_atk", "攻击力");
    if (owned())
        buildOwned();
    else
        buildUnowned();
}

void Pet::buildOwned() {
    showSkillIcon(*symbolNode(*layout.symbols, "img_skill"), rtAgent, *petdata);
    showAttackIcon(*symbolNode(*layout.symbols, "img_atk"), rtAgent, *petdata);
    setLabel(layout, "font_name", petdata->name);
    setLabel(layout, "font_skill", petdata->skillname);
    showLevel();
    showForm(grade);
    std::weak_ptr<Pet> weak = weak_from_this();
    // Wraps a member function as a button listener. The card is held weakly, so a listener that
    // outlives it does nothing.
    auto on = [weak](void (Pet::*fn)()) {
        return [weak, fn](const velm::Values&) {
            if (auto card = weak.lock()) ((*card).*fn)();
        };
    };
    velm::gameui3::addListeners(
        *layout.selectors,
        {{"btt_grow", on(&Pet::grow)}, {"btt_info", on(&Pet::openInfo)}, {"btt_feed", on(&Pet::openFeed)}});
}

void Pet::buildUnowned() {
    setGrey(*symbolNode(*layout.symbols, "layer_info"), true);
    setButtonEnabled(layout, "bt_grow", false);
    widgetOf(layout, "bt_info")->hide();
    widgetOf(layout, "bt_feed")->hide();
    // The third place shows the coming-soon picture even if the table has a record for it. The
    // return also keeps a null petdata away from the lines below, which dereference it.
    if (ipos == 3 || !petdata) {
        widgetOf(layout, "img_comingsoon")->show();
        return;
    }
    showSkillIcon(*symbolNode(*layout.symbols, "img_skill"), rtAgent, *petdata);
    showAttackIcon(*symbolNode(*layout.symbols, "img_atk"), rtAgent, *petdata);
    setLabel(layout, "font_name", petdata->name);
    setLabel(layout, "font_skill", petdata->skillname);
    // A preview of the first level: the number reads 0, while the attack and both material amounts
    // are those of level 1.
    setLabel(layout, "font_level", 0);
    setLabel(layout, "font_atk", petdata->attackAtLevel(1));
    const data::PetLevelRow* row = petdata->level(1);
    setLabel(layout, "fnt_stuff_1", row->stuff1);
    setLabel(layout, "fnt_stuff_2", row->stuff2);
    auto pictures = frameSheet(kPetPictureSheet);
    auto& holder = *symbolNode(*layout.symbols, "node_pet");
    velm::newImageRectWithAni(holder, pictures, "img_shadow.png")->setScale(1.3);
    auto picture = velm::newImageRectWithAni(holder, pictures, cls + "_b_1.png");
    picture->setAnchor(0, 0.5);
}

void Pet::showLevel() {
    setLabel(layout, "font_level", level);
    setLabel(layout, "font_atk", petdata->attackAtLevel(level));
    // A level's row holds the price of leaving it: grow() at level 4 pays row 4 and reaches 5. A
    // level without a row shows 0 for both materials.
    const data::PetLevelRow* row = petdata->level(level);
    setLabel(layout, "fnt_stuff_1", row ? row->stuff1 : 0);
    setLabel(layout, "fnt_stuff_2", row ? row->stuff2 : 0);
}

void Pet::showForm(int form) {
    if (!owned()) return;
    grade = form;
    // The old figure goes first, or two forms would stand on node_pet.
    if (action) action->remove();
    action = newPetCSA(*symbolNode(*layout.symbols, "node_pet"), rtAgent, petSheet(*petdata, form), "wait");
}

void Pet::setHappy() {
    if (action) action->setHappy();
}

void Pet::grow() {
    if (!owned() || level >= kPetMaxLevel) return;
    const data::PetLevelRow* row = petdata->level(level);
    const long long need1 = row->stuff1, need2 = row->stuff2;
    Record& r = record();
    if (need1 <= r.getstuff1() && need2 <= r.getstuff2()) {
        SaveBatch batch(r);  // the materials and the level they pay for: one write
        // Both needs were read from the old level's row, so raising the level here does not change
        // the price. A need of 30 goes out as -30 to the record and to the bar.
        ++level;
        r.addstuff1(static_cast<double>(-need1));
        r.addstuff2(static_cast<double>(-need2));
        r.setPetLevel(ipage, ipos, level);
        if (auto bar = args.pet_tittle.lock()) {
            bar->setData("stuff1", static_cast<double>(-need1));
            bar->setData("stuff2", static_cast<double>(-need2));
        }
        levelUpShow();
        return;
    }
    // Too little of either material: the home is locked first, and the prompt receives the
    // matching unlock.
    if (args.lockfatherCCB) args.lockfatherCCB();
    StuffPrompt::Args prompt;
    prompt.level = level;
    prompt.pet = petdata;
    prompt.pet_tittle = args.pet_tittle;
    prompt.unlock = args.unlockfatherCCB;
    std::weak_ptr<Pet> weak = weak_from_this();
    prompt.callback = [weak](long long gem, long long stuff1, long long stuff2) {
        if (auto card = weak.lock()) card->levelUp(gem, stuff1, stuff2);
    };
    StuffPrompt::create(rtAgent, std::move(prompt));
}

// Second half of a purchase made in the prompt, reached through the callback set in grow(). The
// record receives just the new level here; the three amounts go on to the bar as they came.
void Pet::levelUp(long long gem, long long stuff1, long long stuff2) {
    if (level >= kPetMaxLevel) return;
    ++level;
    record().setPetLevel(ipage, ipos, level);
    if (auto bar = args.pet_tittle.lock()) {
        bar->setData("gem", static_cast<double>(gem));
        bar->setData("stuff1", static_cast<double>(stuff1));
        bar->setData("stuff2", static_cast<double>(stuff2));
    }
    levelUpShow();
}

void Pet::levelUpShow() {
    playSound("ui_pet_levelup");
    if (action) {
        action->resume();
        action->playAction("upgrade");
    }
    // The callers have raised level already, so the labels change before the attack swells to
    // twice its size in 0.1 s and shrinks back in 0.5 s.
    showLevel();
    popScale(rtAgent, symbolNode(*layout.symbols, "font_atk"), 2, 0.1, 0.5);
}

void Pet::openInfo() {
    if (args.lockfatherCCB) args.lockfatherCCB();
    petinfo::Args info;
    info.pos_id = ipage;
    info.pet_id = ipos;
    info.unlockCCB = args.unlockfatherCCB;
    petinfo::create(rtAgent->createChild(), std::move(info));
}

void Pet::openFeed() {
    if (args.lockfatherCCB) args.lockfatherCCB();
    // The panel gets the card itself: it reads the grade from it, calls showForm and setHappy on
    // it, and on exit runs its unlockfatherCCB.
    PetFeed::create(rtAgent->createChild(), shared_from_this());
}

}  // namespace game::screens
