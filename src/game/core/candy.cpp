// `Candy`: the coloured piece, its hits and clearing, its looks, and its skill areas.
#include "game/core/candy.h"

#include <utility>

#include "game/core/board.h"
#include "game/core/looks.h"
#include "game/core/rules/cellcode.h"
#include "game/core/rules/chain.h"
#include "game/core/rules/hit_rule.h"
#include "game/data/define.h"
#include "game/data/pet.h"
#include "game/services/helpers.h"
#include "velm/gfx/armature/csa_player.h"
#include "velm/runtime/transition.h"

namespace game::core {

namespace {
// Runs a coloured piece from creation through linking and hits to removal. A hit that takes life
// goes from `bomb` to `bombAction`, which starts an animation and a timer; both end in `bombed`,
// and the second of them scores and removes the candy. Linking and skill areas feed the board's
// attack preview, where a candy must count once however many areas cover it, so `isLinked` and
// `readySkillBombNum` are always read together. `readySkill` lays an area into `readySkillQueue`,
// and either `cancelSkill` takes it back or `useSkill` fires it.
std::shared_ptr<const velm::csa::ArmatureSheet> sheetOf(const CsaSheetPtr& s) {
    if (!s) return nullptr;
    // Points at the inner sheet but shares ownership of the whole holder, so the holder lives as
    // long as a display uses its sheet.
    return std::shared_ptr<const velm::csa::ArmatureSheet>(s, &s->sheet);
}
}  // namespace

std::shared_ptr<Candy> Candy::create(const BoxArgs& args, std::optional<int> code) {
    int c = code ? *code : args.board->getRandomIndex();
    auto candy = std::make_shared<Candy>(args, c);
    candy->createDisplay();
    return candy;
}

Candy::Candy(const BoxArgs& args, int code) : Box(args), candyIndex(code) {
    life = 1;
    armor = 1;
    // Paired with the -1 in `deleteCandy`, so the board's tally per colour matches the candies
    // that exist.
    board().recordCandy(colour(), 1);
}

void Candy::remove() {
    if (removed) return;
    // `popBox` may drop the table's reference, so this one holds the candy until the method
    // returns.
    auto keep = shared_from_this();
    int index = boxIndex;
    deleteCandy();
    // Only this candy's own cell: a cell that another occupant took meanwhile stays as it is.
    if (board().getBox(index).get() == this) board().popBox(index);
}

void Candy::deleteCandy() {
    // Keeps the tally from being lowered twice. `remove` also leaves the cell; this method does
    // not.
    if (removed) return;
    board().recordCandy(colour(), -1);
    if (shield) shield->remove();
    Box::remove();
}

void Candy::createDisplay() {
    auto sheet = sheetOf(board().getCandySheet());
    displayNode = velm::csa::newCSA(*boxNode, rtAgent, sheet, "unit" + std::to_string(candyIndex) + "_wait");
}

velm::csa::CSA* Candy::display() const { return displayNode ? velm::csa::csaOf(*displayNode) : nullptr; }

void Candy::playAction(const std::string& act, Callback callback) {
    // A one-shot that another cancels (a second nod, the drop-in's shake) still reports once:
    // the hint and the refresh go on from it.
    playOnce(displayNode, "unit" + std::to_string(candyIndex) + "_" + act, std::move(callback));
}

void Candy::changeAction(const std::string& act) {
    if (auto* d = display()) d->changeAction("unit" + std::to_string(candyIndex) + "_" + act);
}

void Candy::playUnitAction(const std::string& act, Callback callback) {
    playOnce(displayNode, "unit_" + act, std::move(callback));
}

// ---- hits and clearing

void Candy::bomb(int power, Callback callback) {
    switch (candyHit(barrier != nullptr, life, armor, power)) {
        case HitOutcome::toCover:
            barrier->bomb(power, std::move(callback));
            return;
        case HitOutcome::ignored:
            callback();
            return;
        case HitOutcome::stopped: {
            Board* b = &board();
            b->boxAttackInc();
            callback();
            b->boxAttackDec();
            return;
        }
        case HitOutcome::takesLife:
            // Lowered again in `bombed`, once both ends of the hit have come.
            board().boxAttackInc();
            life = lifeAfter(life, power);
            bombAction(power, std::move(callback));
            return;
    }
}

void Candy::bombAction(int power, Callback callback) {
    Point at = getPosition();
    board().newPetAttack({colour(), candyIndex, at.x, at.y});
    // Two ends are awaited, the vanishing animation and the `bombCD` timer, in either order. Each
    // calls `bombed`: the first takes the flag from 2 to 1 and returns, the second from 1 to 0 and
    // finishes.
    bombFlag = 2;
    std::weak_ptr<Box> weak = weakSelf();
    // The vanishing ends the candy whether it plays out, something cancels it or the sheet lacks it.
    playOnce(displayNode, "unit_xiaoshi", [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->boxNode->setVisible(false);
        self->bombed({});
    });
    board().barrierBomb(*this);
    rtAgent->setTimeout(
        [weak, power, callback = std::move(callback)] {
            auto self = std::static_pointer_cast<Candy>(weak.lock());
            if (!self) return;
            // Skill and ignition come before `bombed`, which may remove the candy. Only a hit with
            // `kChainPower` ignites the neighbours. `callback` runs on this timer and does not
            // wait for the animation.
            self->useSkill();
            if (power == kChainPower) self->ignite();
            self->bombed({});
            callback();
        },
        board().bombCD);
}

void Candy::bombed(Callback callback) {
    if (--bombFlag > 0) return;
    Board& b = board();
    b.boxAttackDec();
    b.addPoint(*this, candyPoints(b.getComb()));
    // `remove` can drop the last outside reference while this method still runs.
    auto keep = shared_from_this();
    remove();
    if (callback) callback();
}

void Candy::itemCleared(const ItemBombArgs& args) {
    // Counted for the mission when the prop says so; no projectile, points or energy.
    if (args.recordCandy) board().gameCore->bombCandy(colour());
    if (itemBombDisplay) itemBombDisplay->remove();
    itemBombDisplay.reset();
    auto keep = shared_from_this();
    // Goes straight to `remove` because a prop hit never raised the board's attack count, which
    // `bombed` would lower.
    remove();
}

// ---- neighbours

namespace {
template <class F>
void forNeighbours(int index, F&& f) {
    // Columns count from 1. At column 1, `index - 1` would be the last cell of the row before, so
    // the sides are tested here. The cells above and below are passed on even when they lie off
    // the board, so the function called must cope with such an index.
    int column = columnOf(index);
    if (column > 1) f(index - 1);
    if (column < kColumns) f(index + 1);
    f(index - kColumns);
    f(index + kColumns);
}
}  // namespace

void Candy::readyIgniteTrigger() {
    forNeighbours(boxIndex, [&](int n) { board().readyIgniteTrigger(boxIndex, n); });
}

void Candy::cancelIgniteTrigger() {
    forNeighbours(boxIndex, [&](int n) { board().cancelIgniteTrigger(boxIndex, n); });
}

void Candy::ignite() {
    forNeighbours(boxIndex, [&](int n) { board().ignite(boxIndex, n); });
}

// ---- looks

void Candy::tremble() {
    const auto& t = data::define().action.tremble;
    // Measured from the cell centre, not from where the node stands, so repeated trembles do not
    // add up.
    double y0 = getBoxPosition().y;
    std::weak_ptr<host::Node> weakNode = node;
    velm::transition::timePeriod(rtAgent, t.time, [weakNode, y0, dy = t.y](double x, double, double) {
        auto n = weakNode.lock();
        if (!n) return;
        // The pieces meet at their borders: `f` goes from 0 to -0.2 at x = 0.1, up to 1 at 0.5,
        // down to -0.1 at 0.9 and back to 0 at 1. With `dy` = 10 the offsets are -2, 10, -1 and 0,
        // so the candy ends on its centre.
        double f;
        if (x <= 0.1)
            f = -2 * x;
        else if (x <= 0.5)
            f = -0.2 + 1.2 * (x - 0.1) / 0.4;
        else if (x <= 0.9)
            f = 1 - 1.1 * (x - 0.5) / 0.4;
        else
            f = x - 1;
        n->setPosition(n->position().x, y0 + dy * f);
    });
}

void Candy::shake(Callback callback, std::optional<int> vigor) {
    // Without a vigor, or with one not above the threshold, only the nod plays. The callback
    // follows the nod and does not wait for the tremble.
    if (vigor && *vigor > data::define().action.tremble.num) {
        playSound("ingame_object_fall");
        tremble();
    }
    playAction("tishi", std::move(callback));
}

void Candy::tipShake(Callback callback) {
    playSound("ingame_object_hint");
    playAction("tishi", std::move(callback));
}

void Candy::setItemProtection() {
    protection = true;
    node->setAlpha(10);
}

// ---- the chain

void Candy::setLink(int) {
    setPosition();
    isLinked = true;
    changeAction("active");
    playAction("xuanze");
    readyIgniteTrigger();
    toFront();
    // A candy already marked by a skill area is in the preview, so linking must not add it again.
    if (!isReadySkillBomb()) board().calcCandyAttack(colour(), getAttackNumber());
}

void Candy::setUnlink() {
    isLinked = false;
    changeAction("wait");
    cancelIgniteTrigger();
    toBack();
    // The attack stays in the preview while an area still marks the candy. Linked (+20), marked
    // (no change), unlinked (no change), mark cancelled (-20): the sum is back to 0.
    if (!isReadySkillBomb()) board().cancelCandyAttack(colour(), getAttackNumber());
}

bool Candy::addBarrier(std::shared_ptr<Box> cover) {
    barrier = std::move(cover);
    return true;
}

std::optional<int> Candy::getCandySkill() const {
    int kind = skillOf(candyIndex);
    if (kind > 0) return kind;
    return std::nullopt;
}

std::optional<int> Candy::getCandyType() const {
    // The cover's answer replaces the colour, even when it is no type at all.
    if (barrier) return barrier->getCandyType();
    return colour();
}

bool Candy::canMove() const { return !isLocked && (!barrier || barrier->canMove()); }

bool Candy::canBeStartCandy() const { return skillOf(candyIndex) != 1; }

bool Candy::canBeConnect() const { return !isLinked && (!barrier || barrier->canBeConnect()); }

double Candy::getAttackNumber() const {
    // An enemy that ignores this colour makes the candy worth 0, whatever its pet or skill.
    if (auto enemy = board().getEnemy(); enemy && enemy->isIgnore(colour())) return 0;
    Pet* pet = board().getPet(colour());
    double attack = pet ? pet->getAttackNumber() : data::petTable().defultAttack;
    // Bomb kinds scale with the pet's level: an attack of 20 at level 3 gives 60. A missing pet or
    // level counts as 1.
    if (isBombSkill(skillOf(candyIndex))) attack *= pet ? pet->level().value_or(1) : 1;
    return attack;
}

// ---- skill areas

void Candy::readySkillBomb() {
    if (barrier) {
        barrier->readySkillBomb();
        return;
    }
    // Only the first mark on an unlinked candy adds to the preview and, for a bomb kind, lays that
    // candy's own area. The count goes up before `readySkill`, so a mark that comes back here
    // meanwhile only counts and does not start another round.
    if (!isLinked && readySkillBombNum == 0) {
        ++readySkillBombNum;
        board().calcCandyAttack(colour(), getAttackNumber());
        if (isBombSkill(skillOf(candyIndex))) readySkill();
        return;
    }
    ++readySkillBombNum;
}

void Candy::withdrawArea() {
    // Taken out before the walk: two areas that hold each other's candies withdraw each other,
    // and a second visit of this one must find it gone.
    SkillArea area = std::move(readySkillQueue);
    readySkillQueue.clear();
    for (auto& ring : area)
        for (auto& entry : ring) {
            // The cell is looked up afresh, so the mark is taken from whoever stands there now,
            // and an empty cell is passed over.
            if (entry.box)
                if (auto occupant = board().getBox(*entry.box)) occupant->cancelSkillBomb();
            if (entry.blast) entry.blast->remove();
        }
}

void Candy::cancelSkillBomb() {
    if (barrier) {
        barrier->cancelSkillBomb();
        return;
    }
    // A candy counted nowhere takes nothing back from the preview: its own unlink already did.
    bool counted = readySkillBombNum > 0;
    if (counted) --readySkillBombNum;
    bool bombType = isBombSkill(skillOf(candyIndex));
    if (!isLinked && readySkillBombNum == 0) {
        if (counted) board().cancelCandyAttack(colour(), getAttackNumber());
        if (bombType) withdrawArea();
    } else if (readySkillBombNum == 1 && bombType) {
        if (!readySkillQueue.empty()) {
            for (auto& entry : readySkillQueue[0])
                if (entry.blast) entry.blast->remove();
            readySkillQueue[0].clear();
        }
        cancelSkillBomb();
    }
}

void Candy::skillChangeType(int code, bool first) {
    // The old colour is given back before the code changes and the new one is counted after it;
    // `changeAction` must also come later, as it builds the animation name from the code.
    board().recordCandy(colour(), -1);
    candyIndex = code;
    board().recordCandy(colour(), 1);
    changeAction("wait");
    node->setAlpha(first ? 1.0f : static_cast<float>(data::define().box.brightness));
}

void Candy::readySkill() {
    int kind = skillOf(candyIndex);
    if (kind == 0 || !board().blasts) return;
    Pet* pet = board().getPet(colour());
    // Kept in the member because `useSkill` fires with the same power later. Without a pet it is
    // 2.
    skillPower = pet ? pet->getSkillPower() : 2;
    CellPos at = getBoxArray();
    if (kind == 1)
        readySkillQueue =
            board().blasts->getChangeList(board(), colour(), kind, skillPower, at.column, at.row);
    else
        readySkillQueue = board().blasts->getBombList(board(), kind, skillPower, at.column, at.row);
}

void Candy::cancelSkill() {
    int kind = skillOf(candyIndex);
    if (kind == 0) return;
    if (kind == 1) {
        // Ring 0 is left out: only candies in the outer rings get back the code stored in their
        // entry.
        for (std::size_t ring = 1; ring < readySkillQueue.size(); ++ring)
            for (auto& entry : readySkillQueue[ring]) {
                auto occupant = entry.occupant.lock();
                if (!occupant && entry.box) occupant = board().getBox(*entry.box);
                Candy* candy = occupant ? occupant->asCandy() : nullptr;
                // Skips a candy that was removed or is between cells, when its `boxIndex` names a
                // cell that does not hold it.
                if (candy && !candy->removed && board().getBox(candy->boxIndex) == occupant)
                    candy->skillChangeType(entry.candyType, false);
            }
        readySkillQueue.clear();
        return;
    }
    if (!readySkillQueue.empty()) {
        for (auto& entry : readySkillQueue[0])
            if (entry.blast) entry.blast->remove();
        readySkillQueue[0].clear();
    }
    // Withdraws the outer rings if the candy is unlinked and no marks remain; while it is still
    // linked, they stay queued.
    cancelSkillBomb();
}

void Candy::useSkill() {
    if (!isBombSkill(skillOf(candyIndex)) || readySkillQueue.empty() || !board().blasts) return;
    SkillArea area = std::move(readySkillQueue);
    // The area is taken out before the blast starts, so it is spent once even if the blast reaches
    // this candy; the clear is needed because a moved-from container has no guaranteed content.
    readySkillQueue.clear();
    board().blasts->bombBlast(board(), area, skillPower, {});
}

}  // namespace game::core
