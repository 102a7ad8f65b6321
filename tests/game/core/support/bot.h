// The bot: waits until the board is open and draws a chain, the longest one or one of the colour
// the mission still needs.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "harness.h"

namespace testsupport {

/// The longest chain on the board (cells in drawing order), preferring `colour` when given and
/// one of three or more exists in it; empty when no chain of three exists.
std::vector<int> longestChain(Board& board, std::optional<int> colour = std::nullopt);

/// A prop the bot uses by script, before it draws the chain of turn `turn` (from 1).
struct PropStep {
    int turn = 1;
    int id = 3;    // the prop (3 refresh, 4 broom, 5 shovel, 6 protection, 7 power-up, 8 clear immunity, 9
                   // small bomb)
    int slot = 1;  // the prop slot it comes from
    /// A delayed prop's cell; nothing: a release that touched no cell.
    std::function<std::optional<int>(Board&)> cell;
};

/// The bot's choice of a cell for a delayed prop: the first occupant, scanning the inner window
/// from its centre outwards, that `wanted` accepts; nothing when none does.
std::function<std::optional<int>(Board&)> firstCell(std::function<bool(Box&)> wanted);

class Bot {
public:
    explicit Bot(PlayHarness& harness) : h_(harness) {}
    /// Props to use, in turn order.
    std::vector<PropStep> script;
    /// Props used so far and the errors they reported (console lines of the core's stand-ins).
    int propsUsed = 0;
    /// Waits for the board to open (up to `seconds`) and plays one chain; false when the level
    /// ended or the board never opened.
    bool playTurn(double seconds = 60);
    /// Plays until the level ends; the number of chains drawn.
    int playToEnd(int maxTurns = 200);
    /// The colour of a candy target not yet reached, if any.
    std::optional<int> missionColour() const;

private:
    /// Uses the props of this turn's script; false when the level ended meanwhile.
    bool useProps();
    PlayHarness& h_;
    int turn_ = 0;
};

}  // namespace testsupport
