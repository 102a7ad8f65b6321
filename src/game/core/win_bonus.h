// `WinBonus`: the win sequence. With steps left the pets cheer, every movable skill piece goes
// off, and each step becomes a star that scores 2500 on a plain candy and leaves a small bomb;
// the bombs go off one after another and the board refills. With none left only the short
// victory animation plays.
#pragma once

#include <memory>
#include <vector>

#include "game/core/parts.h"
#include "host/scene.h"

namespace game::core {

class Board;

class WinBonus final : public WinSequence {
public:
    explicit WinBonus(Board& board) : board_(board) {}
    void bonusTime(Callback callback) override;
    void perilTime(Callback callback) override;

    /// Every movable skill piece goes off at once (a morph piece as a small-bomb cross, the others
    /// as bonus blasts of their areas); then the board is refilled and `callback` runs.
    void bonusBomb(Callback callback);
    /// The steps left become stars and small bombs; `callback` once every cross went off.
    void bonusStep(Callback callback);
    /// One star: a step spent, 0.5 s of flight from (360, -480) to the piece, 2500 points there.
    void bonusFly(const std::shared_ptr<Box>& piece, Callback callback);
    std::vector<std::shared_ptr<Box>> getCanMoveSkillCandyList() const;
    /// A random plain movable candy, or nothing.
    std::shared_ptr<Box> getBonusCandy() const;

private:
    /// The victory armature on the bonus layer at (495, 761).
    std::shared_ptr<host::Node> victory();

    Board& board_;
};

}  // namespace game::core
