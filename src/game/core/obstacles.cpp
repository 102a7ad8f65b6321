// The obstacle kinds.
#include "game/core/obstacles.h"

#include "game/core/blast.h"
#include "game/core/board.h"
#include "game/core/candy.h"
#include "game/core/looks.h"
#include "game/data/define.h"
#include "game/services/helpers.h"
#include "velm/gfx/armature/csa_player.h"
#include "velm/runtime/transition.h"

namespace game::core {

Factroy::Factroy(const ObstacleArgs& args) : Barrier(args) {
    // No look at all.
    if (displayNode) displayNode->remove();
    // Clearing the pointer as well as detaching the node leaves displayNode empty, so code that
    // reaches this piece's look must test it first.
    displayNode.reset();
}

// ---- gem and key

void GemKey::remove() {
    // A second call would replay the sound and run the base removal again.
    if (removed) return;
    playSound(removeSound_);
    Barrier::remove();
}

// A covered piece passes the request to its cover and keeps its own count unchanged; cancelIgnite
// takes the same route, so the counts match while the cover stays the same.
void GemKey::readyIgnite() {
    if (barrier) {
        barrier->readyIgnite();
        return;
    }
    // The test sees the old count, so two requests raise it from 0 to 2 but only the first lights
    // the piece and starts the look.
    if (readyIgniteNum++ > 0) return;
    node->setAlpha(1);
    if (auto* d = display()) {
        d->resume();
        std::weak_ptr<Box> weak = weakSelf();
        // For a `dis` of "gem" this plays "gem_tishi" once and then pauses. The weak pointer keeps
        // the pending callback from holding a removed piece alive.
        playOnce(displayNode, dis + "_tishi",
                 [weak] {
                     if (auto self = std::static_pointer_cast<GemKey>(weak.lock()))
                         if (auto* p = self->display()) p->pause();
                 },
                 {});
    }
}

void GemKey::cancelIgnite() {
    if (barrier) {
        barrier->cancelIgnite();
        return;
    }
    if (readyIgniteNum > 0) --readyIgniteNum;
    // While isReadySkillBomb holds, the piece keeps its full alpha and its present look.
    if (isReadySkillBomb()) return;
    node->setAlpha(static_cast<float>(data::define().box.brightness));
    initAction();
}

// ---- chest

void Chest::bombed(Callback callback) {
    // The flag grants the awards once; later hits only call back. Nothing here removes the chest,
    // so it goes on filling its cell.
    if (!opened) {
        opened = true;
        playSound("ingame_get_pixies");
        board().gameCore->addAward("box", 1);
        grantAwards(getPosition());
        armor = 5;
    }
    if (callback) callback();
}

// ---- the bomb obstacle

void BombObstacle::readySkillBomb() {
    if (barrier) {
        barrier->readySkillBomb();
        return;
    }
    // The count rises before readySkill runs, because getBombList calls readySkillBomb on every
    // occupant inside the area, this bomb included. That inner call finds 1, raises it to 2 and
    // does not prepare a second area.
    if (readySkillBombNum++ == 0) readySkill();
}

void BombObstacle::cancelSkillBomb() {
    if (barrier) {
        barrier->cancelSkillBomb();
        return;
    }
    if (readySkillBombNum > 0) --readySkillBombNum;
    if (readySkillBombNum == 0) {
        cancelSkill();
    } else if (readySkillBombNum == 1 && !readySkillQueue.empty() && !readySkillQueue[0].empty()) {
        // The last count is its own entry in ring 0 of its area: withdrawn with the area, as a
        // bomb candy's, so that the area does not stay prepared for good.
        for (auto& entry : readySkillQueue[0])
            if (entry.blast) entry.blast->remove();
        readySkillQueue[0].clear();
        // With one outside area the count stands at 2. Withdrawing that area lowers it to 1, which
        // leads here; this nested call lowers it to 0 and cancelSkill withdraws the remaining
        // rings.
        cancelSkillBomb();
    }
}

void BombObstacle::readySkill() {
    if (!board().blasts) return;
    CellPos at = getBoxArray();
    readySkillQueue = board().blasts->getBombList(board(), kSkill, kPower, at.column, at.row);
}

void BombObstacle::cancelSkill() {
    // The area is taken out of the field first, since cancelling a neighbouring bomb can lead back
    // to this one, which must not walk or change the same rings again.
    SkillArea area = std::move(readySkillQueue);
    readySkillQueue.clear();
    for (auto& ring : area)
        for (auto& entry : ring) {
            // Wall entries carry no cell. This bomb is skipped because its own count has already
            // been given back.
            if (entry.box)
                if (auto occupant = board().getBox(*entry.box); occupant && occupant.get() != this)
                    occupant->cancelSkillBomb();
            if (entry.blast) entry.blast->remove();
        }
}

void BombObstacle::bombed(Callback callback) {
    // Removal may drop the board's reference, and useSkill still needs the members afterwards.
    auto keep = shared_from_this();
    Board& b = board();
    b.gameCore->addAward("boom", 1);
    remove();
    useSkill();
    // The blast gets an empty callback, so this one runs once the blast is set off, without
    // waiting for its rings.
    if (callback) callback();
}

void BombObstacle::useSkill() {
    // Without a prepared area nothing explodes. Emptying the field before the blast also means
    // that a hit coming back during it finds nothing to set off twice.
    if (readySkillQueue.empty() || !board().blasts) return;
    SkillArea area = std::move(readySkillQueue);
    readySkillQueue.clear();
    board().blasts->bombBlast(board(), area, kPower, {});
}

// ---- cannon and pitch

void Cannon::bombed(Callback callback) {
    // The cannon stays in its cell with life 0, and the zeroed counter starts the rest: three
    // calls of round bring it to 3.
    life = 0;
    lifeCD = 0;
    if (callback) callback();
}

void Cannon::round() {
    Box::round();
    ++lifeCD;
}

void Cannon::checkSkill(Callback callback) {
    // This test comes before the life test because a resting cannon still has life 0 here. Setting
    // roundIndex to 1 keeps it from taking a candy in the same check.
    if (lifeCD == 3) {
        life = 1;
        roundIndex = 1;
        lifeAction(std::move(callback));
    } else if (life <= 0) {
        callback();
    } else if (roundIndex > 1) {
        useSkill(std::move(callback));
    } else {
        callback();
    }
}

void Cannon::useSkill(Callback callback) {
    // The board answers the cannon's request with a movable unprotected candy, as for enemy skills.
    if (auto candy = board().getCanMoveCandy()) {
        // The cell number is read before the candy goes, and `keep` holds the cannon while neither
        // cell refers to it.
        int cell = candy->boxIndex;
        auto keep = shared_from_this();
        candy->remove();
        board().popBox(boxIndex);
        board().pushBox(cell, keep);
        setPosition();
    }
    callback();
}

void Pitch::checkSkill(Callback callback) {
    // From its second round on it uses its skill, which does nothing but call back.
    callback();
}

// ---- covers

void Cover::remove() {
    if (removed) return;
    // popBarrier may release the occupant's reference to this cover while the method is still
    // running.
    auto keep = shared_from_this();
    board().recordBarrier(className(), -1);
    int cell = boxIndex;
    Box::remove();
    // The cover is lifted only when the cell has an occupant to hand back.
    if (board().getBox(cell)) board().popBarrier(cell);
}

void Cover::removeBarrier() {
    Box::removeBarrier();
    // Under another occupant getBox returns that occupant, so the cell is not emptied.
    if (removed && board().getBox(boxIndex).get() == this) board().popBox(boxIndex);
}

void Caga::readySkillBomb() {
    Box::readySkillBomb();
    if (barrier) barrier->readySkillBomb();
}

void Caga::cancelSkillBomb() {
    Box::cancelSkillBomb();
    if (barrier) barrier->cancelSkillBomb();
}

// ---- slug

void Slug::remove() {
    if (removed) return;
    EnemySkill::remove();
    // Clearing the flag with the decrement gives back one count at most; a slug that was never
    // counted leaves slugCount alone.
    if (counted) {
        counted = false;
        --board().slugCount;
    }
}

void Slug::checkSkill(Callback callback) {
    if (roundIndex > 0)
        useSkill(std::move(callback));
    else
        callback();
}

void Slug::useSkill(Callback callback) {
    auto candy = board().getCanMoveCandy();
    if (!candy) {
        callback();
        return;
    }
    // The candy stays visible until the slug arrives, so it is locked for the flight.
    candy->setLock(true);
    int cell = candy->boxIndex;
    auto keep = shared_from_this();
    // Both cells change before the flight, so that the refill sees the final cells.
    board().popBox(cell);
    board().popBox(boxIndex);
    board().pushBox(cell, keep);
    std::weak_ptr<Box> weakCandy = candy;
    std::weak_ptr<Box> weak = weakSelf();
    flyToBox([weak, weakCandy, callback] {
        if (auto c = weakCandy.lock())
            if (Candy* eaten = c->asCandy()) eaten->deleteCandy();
        if (auto self = std::static_pointer_cast<Slug>(weak.lock()); self && !self->removed) {
            self->setPosition();
            playOnce(self->displayNode, "slug_att", {});
        }
        // This stands outside both checks, so the caller is answered even when the candy or the
        // slug is gone. The bite look is not waited for.
        callback();
    });
}

void Slug::flyToBox(Callback callback) {
    namespace tr = velm::transition;
    const auto& a = data::define().action;
    std::weak_ptr<host::Node> weakNode = node;
    auto scale = [weakNode](double s) {
        if (auto n = weakNode.lock()) n->setScale(s);
    };
    std::weak_ptr<Box> weak = weakSelf();
    tr::change(rtAgent, a.slugFlyToBoxUp.time, tr::setter(scale), 1.0, a.slugFlyToBoxUp.scale,
               [weak, scale, callback](const tr::Handle&) {
                   auto self = weak.lock();
                   // A slug removed while growing skips the flight but still answers its caller.
                   if (!self || self->removed) {
                       callback();
                       return;
                   }
                   self->toFront();
                   const auto& a2 = data::define().action;
                   // useSkill has already put the slug in the candy's cell, so this is the target
                   // and not the starting point.
                   Point to = self->getBoxPosition();
                   tr::change(self->rtAgent, a2.slugFlyToBox.time, tr::setter(scale), a2.slugFlyToBoxUp.scale,
                              a2.slugFlyToBox.scale);
                   // Shrinking and moving run side by side for the same time; only the move
                   // carries the callback, so it runs once.
                   tr::moveTo(self->rtAgent, self->node, a2.slugFlyToBox.time, to.x, to.y,
                              [callback](const tr::Handle&) { callback(); });
               });
}

// ---- the registry

void registerObstacles() {
    registerBarrier();
    auto& kinds = coreParts().obstacles;
    // The makers return pointers to different classes; the wrapper turns each into a `Box`
    // pointer, as ObstacleMaker demands.
    auto make = [](auto construct) {
        return [construct](const ObstacleArgs& args) -> std::shared_ptr<Box> { return construct(args); };
    };
    // The key is what a lookup by class name must match, whatever the C++ class is called.
    kinds["Factory"] = make([](const ObstacleArgs& a) { return std::make_shared<Factroy>(a); });
    kinds["Grass"] = make([](const ObstacleArgs& a) { return std::make_shared<Grass>(a); });
    kinds["Gem"] =
        make([](const ObstacleArgs& a) { return std::make_shared<GemKey>(a, "ingame_get_diamond"); });
    kinds["Key"] = make([](const ObstacleArgs& a) { return std::make_shared<GemKey>(a, "ingame_get_key"); });
    kinds["Chest"] = make([](const ObstacleArgs& a) { return std::make_shared<Chest>(a); });
    kinds["Bomb"] = make([](const ObstacleArgs& a) { return std::make_shared<BombObstacle>(a); });
    kinds["Cannon"] = make([](const ObstacleArgs& a) { return std::make_shared<Cannon>(a); });
    kinds["Pitch"] = make([](const ObstacleArgs& a) { return std::make_shared<Pitch>(a); });
    kinds["Saliva"] = make([](const ObstacleArgs& a) { return std::make_shared<Saliva>(a); });
    kinds["Cage"] = make([](const ObstacleArgs& a) { return std::make_shared<Caga>(a); });
    kinds["Tooch"] = make([](const ObstacleArgs& a) { return std::make_shared<FallingBarrier>(a); });
    kinds["Stone"] = make([](const ObstacleArgs& a) { return std::make_shared<FallingBarrier>(a); });
    kinds["Slug"] = make([](const ObstacleArgs& a) { return std::make_shared<Slug>(a); });
}

}  // namespace game::core
