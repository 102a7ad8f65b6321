// The placement of a barrier an enemy throws.
#include "game/core/enemy_skill.h"

#include "game/core/attack.h"
#include "game/core/board.h"
#include "game/core/candy.h"
#include "game/core/looks.h"
#include "game/core/obstacles.h"
#include "host/console.h"

namespace game::core {

// Nothing flies until the receiver of the "attack" report calls its `next`. The slug count and the
// target's lock are set before that report, so further throws in the same turn already find them.
// After the report, the landing callback releases the lock.
void throwEnemySkill(const ThrowArgs& args) {
    Board& board = *args.board;
    bool slug = args.bClass->cls == "Slug";
    if (slug && board.slugCount >= Slug::kMaxSlugs) {
        args.report(ThrowReport::of(ThrowReport::fail));
        return;
    }
    auto target = board.getCanMoveCandy();
    if (!target) {
        args.report(ThrowReport::of(ThrowReport::fail));
        return;
    }
    if (slug) ++board.slugCount;
    target->setLock(true);
    std::weak_ptr<Board> weakBoard = board.weak_from_this();
    // Copied because the flight ends long after the caller's own `ThrowArgs` is gone.
    ThrowArgs a = args;
    Callback fly = [weakBoard, a, target, slug] {
        auto b = weakBoard.lock();
        if (!b) return;
        AttackArgs shown;
        shown.x = a.from.x;
        shown.y = a.from.y;
        shown.dis = std::string(a.bClass->dis.value_or(""));
        shown.life = a.life;
        if (a.bClass->attackDis) shown.attackDis = std::string(*a.bClass->attackDis);
        auto projectile = Attack::newEnemySkill(*b, a.rtAgent, shown);
        // The aim is fixed at launch, whereas the cell is read from the candy at landing.
        Point to = target->getBoxPosition();
        projectile->enemyFlyToBox(to.x, to.y, [weakBoard, a, target, slug, projectile] {
            auto board = weakBoard.lock();
            projectile->remove();
            if (!board) return;
            // The flight's agent goes once the flight is over (not inside its own tween).
            board->rtAgent->setTimeout([agent = a.rtAgent] { agent->remove(); }, 0);
            int cell = target->boxIndex;
            auto barrier = board->makeBarrier(cell, a.bClass->kind, a.life);
            // Unlocked before the result is checked, so a barrier that could not be built does not
            // leave the candy locked.
            target->setLock(false);
            // A failed slug gives back the place it reserved at launch. A built one is marked
            // `counted` instead, which ties the reserved place to that slug.
            if (!barrier) {
                if (slug) --board->slugCount;
                a.report(ThrowReport::of(ThrowReport::fail));
                return;
            }
            if (slug) {
                static_cast<Slug&>(*barrier).counted = true;
                playOnce(static_cast<Slug&>(*barrier).displayNode, "slug_att", {});
            }
            ThrowReport landing;
            landing.kind = ThrowReport::landed;
            landing.cell = cell;
            landing.candy = target;
            landing.barrier = barrier;
            a.report(landing);
        });
    };
    args.report(ThrowReport::of(ThrowReport::attack, fly));
}

// The barrier arrives built but not stored, so each path here either stores or removes it. The
// cell is looked up anew, since its content may have changed after launch.
void landEnemyBarrier(Board& board, const ThrowReport& landing, bool cover) {
    auto now = board.getBox(landing.cell);
    // A candy that a chain or a blast is clearing holds the board's attack counter until its
    // vanishing ends: a barrier never takes its place, nor lies over it.
    Candy* candy = now ? now->asCandy() : nullptr;
    bool live = candy && candy->life > 0 && !candy->barrier;
    // A cover needs a live candy beneath it; over an empty cell, an obstacle or a covered candy it
    // is removed.
    if (cover) {
        if (live)
            board.pushBarrier(landing.cell, landing.barrier);
        else
            landing.barrier->remove();
        return;
    }
    // An empty cell passes this test and simply receives the barrier; only an occupant that is not
    // a live candy turns it away.
    if (now && !live) {
        landing.barrier->remove();
        return;
    }
    // The old box goes first because a candy's `remove` also leaves its cell; done afterwards,
    // that could clear the new barrier's place.
    if (now) now->remove();
    board.pushBox(landing.cell, landing.barrier);
}

}  // namespace game::core
