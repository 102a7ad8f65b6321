// `Box`: the base behaviour of every cell occupant.
#include "game/core/box.h"

#include "game/core/board.h"
#include "game/core/rules/hit_rule.h"
#include "game/data/define.h"
#include "velm/runtime/transition.h"

namespace game::core {

// Gives cell occupants their default behaviour: placement, hits, covers, falls and mark counters.
// A hit goes to the cover if there is one; otherwise a hit rule decides whether it is ignored,
// stopped or takes life, and the hooks `bombAction`, `bombed` and `itemCleared` let subclasses
// supply what follows. Moves are tweens on the occupant's own agent, and `boxIndex` names the cell
// it stands in or is heading for. Construction needs a board whose `boxStage` already exists.
Box::Box(const BoxArgs& args) : boxIndex(args.id), rtAgent(args.rtAgent), board_(args.board) {
    node = board_->boxStage->newNode();
    boxNode = node->newNode();
    setPosition();
}

Box::~Box() = default;

void Box::remove() {
    if (removed) return;
    removed = true;
    if (itemBombDisplay) itemBombDisplay->remove();
    node->remove();
    rtAgent->remove();
}

void Box::removeBarrier() { barrier.reset(); }

void Box::round() {
    ++roundIndex;
    if (barrier) barrier->round();
}

void Box::checkSkill(Callback callback) { callback(); }

// `callback` must not be empty, since it is called without a test; `itemBomb` does accept an empty
// one.
void Box::bomb(int power, Callback callback) {
    switch (obstacleHit(barrier != nullptr, isBombing, board_->roundIndex, armor, power)) {
        case HitOutcome::toCover:
            barrier->bomb(power, std::move(callback));
            return;
        case HitOutcome::ignored:
            callback();
            return;
        case HitOutcome::stopped: {
            board_->boxAttackInc();
            // Copied first because the callback may drop the last reference to this box. The
            // attack count stays raised during the callback, so work started there overlaps this
            // hit.
            Board* board = board_;
            callback();
            board->boxAttackDec();
            return;
        }
        case HitOutcome::takesLife: {
            board_->boxAttackInc();
            // The stamp is what `obstacleHit` gets to refuse a second hit in the same board round.
            isBombing = board_->roundIndex;
            life = lifeAfter(life, power);
            Board* board = board_;
            bombAction(power, [board, callback = std::move(callback)] {
                callback();
                board->boxAttackDec();
            });
            return;
        }
    }
}

void Box::bombAction(int, Callback callback) { callback(); }

void Box::bombed(Callback callback) {
    if (callback) callback();
}

void Box::itemBomb(const ItemBombArgs& args, Callback callback) {
    switch (itemHit(barrier != nullptr, life, armor, args.itemPower)) {
        case HitOutcome::toCover:
            barrier->itemBomb(args, std::move(callback));
            return;
        case HitOutcome::takesLife:
            // With the default `decLife` of 5, a life of 7 drops to 2 and the box stays; a life of
            // 1 gives -4, is set to 0 and the box is cleared.
            life -= args.decLife;
            if (life <= 0) {
                life = 0;
                itemCleared(args);
            }
            break;
        default:
            break;
    }
    // `itemCleared` may have ended the box, so only the local `callback` is used from here on.
    if (callback) callback();
}

void Box::bonusBomb(const ItemBombArgs& args) { itemBomb(args, {}); }

void Box::itemCleared(const ItemBombArgs&) { bombed({}); }

void Box::shake(Callback callback, std::optional<int>) {
    if (callback) callback();
}

void Box::tipShake(Callback callback) {
    if (callback) callback();
}

void Box::backToBoxPosition(Callback callback) {
    std::weak_ptr<Box> weak = weakSelf();
    Point c = getBoxPosition();
    velm::transition::moveTo(rtAgent, node, data::define().action.lancherTime, c.x, c.y,
                             [weak, callback = std::move(callback)](const velm::transition::Handle&) {
                                 auto self = weak.lock();
                                 // A box removed during the move does not report back.
                                 if (!self || self->removed) return;
                                 self->setPosition();
                                 self->shake(callback);
                             });
}

void Box::changeTo(int id, std::optional<double> time, Callback callback) {
    // Between its cells the piece belongs to the board's list of falling pieces.
    board_->falling_.push_back(shared_from_this());
    // Has to run before the new index is stored, because it empties the old cell. Until arrival,
    // `boxIndex` names a cell that does not hold this piece yet.
    board_->popBox(boxIndex);
    boxIndex = id;
    std::weak_ptr<Box> weak = weakSelf();
    Point c = cellCentre(id);
    velm::transition::moveTo(rtAgent, node, time.value_or(0.1), c.x, c.y,
                             [weak, id, callback = std::move(callback)](const velm::transition::Handle&) {
                                 auto self = weak.lock();
                                 if (!self) return;
                                 // `self` keeps the piece alive once the list lets go of it. A
                                 // piece removed in flight stops at the next test: it neither
                                 // enters the cell nor calls back.
                                 std::erase(self->board_->falling_, self);
                                 if (self->removed) return;
                                 self->board_->pushBox(id, self);
                                 self->setPosition();
                                 if (callback) callback();
                             });
}

void Box::setPosition() {
    Point c = getBoxPosition();
    node->setPosition(c.x, c.y);
}

void Box::setPosition(double x, double y) { node->setPosition(x, y); }

Point Box::getPosition() const {
    auto p = node->position();
    return {p.x, p.y};
}

void Box::setBrightness() { node->setAlpha(static_cast<float>(data::define().box.brightness)); }

void Box::unsetBrightness() { node->setAlpha(1); }

void Box::toFront() {
    if (auto* parent = node->parent()) parent->addChild(node);
}

void Box::toBack() {
    auto* parent = node->parent();
    // The first child is the backmost one; leaving early when it is this node avoids inserting the
    // node before itself.
    if (!parent || parent->children().empty() || parent->children().front() == node) return;
    parent->insertBefore(node, parent->children().front().get());
}

bool Box::addBarrier(std::shared_ptr<Box> cover) {
    barrier = std::move(cover);
    return true;
}

void Box::readyIgnite() { ++readyIgniteNum; }

void Box::cancelIgnite() {
    // Stops at zero, so a cancel without a matching mark cannot swallow the next one.
    if (readyIgniteNum > 0) --readyIgniteNum;
}

void Box::readySkillBomb() { ++readySkillBombNum; }

void Box::cancelSkillBomb() {
    if (readySkillBombNum > 0) --readySkillBombNum;
}

}  // namespace game::core
