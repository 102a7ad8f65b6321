// `Blast`: one cell's blast marker (its dashed outline while an area is prepared, and its
// explosion), and the board's blast functions: the morph and bomb areas, their explosion ring by
// ring, the win bonus's form of it, and the particles of an enemy's death.
#pragma once

#include <memory>
#include <vector>

#include "game/core/parts.h"
#include "host/agent.h"
#include "host/scene.h"

namespace game::core {

class Board;
class BoardBlasts;

/// View state of one marker.
class Blast final : public BlastMarker, public std::enable_shared_from_this<Blast> {
public:
    Blast(BoardBlasts& owner, Board& board, Point at);
    /// Plays "ingame_bomb_explode" and the explosion; then removes the marker and calls back.
    void bomb(Callback callback);
    /// Takes the outline off the shared list and removes the node.
    void remove() override;
    void hideSelect();

    std::shared_ptr<host::Node> node;
    std::shared_ptr<host::Node> selectDisplay;
    std::shared_ptr<host::Node> bombDisplay;

private:
    BoardBlasts* owner_;
    std::shared_ptr<host::Agent> rtAgent_;
    bool removed_ = false;
};

/// The board's blast functions; keeps the list of shown outlines.
class BoardBlasts final : public Blasts {
public:
    explicit BoardBlasts(Board& board) : board_(board) {}
    SkillArea getChangeList(Board& board, int candyType, int skillID, int skillPower, int w, int h) override;
    SkillArea getBombList(Board& board, int skillID, int skillPower, int w, int h) override;
    void bombBlast(Board& board, const SkillArea& area, int skillPower, Callback callback) override;
    void bonusBlast(Board& board, const SkillArea& area, int skillPower, Callback callback) override;
    void removeSelect() override;

    /// Markers whose outline shows.
    std::vector<std::weak_ptr<Blast>> shown;

private:
    /// Rings 0.3 s apart, ring 0 at once; `callback` once the last ring started.
    void byRings(Board& board, const SkillArea& area, std::function<void(const AreaEntry&)> goOff,
                 Callback callback);
    Board& board_;
};

/// The particles of an enemy's death on the enemy layer at (510, -200), on `agent`; after 0.5 s
/// the emitter goes and `callback` runs.
void enemyDeadParticle(Board& board, const std::shared_ptr<host::Agent>& agent, Callback callback);

}  // namespace game::core
