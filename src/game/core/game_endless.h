// `GameEndless`: the endless mode's round sequence. It plays as `Game` does, with every pet slot
// holding its first pet at level 10, a theme drawn at random, one step gained for each enemy
// killed, and one end for all three outcomes: the endless ranking with the score.
#pragma once

#include <memory>

#include "game/core/game.h"

namespace velm {
class Action;
}

namespace game::core {

class GameEndless final : public Game {
public:
    /// `new`: the theme drawn first, then the board with the level-10 pet set.
    static std::shared_ptr<GameEndless> create(GameArgs args);

    void bombCandy(int colour) override;
    /// One more enemy, and one more step with the "+" on the step counter.
    void killEnemy() override;
    /// Always the full win sequence.
    void bonusTime() override;
    void gameWin() override;
    /// The ranking screen at once, with the score.
    void gameLose() override;
    void gameOver() override;

private:
    using Game::Game;
    std::shared_ptr<velm::Action> plus_;  // the "+" step's keyframe player while it plays
};

/// The pet set of the endless variant: the first pet of every slot at level 10 (positions 1
/// and 2 at level 10), position 1 in use.
PetSet endlessPets();

}  // namespace game::core
