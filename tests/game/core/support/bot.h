// The bot: waits until the board is open and draws a chain, the longest one or one of the colour
// the mission still needs.
#pragma once

#include <vector>

#include "harness.h"

namespace testsupport {

/// The longest chain on the board (cells in drawing order), preferring `colour` when given and
/// one of three or more exists in it; empty when no chain of three exists.
std::vector<int> longestChain(Board& board, std::optional<int> colour = std::nullopt);

class Bot {
public:
    explicit Bot(PlayHarness& harness) : h_(harness) {}
    /// Waits for the board to open (up to `seconds`) and plays one chain; false when the level
    /// ended or the board never opened.
    bool playTurn(double seconds = 60);
    /// Plays until the level ends; the number of chains drawn.
    int playToEnd(int maxTurns = 200);
    /// The colour of a candy target not yet reached, if any.
    std::optional<int> missionColour() const;

private:
    PlayHarness& h_;
};

}  // namespace testsupport
