// The pet chooser.
#include "game/screens/pets/pet_control.h"

#include <cmath>

#include "game/screens/base/dialogs.h"
#include "game/screens/base/screen_widgets.h"
#include "game/screens/base/toolkit.h"
#include "game/screens/pets/pet_slots.h"
#include "game/screens/pets/petmanager.h"
#include "game/services/context.h"
#include "game/services/record/record.h"
#include "host/console.h"
#include "velm/gfx/armature/csa_player.h"
#include "velm/ui/scroll.h"
#include "velm/ui/shapes.h"

namespace game {

namespace {

/// The grade of a pet's form at a level: the last threshold of `grow` it reaches.
int gradeForLevel(const data::PetRecord& pet, int level) {
    // Starting at 1 covers a level below all thresholds. With thresholds 1, 8 and 15, level 9
    // reaches the first two and gives 2; the loop does not stop early, so the highest k reached
    // wins.
    int g = 1;
    for (int k = 1; k <= 3; ++k)
        if (pet.grow[k - 1] <= level) g = k;
    return g;
}

std::string n(int i) { return std::to_string(i); }

}  // namespace

namespace {
// The states are looked up by type, so this wrapper gives the dispatcher a key of its own.
struct PetdataEvent {
    Dispatcher event;
};
}  // namespace

Dispatcher& PetControl::petdata() { return context().states.get<PetdataEvent>().event; }

std::vector<double> PetControl::getPinlist(int count) {
    std::vector<double> pins;
    for (int i = 0; i < count; ++i) pins.push_back(i * kPetHeight);
    return pins;
}

std::shared_ptr<PetControl> PetControl::create(const std::shared_ptr<host::Agent>& agent,
                                               std::array<velm::gameui3::WidgetPtr, kColumns> containers,
                                               std::weak_ptr<UI> owner) {
    std::shared_ptr<PetControl> c(new PetControl());
    c->agent_ = agent;
    c->containers_ = std::move(containers);
    c->owner_ = std::move(owner);
    agent->onDestroy.add([c] {});
    // Comes last: building needs the agent and the containers, and weak_from_this works only once
    // a shared_ptr owns the object.
    c->build();
    return c;
}

void PetControl::build() {
    for (int i = 1; i <= kColumns; ++i) {
        auto& col = columns_[i - 1];
        col.layout = newCCBInWidget(agent_, containers_[i - 1], kPetControlLayout);
        widgetOf(col.layout, "img_pet_bg_color")->node->setMaskColor(pageColor(i));
        // The slots are drawn before the scroll is set up, since setUpScroll may at once move the
        // column to the pet in use and set the alpha of the skill icons.
        for (int j = 1; j <= kPets; ++j) drawSlot(i, j, true, false);
        setUpScroll(i);
    }
}

void PetControl::drawSlot(int colour, int position, bool building, bool pausedFigure) {
    auto& col = columns_[colour - 1];
    const std::string j = n(position);
    const data::PetRecord* rec = petRecordAt(colour, position);
    auto owned = ownedPet(colour, position);
    if (!owned || !rec) {
        if (building) {
            auto holder = widgetOf(col.layout, "img_dan" + j);
            // An egg is made during building only and then kept, so a later redraw adds no second
            // one, and updateView can hide it once the slot is owned.
            col.eggs[position - 1] = showEgg(*holder->node, agent_, colour);
            holder->show();
        }
        widgetOf(col.layout, "img_skill" + j)->hide();
        return;
    }
    widgetOf(col.layout, "price" + j)->hide();
    widgetOf(col.layout, "img_skill" + j)->show();
    widgetOf(col.layout, "layer_pet" + j)->show();
    auto& figure = col.figures[position - 1];
    // Without this a redraw would leave the former figure under the new one. The new form follows
    // the level through gradeForLevel, not the grade in the save record.
    if (figure) figure->remove();
    figure = velm::csa::newCSA(*widgetOf(col.layout, "img_pet" + j)->node, agent_,
                               csaArmature(petSheet(*rec, gradeForLevel(*rec, owned->level))),
                               std::string("wait"));
    if (pausedFigure) velm::csa::csaOf(*figure)->pause();
    // With skillType 1 and candyType 3 the frame is ui_public_candy13.png.
    if (auto icon = widgetOf<velm::gameui3::Sprite>(col.layout, "img_skill" + j); icon->sprite)
        icon->sprite->changeAction("ui_public_candy" + n(10 * rec->skillType + rec->candyType) + ".png");
}

void PetControl::setUpScroll(int colour) {
    auto& col = columns_[colour - 1];
    auto move = widgetOf(col.layout, "move_layer");
    col.x0 = move->node->position().x;
    col.y0 = move->node->position().y;
    const bool two = ownedPet(colour, 1).has_value();
    auto slip = widgetOf(col.layout, "layer_slip");
    col.touch = velm::ui::gesture().getOrRegisterNode(agent_, slip->node);
    col.touch->withShape(velm::ui::RectShape::newWithSize(100, 400));
    velm::ui::ScrollConfig c;
    c.axis = "y";
    c.rtAgent = agent_;
    c.minValue = -100;
    // The limits lie outside the pins: up to 300 around pins 0 and 225 when the first pet is
    // owned, else up to 80 around the single pin 0. 80 is short of the 225 that would centre the
    // second pet.
    c.maxValue = two ? (kPets - 1) * 300.0 : 80.0;
    c.pinlist = getPinlist(two ? kPets : 1);
    c.friction = 1000;
    c.pinGravity = 4000;
    c.pinFriction = 1000;
    c.maxVelocity = 70000;
    std::weak_ptr<PetControl> weak = weak_from_this();
    c.getPosition = [weak, colour] {
        auto p = weak.lock();
        return p ? p->value(colour) : 0.0;
    };
    c.setPosition = [weak, colour](double v) {
        if (auto p = weak.lock()) p->setValue(colour, v);
    };
    col.touch->catchScroll(std::move(c));
    col.touch->catchTap([weak, colour](velm::ui::TouchNode&, const velm::ui::TapInfo&) {
        if (auto p = weak.lock()) p->tap(colour);
    });
    col.touch->catchTouch();
    // A column whose pet in use is not owned keeps its layout position. Otherwise pet 2 starts at
    // (2 - 1) * 225 = 225, and setValue also announces it through petdata.
    if (auto u = petInUse(colour); u && ownedPet(colour, *u))
        setValue(colour, *u == 1 ? 1 : (*u - 1) * kPetHeight);
}

double PetControl::value(int colour) const {
    // The layer moves up, to a smaller y, as the value grows; setValue applies the same change of
    // sign.
    return -widgetOf(columns_[colour - 1].layout, "move_layer")->node->position().y;
}

void PetControl::setValue(int colour, double v) {
    auto& col = columns_[colour - 1];
    widgetOf(col.layout, "move_layer")->node->setPosition(col.x0, -v);
    double whole = 0;
    // The whole part picks the pet and the fraction is the way to the next one. With y0 at 0, a
    // value of 270 gives 270 / 225 = 1.2: position 2, f 0.2.
    const double f = std::modf((v - col.y0) / kPetHeight, &whole);
    const int position = static_cast<int>(whole) + 1;
    col.centred = position;
    const data::PetRecord* rec = petRecordAt(colour, position);
    auto owned = ownedPet(colour, position);
    if (rec) {
        // A pet not owned is announced with its level 1 attack.
        const int level = owned ? owned->level : 1;
        petdata().dispatch(
            {velm::Value(double(colour)), velm::Value(double(position)), velm::Value(std::string(rec->name)),
             velm::Value(double(rec->attackAtLevel(level))), velm::Value(double(rec->candyType)),
             velm::Value(double(level)), velm::Value(std::string(rec->skillname))});
    }
    // The save file is written only when the pet in use changes, not on every step of a scroll.
    if (owned && petInUse(colour) != position) record().usePet(colour, position);
    // The column has skill icons for positions 1 and 2 alone, so other positions stop before the
    // widget lookups.
    if (position < 1 || position > kPets) return;
    auto skill1 = widgetOf(col.layout, "img_skill1"), skill2 = widgetOf(col.layout, "img_skill2");
    skill1->setAlpha(1 - f);
    // At the second pet f counts from that pet, so its own icon fades by it, and the first icon,
    // set just above, goes fully clear.
    if (position == 2) {
        skill2->setAlpha(1 - f);
        skill1->setAlpha(0);
    }
}

void PetControl::updateView(int colour, int position) {
    if (ownedPet(colour, position)) record().usePet(colour, position);
    for (int i = 1; i <= kColumns; ++i)
        for (int j = 1; j <= kPets; ++j) {
            drawSlot(i, j, false, true);
            if (ownedPet(i, j) && columns_[i - 1].eggs[j - 1]) columns_[i - 1].eggs[j - 1]->setVisible(false);
        }
}

void PetControl::tap(int colour) {
    auto owner = owner_.lock();
    if (!owner) return;
    const int position = columns_[colour - 1].centred;
    if (!ownedPet(colour, position)) {
        // The second pet of a colour cannot be bought before the first: such a tap prints a note
        // and leaves the owner unlocked.
        if (position == 2 && !ownedPet(colour, 1)) {
            host::print("-------------第一个有宠物没有不让买第二个------------");
            return;
        }
        owner->lockCCB();
        auto a = std::make_shared<ScreenArgs>();
        a->rtAgent = agent_;
        a->index = colour;
        a->petid = position;
        std::weak_ptr<UI> weakOwner = owner;
        a->unlock = [weakOwner](const UnlockResult&) {
            if (auto o = weakOwner.lock(); o && !o->isClosed()) o->unlockCCB();
        };
        std::weak_ptr<PetControl> weak = weak_from_this();
        // Colour and position are those of the tap, so the purchase refreshes the right slot even
        // if the column has scrolled since.
        a->updateView = [weak, colour, position] {
            if (auto p = weak.lock()) p->updateView(colour, position);
        };
        dialogs().open(kBuyPetTips, agent_, a);
        return;
    }
    owner->lockCCB();
    auto a = std::make_shared<ScreenArgs>();
    a->rtAgent = agent_->createChild();
    a->pos_id = colour;
    a->pet_id = position;
    std::weak_ptr<UI> weakOwner = owner;
    a->unlockCCB = [weakOwner](const UnlockResult&) {
        if (auto o = weakOwner.lock(); o && !o->isClosed()) o->unlockCCB();
    };
    dialogs().open(kPetLevelUp, a->rtAgent, a);
}

}  // namespace game
