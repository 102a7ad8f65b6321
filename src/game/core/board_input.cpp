// `Board`: the touch node, touches to cells, and the board's side of the chain.
#include "game/core/board.h"
#include "game/core/candy.h"
#include "game/core/flow.h"
#include "game/core/link.h"
#include "game/services/helpers.h"
#include "velm/ui/shapes.h"
#include "velm/ui/touch.h"

namespace game::core {

// Turns touches into chain moves or prop targets. A touch or drag over a cell goes through
// `checkBox`, which notes the cell while a prop is selected and otherwise offers the candy there
// to `link`. The release goes through `checkAttack`, which triggers the prop or hands over to
// `link`. The handlers share `dragging_` and `releaseTimer_` to settle which of them makes the
// release check. The remaining methods are the board's side of a chain: pets, brightness, sounds
// and the attack preview.
void Board::registerTouch() {
    controlNode = boxStage->newNode();
    touchNode = velm::ui::gesture().registerNode(rtAgent, controlNode);
    touchNode->withShape(
        std::make_shared<velm::ui::RectShape>(0, 0, kColumns * kCellSize, kRows * kCellSize));
    touchNode->catchTap();
    touchNode->catchTouch();
    touchNode->catchDrag();
    // The board holds the node that holds these handlers, so a shared pointer in them would form a
    // cycle and keep the board alive.
    std::weak_ptr<Board> weak = weak_from_this();
    auto cellAt = [](velm::ui::TouchNode& tn, const velm::ui::TouchPoint& p) {
        host::Vec2 local = tn.screenToLocal({p.x, p.y});
        return boxPositionToIndex(local.x, local.y);
    };
    auto& ev = touchNode->events();
    ev.evTouchDown.add([weak, cellAt](velm::ui::TouchNode& tn, velm::ui::TouchPoint& p) {
        auto self = weak.lock();
        if (!self) return;
        if (auto index = cellAt(tn, p)) self->checkBox(*index);
    });
    ev.evTouchUp.add([weak](velm::ui::TouchNode&, velm::ui::TouchPoint*) {
        auto self = weak.lock();
        if (!self) return;
        // A second touch-up within 0.1 s replaces the pending check, so at most one is waiting.
        self->rtAgent->cancelTimer(self->releaseTimer_);
        self->releaseTimer_ = self->rtAgent->setTimeout(
            [weak] {
                auto board = weak.lock();
                if (!board) return;
                board->releaseTimer_ = 0;
                // While a drag is running, its end handler makes the check instead.
                if (!board->dragging_) board->checkAttack();
            },
            0.1);
    });
    auto drag = [weak, cellAt](velm::ui::TouchNode& tn, velm::ui::TouchPoint& p) {
        auto self = weak.lock();
        // With a prop selected the target comes from the touch-down alone; sliding does not move
        // it.
        if (!self || self->selectedProp) return;
        self->dragging_ = true;
        if (auto index = cellAt(tn, p)) self->checkBox(*index);
    };
    ev.evDragBegin.add(drag);
    ev.evDragging.add(drag);
    ev.evDragEnd.add([weak](velm::ui::TouchNode&, velm::ui::TouchPoint&) {
        auto self = weak.lock();
        if (!self) return;
        self->dragging_ = false;
        // The touch-up that the drag's start reported armed a release check; this one replaces
        // it, so a quick flick releases the chain once.
        if (self->releaseTimer_) self->rtAgent->cancelTimer(self->releaseTimer_);
        self->releaseTimer_ = 0;
        self->checkAttack();
    });
}

void Board::checkBox(int index) {
    if (selectedProp) {
        itemSelected = index;
        return;
    }
    auto occupant = getBox(index);
    // A covered candy answers with its cover's type, so one whose cover reports none cannot be
    // picked by touch.
    if (!occupant || !occupant->getCandyType()) return;
    Candy* candy = occupant->asCandy();
    if (!candy) return;
    link->check(std::static_pointer_cast<Candy>(occupant));
}

void Board::checkAttack() {
    if (selectedProp) {
        // The release check holds one count while the prop works; a success also ends the
        // selection. A release without a touched cell hands the prop no cell at all.
        if (!props) return;
        lockOperate();
        std::weak_ptr<Board> weak = weak_from_this();
        // Copied so that a success clears the selection for the cell that was sent, whatever
        // `itemSelected` holds by then.
        std::optional<int> cell = itemSelected;
        props->trigger(cell, onceWith<PropError>(
                                 [weak, cell](PropError error) {
                                     auto self = weak.lock();
                                     if (!self) return;
                                     // Done on failure too, or the count taken above would stay
                                     // held. After an error this method leaves the prop selected.
                                     self->unlockOperate();
                                     if (!error && self->gameCore) self->gameCore->clearItemSelect(cell);
                                 },
                                 "prop report"));
        return;
    }
    link->checkAttack();
}

void Board::startLink(int colour) {
    // The hint is set aside while the chain lasts; `cancelLink` brings it back only when the chain
    // had pieces.
    recordTipList = tipList;
    tipList.reset();
    if (Pet* pet = getPet(colour)) pet->setReady();
    setBrightness(colour);
    playSound("ingame_object_select");
}

void Board::cancelLink(bool hadPieces) {
    if (hadPieces) tipList = recordTipList;
    for (int slot = 1; slot <= 5; ++slot)
        if (Pet* pet = getPet(slot)) pet->setNormal();
    unsetBrightness();
    // The same call by which `Box::toFront` raises a node, so the mask ends up above pieces raised
    // during the chain.
    boxStage->addChild(boxMask);
    playSound("ingame_object_unselect");
}

void Board::setComb(double factor) {
    lastCombo = petComb;
    petComb = factor;
    if (gameCore) gameCore->setComb(factor);
}

void Board::calcAttack(double amount) {
    if (auto enemy = getEnemy()) enemy->calcAttack(amount);
}

void Board::calcCandyAttack(int colour, double amount) {
    link->addBombAttack(amount);
    if (Pet* pet = getPet(colour)) pet->calcEnergy();
}

void Board::cancelCandyAttack(int colour, double amount) {
    // Needs the same amount that `calcCandyAttack` received: +30 and then -30 leaves the preview
    // unchanged, while any other figure leaves a remainder.
    link->addBombAttack(-amount);
    if (Pet* pet = getPet(colour)) pet->cancelEnergy();
}

void Board::readyIgniteTrigger(int from, int to) {
    // `Candy` passes the indices above and below without a range check, so this test has to come
    // before the cell lookup.
    if (!isConnect(from, to)) return;
    if (auto occupant = getBox(to)) occupant->readyIgnite();
}

void Board::cancelIgniteTrigger(int from, int to) {
    if (!isConnect(from, to)) return;
    if (auto occupant = getBox(to)) occupant->cancelIgnite();
}

void Board::itemSelect(int propId) {
    selectedProp = propId;
    // Drops a cell touched for an earlier prop, so it cannot become the target of the new one.
    itemSelected.reset();
}

void Board::clearItemSelect() {
    selectedProp.reset();
    itemSelected.reset();
}

}  // namespace game::core
