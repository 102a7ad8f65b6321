// `PetSkill`: the pet skill panel.
#include "game/core/board.h"
#include "game/core/buy_pet_tips.h"
#include "game/core/looks.h"
#include "game/core/pet.h"
#include "game/data/shop.h"
#include "host/console.h"
#include "velm/gameui3/gameui3.h"
#include "velm/gameui3/widgets.h"
#include "velm/gfx/primitives/wheel_progress.h"
#include "velm/ui/touch.h"

namespace game::core {

namespace {
constexpr int kPriceLevel = 5;  // from this game level an empty slot shows its egg's price
constexpr double kWheelTexture = 66;
// Half the texture's size, applied as the wheel's scale; the minus on x mirrors the wheel.
constexpr double kWheelRadius = 33;
}  // namespace

PetSkill::PetSkill(Board& board, std::vector<PetInfo> infos, std::shared_ptr<host::Agent> agent)
    : skills(std::move(infos)), board_(board), rtAgent_(std::move(agent)) {
    // Slots 1..5 read `skills[i - 1]` without a size check, so there must be five entries. Added
    // ones have no level and count as empty slots.
    skills.resize(5);
}

std::shared_ptr<PetSkill> PetSkill::create(Board& board, std::vector<PetInfo> infos,
                                           std::shared_ptr<host::Agent> agent) {
    auto panel = std::make_shared<PetSkill>(board, std::move(infos), std::move(agent));
    // Kept out of the constructor because the touch handler needs a working `weak_from_this()`.
    panel->createDisplay();
    return panel;
}

// Null when the layout isn't built, lacks the name or holds an empty entry. `setVisible` then does
// nothing, so callers may name symbols freely.
std::shared_ptr<host::Node> PetSkill::symbol(const std::string& name) const {
    if (!symbols_) return nullptr;
    auto it = symbols_->find(name);
    if (it == symbols_->end() || !it->second) return nullptr;
    return it->second->getNode();
}

velm::gameui3::UIBase* PetSkill::widget(const std::string& name) const {
    if (!symbols_) return nullptr;
    auto it = symbols_->find(name);
    return it == symbols_->end() ? nullptr : it->second.get();
}

void PetSkill::setVisible(const std::string& name, bool visible) {
    if (auto n = symbol(name)) n->setVisible(visible);
}

void PetSkill::createDisplay() {
    auto father = std::make_shared<velm::gameui3::FatherRecord>();
    father->node = board_.petStage;
    auto built = velm::gameui3::newCCB(rtAgent_, father, "res://ani/ccb/mode_skillinfo.ccb");
    ccb_ = built.ccb;
    symbols_ = built.symbols;
    selectors_ = built.selectors;
    // The layout fills the design screen: its root goes back by the board's origin.
    if (auto root = ccb_ ? ccb_->getNode() : nullptr) {
        auto origin = board_.stage->position();
        root->setPosition(root->position().x - origin.x, root->position().y - origin.y);
    }
    std::weak_ptr<PetSkill> weak = weak_from_this();
    // Indexing adds an empty entry when the layout has no such selector, and the dispatcher is
    // then made here.
    auto& touch = (*selectors_)["bt_touch"];
    if (!touch) touch = std::make_shared<velm::Dispatcher>();
    touch->add([weak](const velm::Values&) {
        // A touch here can only close the panel; while it is closed the handler ignores it.
        if (auto self = weak.lock(); self && self->allVisible) self->active();
    });
    auto setText = [this](const std::string& name, const std::string& text) {
        auto it = symbols_->find(name);
        if (it == symbols_->end()) return;
        if (auto* label = dynamic_cast<velm::gameui3::Label*>(it->second.get()))
            label->setText(velm::Value(text));
    };
    // Without a game core the level counts as 0, which keeps the egg prices hidden.
    int level = board_.gameCore ? board_.gameCore->level() : 0;
    for (int i = 1; i <= 5; ++i) {
        const PetInfo& info = skills[i - 1];
        std::string n = std::to_string(i);
        if (ownedSlot(i)) {
            int kind = info.skillType.value_or(1);
            // Kind 4 has no image of its own here and borrows that of kind 3.
            std::string image =
                "res://ani/ui/s9/skill_black_" + std::to_string(kind == 4 ? 3 : kind) + ".png";
            if (auto holder = symbol("skill_" + n)) {
                // The same numbering as in `BoardPet::useSkill`, so the panel shows the candy the
                // skill will make: kind 2 with candy 3 plays "unit23_wait".
                int code = kind * 10 + info.candyType.value_or(i);
                auto candy = newArmature(*holder, rtAgent_, board_.getCandySheet(),
                                         "unit" + std::to_string(code) + "_wait");
                candy->setScale(0.7);
            }
            if (auto holder = symbol("skill_bg_" + n)) {
                // The pending wheel is added first and the collected one after it, over the same
                // image.
                for (auto* wheel : {&pending_[i], &collected_[i]}) {
                    // A wheel that can't be made leaves its pointer null and the rest of the panel
                    // is still built; `updateEnergy` and `wheels` both allow for that.
                    try {
                        *wheel = holder->newPresentationNode(
                            velm::gfx::WheelProgress::create(image, kWheelTexture, 1));
                        (*wheel)->setScale(-kWheelRadius, kWheelRadius);
                    } catch (const velm::Error& e) {
                        host::print(e.what());
                    }
                }
            }
            setText("fnt_petlevel_" + n, std::to_string(*info.level));
            setText("font_level" + n, std::to_string(*info.level));
            setText("fnt_petname_" + n, std::string(info.name->name));
            setVisible("price" + n, false);
        } else {
            // The egg's price is what its dialog charges: the same shop entry, amount and currency.
            const data::ShopEntry* egg = data::shopTable().buyPetEntry(i, kSlotEggPosition);
            setVisible("price" + n, egg && level >= kPriceLevel);
            if (egg) {
                setText("font_price" + n, std::to_string(egg->cost.num));
                if (auto* icon = dynamic_cast<velm::gameui3::Sprite*>(widget("img_price" + n));
                    icon && icon->sprite)
                    icon->sprite->changeAction(std::string(data::currencyFrame(egg->cost.type)));
            }
            // `show` and `hide` switch skill candies for owned slots only, so what is hidden here
            // stays hidden for an empty slot.
            for (const char* hidden :
                 {"pet", "skill_light_", "skill_", "skill_bg_", "level_bg_", "fnt_petlevel_"})
                setVisible(hidden + n, false);
            setText("fnt_petname_" + n, "未知");
        }
        setText("fnt_petattck_" + n, std::to_string(info.attack));
    }
    // Brings the panel into its closed state. No slot is marked in `skillVisible` yet, so the
    // skill candies of owned slots disappear too.
    hide();
}

// Opening takes one count of the board's lock and closing returns it, so the two must stay paired.
// `show` and `hide` leave the lock alone; calling them directly changes only the view.
void PetSkill::active() {
    if (removed_) return;
    if (allVisible) {
        board_.unlockOperate();
        hide();
    } else {
        board_.lockOperate();
        show();
    }
}

void PetSkill::setTouch(bool enabled) {
    // Closed, the panel only shows the energy wheels: touches pass to the pets and the board.
    auto root = ccb_ ? ccb_->getNode() : nullptr;
    if (auto touch = root ? velm::ui::gesture().touchNodeOf(root.get()) : nullptr)
        enabled ? touch->enable() : touch->disable();
}

void PetSkill::show() {
    setTouch(true);
    for (const char* name : {"layer_petname", "layer_petattck", "layer_light", "layer_mask", "bt_touch"})
        setVisible(name, true);
    for (int i = 1; i <= 5; ++i)
        if (ownedSlot(i)) {
            setVisible("skill_" + std::to_string(i), true);
            setVisible("skill_bg_" + std::to_string(i), true);
        }
    allVisible = true;
}

void PetSkill::hide() {
    for (const char* name :
         {"layer_petlevel", "layer_petname", "layer_petattck", "layer_light", "layer_mask", "bt_touch"})
        setVisible(name, false);
    for (int i = 1; i <= 5; ++i)
        if (ownedSlot(i) && !skillVisible[i]) {
            setVisible("skill_" + std::to_string(i), false);
            setVisible("skill_bg_" + std::to_string(i), false);
        }
    allVisible = false;
    setTouch(false);
}

void PetSkill::updateEnergy(int i, int readyEnergy, int energy) {
    // The threshold is a divisor below, so a missing, zero or negative one leaves the wheels as
    // they are.
    if (!ownedSlot(i) || !skills[i - 1].energy || *skills[i - 1].energy <= 0) return;
    // Held as a double so the division keeps its fraction. The wheels show what is still lacking:
    // with a threshold of 10, 5 pending and 3 collected, they get 0.5 and 0.7.
    double t = *skills[i - 1].energy;
    auto set = [](const std::shared_ptr<host::Node>& n, double v) {
        if (auto* w = n ? n->presentationAs<velm::gfx::WheelProgress>() : nullptr) w->setValue(v);
    };
    set(pending_[i], 1 - readyEnergy / t);
    set(collected_[i], 1 - energy / t);
}

std::pair<double, double> PetSkill::wheels(int i) const {
    auto get = [](const std::shared_ptr<host::Node>& n) {
        auto* w = n ? n->presentationAs<velm::gfx::WheelProgress>() : nullptr;
        // A missing wheel reads 1, the same as a slot without energy.
        return w ? w->getValue() : 1.0;
    };
    return {get(pending_[i]), get(collected_[i])};
}

void PetSkill::showSkillEnergy(int i) {
    if (!ownedSlot(i)) return;
    // Remembered apart from the panel's own state, so the mark outlives opening and closing.
    skillVisible[i] = true;
    setVisible("skill_" + std::to_string(i), true);
    setVisible("skill_bg_" + std::to_string(i), true);
}

void PetSkill::hideSkillEnergy(int i) {
    if (!ownedSlot(i)) return;
    skillVisible[i] = false;
    // On an open panel only the mark is cleared and the candy stays in view; the next `hide` takes
    // it away.
    if (!allVisible) {
        setVisible("skill_" + std::to_string(i), false);
        setVisible("skill_bg_" + std::to_string(i), false);
    }
}

void PetSkill::remove() {
    if (removed_) return;
    // An open panel holds one count of the board's lock: closing it gives the count back.
    if (allVisible) {
        board_.unlockOperate();
        allVisible = false;
    }
    // From here on `active` and a second `remove` do nothing, so the lock can't be taken or
    // returned again through them.
    removed_ = true;
    if (ccb_) ccb_->remove();
}

}  // namespace game::core
