// `BoardPet`: the pet slots, their projectiles, energy and skills.
#include "game/core/pet.h"

#include <algorithm>

#include "game/core/attack.h"
#include "game/core/board.h"
#include "game/core/buy_pet_tips.h"
#include "game/core/candy.h"
#include "game/core/flow.h"
#include "game/core/looks.h"
#include "game/core/rules/battle.h"
#include "game/data/define.h"
#include "game/data/pet.h"
#include "game/services/checked_int.h"
#include "game/services/helpers.h"
#include "game/services/record/record.h"
#include "host/texture.h"
#include "velm/gfx/armature/csa_player.h"
#include "velm/ui/shapes.h"
#include "velm/ui/touch.h"

namespace game::core {

namespace {

// Indexed by slot minus one in `createDisplay`, so slot 1 shows "dan_zi" and slot 5 "dan_huang".
constexpr std::array<const char*, 5> kEggs = {"dan_zi", "dan_hong", "dan_lv", "dan_lan", "dan_huang"};
// Indexed by candy type minus one when `useSkill` builds the voice's name: type 3 gives
// "voice_green_" and a random number.
constexpr std::array<const char*, 5> kColourNames = {"purple", "red", "green", "blue", "yellow"};
constexpr int kEggLevel = 5;  // from this game level an empty slot offers its pet

// Starts hidden: `setReady` switches the glows on, `setNormal` and `startAttack` switch them off.
std::shared_ptr<host::Node> glow(host::Node& parent, int slot) {
    auto node = parent.newPresentationNode(std::make_shared<host::ImageRect>(
        host::Texture::fromUri("res://ani/game/map/" + std::to_string(slot) + ".png")));
    node->setScale(1.5);
    node->setAlpha(0.8f);
    node->setVisible(false);
    return node;
}

}  // namespace

BoardPet::BoardPet(Board& board, int slot, const data::PetRecord* cfg, std::optional<int> level,
                   std::shared_ptr<host::Agent> agent)
    : petIndex(slot), petcfg(cfg), rtAgent(std::move(agent)), board_(board), level_(level) {
    // A level without a pet record is dropped, so `level()` reports nothing for a slot that
    // `owned()` calls empty.
    if (!petcfg) level_.reset();
    node = board.petStage->newNode();
    // Slots count from 1: slot 1 stands at x 255, slot 5 at x 735.
    node->setPosition(135 + 120.0 * slot, 20);
}

std::shared_ptr<BoardPet> BoardPet::create(Board& board, int slot, const data::PetRecord* petcfg,
                                           std::optional<int> level, std::shared_ptr<host::Agent> agent) {
    // The look is built only once a shared pointer holds the pet. `registerTap` uses
    // `weak_from_this()`, which is still empty inside the constructor, and a tap handler made
    // there could never reach its pet.
    auto pet = std::make_shared<BoardPet>(board, slot, petcfg, level, std::move(agent));
    pet->createDisplay();
    return pet;
}

// Null when the board has no panel or one of another type, so each caller tests the result.
PetSkill* BoardPet::panel() const { return dynamic_cast<PetSkill*>(board_.petSkillInfo()); }

// Nothing for an empty slot and also for a level without a row in the pet's table; `canUseSkill`
// takes both as "not charged".
std::optional<int> BoardPet::threshold() const {
    if (!owned()) return std::nullopt;
    const auto* row = petcfg->level(*level_);
    return row ? std::optional<int>(row->energy) : std::nullopt;
}

void BoardPet::createDisplay() {
    // This runs again after a purchase, so the earlier look goes first. `stepLightUp` is also
    // reset because only an owned pet gets a new one below.
    for (auto* n : {&stepLightBg, &displayNode, &stepLightUp})
        if (*n) (*n)->remove();
    stepLightUp.reset();
    stepLightBg = glow(*node, petIndex);
    if (owned()) {
        int grade = 1;
        auto& use = game::record().getUsePets();
        // The grade saved for the pet in use decides the form; without such a save entry the form
        // follows from the level.
        if (auto pos = use[petIndex - 1]; pos && game::record().getPet(petIndex, *pos))
            grade = game::checkedInt(game::record().getPetGrade(petIndex, *pos));
        else
            grade = petcfg->formForLevel(*level_);
        // `dis` is read at grade minus one, so the grade is held to 1..3: a 0 becomes 1 and a 5
        // becomes 3.
        grade = std::clamp(grade, 1, 3);
        // An owned pet's armature is a child of `displayNode`, while an egg's armature is
        // `displayNode` itself. `playAction` and `petPlayer` rely on the first layout, which is
        // why their callers check `owned()` first.
        displayNode = node->newNode();
        displayNode->setScale(0.6);
        newArmature(*displayNode, rtAgent, board_.getPetSheet(std::string(petcfg->dis[grade - 1])),
                    std::string("wait"));
        // Added after the pet, as `stepLightBg` was added before it, so the pet stands between the
        // two glows.
        stepLightUp = glow(*node, petIndex);
        stepLightUp->addEffect(host::BlendEffect::fromNames("dstColor", "one"));
        registerTap();
    } else if (board_.gameCore && board_.gameCore->level() >= kEggLevel) {
        displayNode = newArmature(*node, rtAgent, board_.getCandySheet(), std::string(kEggs[petIndex - 1]));
        registerTap();
    } else {
        displayNode.reset();
    }
}

static velm::csa::CSA* petPlayer(const std::shared_ptr<host::Node>& displayNode) {
    if (!displayNode || displayNode->children().empty()) return nullptr;
    return playerOf(displayNode->children().front());
}

// With nothing to animate the callback runs at once, before this returns, so a caller waiting for
// the end of the action is not left hanging.
void BoardPet::playAction(const std::string& act, Callback callback) {
    if (!owned() || !displayNode || displayNode->children().empty()) {
        if (callback) callback();
        return;
    }
    playOnce(displayNode->children().front(), act, std::move(callback));
}

void BoardPet::changeAction(const std::string& act) {
    if (!owned()) return;
    // An action that `checkAction` turns down leaves the present one running.
    if (auto* p = petPlayer(displayNode))
        if (p->checkAction(act)) p->changeAction(act);
}

void BoardPet::registerTap() {
    // One registration serves the slot for good. The handler asks `owned()` at each tap, so after
    // a purchase the same registration opens the panel instead of the egg's dialog.
    if (tap_) return;
    tap_ = velm::ui::gesture().registerNode(rtAgent, node);
    tap_->withShape(std::make_shared<velm::ui::RectShape>(-100, -200, 100, 0));
    // The pet owns `tap_`, and a strong pointer in its handler would keep both alive in a circle.
    std::weak_ptr<BoardPet> weak = weak_from_this();
    tap_->catchTap([weak](velm::ui::TouchNode&, const velm::ui::TapInfo&) {
        auto self = weak.lock();
        if (!self) return;
        Board& board = self->board_;
        if (self->owned()) {
            board.tapPetSkillInfo();
            return;
        }
        // The egg: the slot stops taking taps and the board its input until the dialog closes.
        self->tap_->disable();
        board.lockOperate();
        BuyPetTipsArgs args;
        args.rtAgent = self->rtAgent;
        args.index = self->petIndex;
        args.petid = kSlotEggPosition;
        // Gives back the two things taken above, the board's lock and the slot's taps. The board
        // is reached through the pet, so nothing is touched once the pet is gone.
        args.unlock = onceWith<const std::optional<std::string>&>(
            [weak](const std::optional<std::string>&) {
                auto pet = weak.lock();
                if (!pet) return;
                pet->board_.unlockOperate();
                pet->tap_->enable();
            },
            "pet egg dialog");
        args.updateView = [weak] {
            if (auto pet = weak.lock()) pet->updatePet(pet->petIndex);
        };
        openBuyPetTips(std::move(args));
    });
}

void BoardPet::readSaveRecord() {
    auto& use = game::record().getUsePets();
    auto pets = game::record().getPets();
    // Cleared before the checks, so each early return below leaves a properly empty slot.
    petcfg = nullptr;
    level_.reset();
    auto pos = use[petIndex - 1];
    // The position is used as an index next, so anything outside 1..3 counts as no pet.
    if (!pos || *pos < 1 || *pos > 3) return;
    auto lv = pets[petIndex - 1][*pos - 1];
    auto cls = data::petTable().classAt(petIndex, *pos);
    if (!lv || !cls) return;
    petcfg = data::petTable().getPetIndex(*cls);
    if (petcfg) level_ = game::checkedInt(*lv);
}

// The save record is read first because `createDisplay` chooses between pet and egg by `owned()`.
// The argument is ignored: a pet refreshes its own slot.
void BoardPet::updatePet(int) {
    readSaveRecord();
    createDisplay();
    board_.updatePetSkill();
}

// ---- projectiles

void BoardPet::newPetAttack(const PetAttack& a) {
    AttackArgs args;
    args.x = a.x;
    args.y = a.y;
    args.candyType = a.candyType;
    args.candyIndex = a.candyIndex;
    auto enemy = board_.getEnemy();
    if (!owned()) {
        if (!enemy) return;
        auto projectile = Attack::create(board_, rtAgent, args);
        Point aim = enemy->getPosition();
        projectile->boxFlyToEnemy(aim.x, aim.y);
        return;
    }
    setReady();
    auto projectile = Attack::create(board_, rtAgent, args);
    // A queued projectile waits at the pet until `startAttack` fires it. With no enemy it only
    // carries energy and is removed on landing.
    if (enemy) pushAttack(projectile);
    std::weak_ptr<BoardPet> weak = weak_from_this();
    // Fixed at launch, so the landing agrees with whether the projectile was queued, even if the
    // enemy has changed during the flight.
    bool keep = enemy != nullptr;
    auto p = node->position();
    projectile->boxFlyToPet(p.x, p.y - 50, [weak, projectile, keep] {
        if (auto self = weak.lock()) self->addEnergy();
        if (!keep) projectile->remove();
    });
}

void BoardPet::startAttack(Callback done) {
    for (auto* g : {&stepLightBg, &stepLightUp})
        if (*g) (*g)->setVisible(false);
    if (!owned()) {
        done();
        return;
    }
    // The queue is emptied in one step, so projectiles collected from now on belong to the next
    // attack.
    auto queue = std::exchange(attackQueue, {});
    if (!board_.getEnemy() || queue.empty()) {
        for (auto& a : queue) a->remove();
        setNormal();
        done();
        return;
    }
    Board* board = &board_;
    // The whole volley is counted before the first launch. Counting each shot as it leaves could
    // let the count fall back to zero after an early landing while others still wait.
    for (std::size_t i = 0; i < queue.size(); ++i) board->petAttackInc();
    std::weak_ptr<BoardPet> weak = weak_from_this();
    playAction("attack", [weak] {
        if (auto self = weak.lock()) self->setNormal();
    });
    auto agent = rtAgent;
    // Shots leave `petAttackCD` apart, each with its own random aim, and `next` is timed from the
    // launch, not the landing. `done` therefore may run while projectiles are still flying; their
    // landings are reported through `petAttackDec`.
    series(
        rtAgent, queue.size(),
        [queue, board, agent](std::size_t i, Callback next) {
            Point aim = enemyAim(host::rng());
            queue[i]->petFlyToEnemy(aim.x, aim.y, [board] { board->petAttackDec(); });
            agent->setTimeout(next, data::define().action.petAttackCD);
        },
        [agent, done] { agent->setTimeout(done, 0); });
}

// ---- energy and skills

void BoardPet::updateEnergy() {
    if (!owned()) return;
    if (auto* p = panel()) p->updateEnergy(petIndex, readyEnergy, energy);
}

// `readyEnergy` runs ahead of `energy`: it is raised here, taken back by `cancelEnergy`, and
// matched by `addEnergy` when a projectile lands.
void BoardPet::calcEnergy() {
    ++readyEnergy;
    updateEnergy();
}

void BoardPet::cancelEnergy() {
    --readyEnergy;
    updateEnergy();
}

void BoardPet::addEnergy() {
    ++energy;
    // The pending count never stays below the collected one: going from 3 to 4 collected leaves a
    // pending 6 alone but lifts a pending 3 to 4.
    readyEnergy = std::max(readyEnergy, energy);
    updateEnergy();
}

bool BoardPet::canUseSkill() const {
    auto t = threshold();
    return t && energy >= *t;
}

void BoardPet::checkSkill(Callback done) {
    if (canUseSkill())
        useSkill(std::move(done));
    else
        done();
}

// Needs an owned pet, since `petcfg` is read unchecked; `checkSkill` ensures that through
// `canUseSkill`.
void BoardPet::useSkill(Callback callback) {
    // Skill type in the tens, candy type in the units: skill 2 with candy 3 makes 23.
    int code = petcfg->skillType * 10 + petcfg->candyType;
    auto target = board_.getCandyForPetSkill();
    // With no candy to turn, the energy is kept, so a later `checkSkill` can try again.
    if (!target) {
        if (auto* p = panel()) p->hideSkillEnergy(petIndex);
        callback();
        return;
    }
    ++board_.petUseSkillNum;
    // The candy stays on the board until the projectile lands and replaces it, so it is locked for
    // the whole animation and flight.
    target->setLock(true);
    playSound(std::string("voice_") + kColourNames[std::clamp(petcfg->candyType, 1, 5) - 1] + "_" +
              std::to_string(host::rng().random(5)));
    // All energy is spent, with no carry-over: 14 collected against a threshold of 10 still leaves
    // 0. Resetting before the animation keeps `canUseSkill` from passing a second time meanwhile.
    energy = readyEnergy = 0;
    updateEnergy();
    std::weak_ptr<BoardPet> weak = weak_from_this();
    playAction("attack", [weak, target, code, callback] {
        auto self = weak.lock();
        if (!self) return;
        playSound("ingame_object_release");
        self->changeAction("wait");
        AttackArgs args;
        auto p = self->node->position();
        args.x = p.x;
        args.y = p.y + 80;
        args.candyIndex = code;
        args.candyType = self->petcfg->candyType;
        auto projectile = Attack::newPetSkill(self->board_, self->rtAgent, args);
        if (auto* panel = self->panel()) panel->hideSkillEnergy(self->petIndex);
        Point to = target->getBoxPosition();
        Board* board = &self->board_;
        auto agent = self->rtAgent;
        projectile->petFlyToBox(to.x, to.y, [board, agent, projectile, target, code, callback] {
            // Read at landing and before the removal, so the skill candy goes where the old one
            // last was; a cell that is still filled gets none.
            int cell = target->boxIndex;
            target->remove();
            if (!board->getBox(cell)) board->newCandy(cell, code);
            projectile->remove();
            // The wait grows with the number of skills counted on the board: at 2 it is twice
            // `petFlyToBoxUpCdTime`.
            agent->setTimeout(callback, data::define().action.petFlyToBoxUpCdTime * board->petUseSkillNum);
        });
    });
}

// ---- looks

void BoardPet::setReady() {
    if (!owned()) return;
    if (auto* p = panel()) p->showSkillEnergy(petIndex);
    changeAction("power");
    for (auto* g : {&stepLightBg, &stepLightUp})
        if (*g) (*g)->setVisible(true);
}

void BoardPet::setNormal() {
    // A charged pet keeps its skill candy on the panel until `useSkill` hides it.
    if (!canUseSkill())
        if (auto* p = panel()) p->hideSkillEnergy(petIndex);
    for (auto* g : {&stepLightBg, &stepLightUp})
        if (*g) (*g)->setVisible(false);
    changeAction("wait");
}

void BoardPet::winer() { changeAction("upgrade"); }

void BoardPet::setPowerUp(std::optional<double> factor) {
    if (!owned()) return;
    // The same factor feeds `getAttackNumber` and the effect below; passing nothing ends both. The
    // old effect is removed first, so repeated calls don't pile up.
    powerUp = factor;
    if (puAction) puAction->remove();
    puAction.reset();
    if (!factor) return;
    puAction = newArmature(*node, rtAgent, board_.getCandySheet(), std::string("unit_shenmiyaoshui"));
    puAction->setAlpha(2);
    // Behind the pet.
    if (auto& kids = node->children(); kids.front() != puAction)
        node->insertBefore(puAction, kids.front().get());
}

double BoardPet::getAttackNumber() const {
    if (!owned()) return data::petTable().defultAttack;
    return petAttack(petcfg->baseAct, petcfg->addAct, *level_, powerUp);
}

int BoardPet::getSkillPower() const {
    if (!owned()) return 2;
    const auto* row = petcfg->level(*level_);
    // A missing row counts as power 2 and still goes through `skillPowerOf`, unlike the plain 2 of
    // an empty slot.
    return skillPowerOf(row ? row->power : 2);
}

void BoardPet::remove() {
    // Covers only waiting projectiles; those of a started attack have already left the queue.
    for (auto& a : attackQueue) a->remove();
    attackQueue.clear();
    node->remove();
    rtAgent->remove();
}

}  // namespace game::core
