// The placement of a barrier an enemy throws: the target candy, the flight from the enemy, and the
// barrier built where it lands; reported to the enemy as "attack", "fail" or the landing.
#pragma once

#include <functional>
#include <memory>

#include "game/core/parts.h"
#include "game/core/rules/geometry.h"
#include "game/data/barrier.h"
#include "host/agent.h"

namespace game::core {

class Board;

/// What a thrown barrier reports to its enemy.
struct ThrowReport {
    enum Kind { attack, fail, landed };
    static ThrowReport of(Kind kind, Callback next = {}) {
        ThrowReport r;
        r.kind = kind;
        r.next = std::move(next);
        return r;
    }
    Kind kind = attack;
    Callback next;                 // attack: starts the flight
    int cell = 0;                  // landed: the target's cell
    std::shared_ptr<Box> candy;    // landed: the target
    std::shared_ptr<Box> barrier;  // landed: the barrier, built in the cell (not yet stored)
};

struct ThrowArgs {
    Board* board = nullptr;
    Point from;  // the enemy's node position
    int life = 1;
    const data::BarrierKind* bClass = nullptr;
    std::shared_ptr<host::Agent> rtAgent;
    std::function<void(const ThrowReport&)> report;
};

/// `EnemySkill` `new` with an enemy: picks a movable unprotected candy (`getCanMoveCandy`),
/// locks it and reports "attack"; the flight ends with the barrier built in the target's cell,
/// the target unlocked and the landing reported. No target, or a seventh slug, reports "fail".
void throwEnemySkill(const ThrowArgs& args);

/// Lays a landed barrier: a cover over the candy in the cell, any other barrier in its place (or
/// in the cell left empty). A barrier that finds no standing uncovered candy there (the target
/// was chained meanwhile and something else took the cell, or it is being cleared) is dropped.
void landEnemyBarrier(Board& board, const ThrowReport& landing, bool cover);

}  // namespace game::core
