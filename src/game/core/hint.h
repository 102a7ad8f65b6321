// `Hint`: the board's colour boost after lost attempts, the search for a chain of three with its
// hint shake after 3 s, and the reshuffle with its swirl when no chain can be drawn.
#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "game/core/parts.h"
#include "game/core/rules/hint_rules.h"
#include "host/agent.h"

namespace game::core {

class Board;

class Hint final : public HintShuffle {
public:
    explicit Hint(Board& board) : board_(board) {}

    // HintShuffle
    std::array<double, 5> colourFactors() override;
    void hasConnectivity(std::function<void(std::optional<Triple>)> callback) override;
    void tipCandy(const Triple& triple) override;
    void remove() override;

    /// The board as the search sees it.
    HintBoard view() const;
    /// Moves the planned pieces with the swirl, then to their cells; then `callback`.
    void shuffle(const std::vector<std::pair<int, int>>& plan, Callback callback);
    /// The swirl alone: each piece waits, spins, spirals into the board's centre and out to its
    /// destination, over four stages of random length; `callback` after the longest.
    void changeCandyAction(const std::vector<std::pair<int, int>>& plan, Callback callback);
    /// Reshuffles so far (tests and the bot read it).
    int shuffles() const { return shuffles_; }

private:
    void shakeNext(Triple triple, int k);

    Board& board_;
    host::TimerId candyTip_ = 0;
    int shuffles_ = 0;
};

/// The swirl's four stage lengths of one piece, drawn as a + (b - a) r: wait 0-0.3 s, spin-up
/// 0.2-0.3 s, spiral in 0.6-0.8 s, spiral out 0.7-1 s.
std::array<double, 4> swirlStages(host::Random& random);
/// Where a piece stands `t` seconds into stage `stage` (0-3) of length `p`, in polar form about
/// the board's centre: from (length0, angle0) taken at the stage's start, towards the
/// destination's (length1, angle1).
std::pair<double, double> swirlPolar(int stage, double t, double p, double length0, double angle0,
                                     double length1, double angle1);

}  // namespace game::core
