// The loss boost, the hint search and the reshuffle plan.
#include "game/core/rules/hint_rules.h"

#include <algorithm>

namespace game::core {

namespace {

bool onGrid(int cell) { return cell >= 1 && cell <= kCells; }

/// The neighbours of `s`, in the search's order, that pass `test` and are joined to it.
template <class Test>
std::vector<int> joinedNeighbours(int s, const WallGrid& walls, Test&& test) {
    std::vector<int> out;
    // The order of kHintDirections carries through to the result; hintTriples takes its front and
    // back and planShuffle its first two, so reordering changes both.
    for (int d : kHintDirections) {
        int n = s + d;
        // onGrid checks the index range alone: from cell 11, offset 1 gives 12, which passes
        // though it lies in the next row, so such pairs are left to checkConnectivity. It must run
        // first, because the callers' tests index the board with n.
        if (onGrid(n) && test(n) && walls.checkConnectivity(s, n)) out.push_back(n);
    }
    return out;
}

}  // namespace

std::array<double, kColours> lossBoostFactors(const Mission& mission, const GameRecord& record,
                                              std::optional<double> loseNum,
                                              const std::array<std::optional<int>, kColours>& petLevels,
                                              host::Random& random) {
    std::array<double, kColours> factors{1, 1, 1, 1, 1};
    // Returning here makes no random draw; one is made further down only with a loss count and no
    // pet in any slot.
    if (!loseNum) return factors;
    std::array<int, kColours> need{};
    int enemyColour = 0;
    for (int slot = 1; slot <= kColours; ++slot)
        if (petLevels[slot - 1] && (!enemyColour || *petLevels[slot - 1] > *petLevels[enemyColour - 1]))
            enemyColour = slot;
    if (!enemyColour) enemyColour = static_cast<int>(random.random(kColours));
    for (const auto& t : mission) {
        int got = record.field(t.name).value_or(0);
        // Needs add up per colour: with enemy colour 2, 3 enemies and 7 candy2 still to go make
        // need[1] 10.
        if (t.name == "enemy") need[enemyColour - 1] += t.count - got;
        for (int c = 1; c <= kColours; ++c)
            if (t.name == "candy" + std::to_string(c)) need[c - 1] += t.count - got;
    }
    int boosted = 0;
    for (int c = 1; c <= kColours; ++c)
        if (need[c - 1] > 0 && (!boosted || need[c - 1] > need[boosted - 1])) boosted = c;
    // One loss gives 1.10, three give 1.20, and from five on the cap holds the factor at 1.30.
    if (boosted) factors[boosted - 1] = 1 + std::min((*loseNum - 1) * 5 + 10, 30.0) / 100;
    return factors;
}

std::vector<Triple> hintTriples(const HintBoard& board, const WallGrid& walls) {
    std::vector<Triple> out;
    for (int s = 1; s <= kCells; ++s) {
        const HintCell& c = board[s];
        if (!c.colour || !c.connectable) continue;
        auto mates = joinedNeighbours(
            s, walls, [&](int n) { return board[n].connectable && board[n].colour == c.colour; });
        if (mates.size() < 2) continue;
        int first = mates.front(), last = mates.back();
        if (!board[first].startable && !board[last].startable) {
            // Neither end is startable here, so a cell found differs from both and the triple
            // still holds three distinct cells. With just two mates nothing can be found.
            auto it = std::find_if(mates.begin(), mates.end(), [&](int n) { return board[n].startable; });
            if (it == mates.end()) continue;  // no chain can begin on any of them
            first = *it;
        }
        // The same triple is pushed each time: four mates give three equal copies, not three
        // different pairings.
        for (std::size_t k = 1; k < mates.size(); ++k) out.push_back({first, s, last});
    }
    return out;
}

std::vector<int> shuffleColours(const HintBoard& board) {
    std::vector<int> out;
    for (int colour = 1; colour <= kColours; ++colour) {
        int movable = 0;
        bool starts = false;
        for (int i = 1; i <= kCells; ++i)
            if (board[i].colour == colour && board[i].movable) {
                ++movable;
                starts = starts || board[i].startable;
            }
        if (movable >= 3 && starts) out.push_back(colour);
    }
    return out;
}

std::optional<ShufflePlan> planShuffle(const HintBoard& board, const WallGrid& walls,
                                       std::optional<int> colourPick, host::Random& random) {
    if (!colourPick) return std::nullopt;
    auto movable = [&](int n) { return board[n].colour.has_value() && board[n].movable; };
    std::vector<int> centres;
    for (int s = 1; s <= kCells; ++s)
        if (board[s].connectable && movable(s) && joinedNeighbours(s, walls, movable).size() >= 2)
            centres.push_back(s);
    if (centres.empty()) return std::nullopt;
    // The draw is used as 1..size, hence the - 1. It comes before the colour's pieces are checked,
    // so a plan refused below has still used one draw.
    int centre = centres[random.random(static_cast<std::int64_t>(centres.size())) - 1];
    auto around = joinedNeighbours(centre, walls, movable);
    std::array<int, 3> targets{around[0], around[1], centre};

    // The colour's pieces to bring: its first three movable cells, one of them able to begin a
    // chain (the first such one takes the third place when the first three cannot).
    std::vector<int> ofColour;
    for (int i = 1; i <= kCells; ++i)
        if (movable(i) && board[i].colour == colourPick) ofColour.push_back(i);
    if (ofColour.size() < 3 ||
        std::none_of(ofColour.begin(), ofColour.end(), [&](int c) { return board[c].startable; }))
        return std::nullopt;
    std::array<int, 3> pieces{ofColour[0], ofColour[1], ofColour[2]};
    if (std::none_of(pieces.begin(), pieces.end(), [&](int c) { return board[c].startable; }))
        pieces[2] =
            *std::find_if(ofColour.begin(), ofColour.end(), [&](int c) { return board[c].startable; });
    // A piece of the colour already on a target stays there.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (targets[i] == pieces[j]) {
                // The swap lines a piece up with the target it stands on. With targets {18, 27,
                // 17} and pieces {17, 18, 40}, target 18 gives {18, 17, 40}, then target 17 gives
                // {18, 40, 17}.
                pieces[j] = pieces[i];
                pieces[i] = targets[i];
            }
    std::array<int, kCells + 1> dest{};
    std::vector<bool> placed(kCells + 1, false);
    for (int i = 0; i < 3; ++i) {
        // Piece and occupant trade cells. This stays a permutation because no piece now stands on
        // another piece's target; in the example above 40 and 27 trade, while 18 and 17 map to
        // themselves.
        dest[pieces[i]] = targets[i];
        dest[targets[i]] = pieces[i];
        placed[pieces[i]] = placed[targets[i]] = true;
    }
    // The chain begins on one of the two neighbours: when the piece that can begin would land
    // on the centre, it trades places with the one bound for the first neighbour.
    auto bound = [&](int target) {
        for (int i = 1; i <= kCells; ++i)
            if (placed[i] && dest[i] == target) return i;
        return 0;
    };
    int toFirst = bound(targets[0]), toSecond = bound(targets[1]), toCentre = bound(targets[2]);
    // One of the three pieces is startable, so if neither neighbour receives it, the centre does.
    // Swapping two destinations keeps every target filled exactly once.
    if (!board[toFirst].startable && !board[toSecond].startable) std::swap(dest[toFirst], dest[toCentre]);
    std::vector<int> rest;
    for (int i = 1; i <= kCells; ++i)
        if (movable(i) && !placed[i]) rest.push_back(i);
    std::vector<int> pool = rest;
    for (int from : rest) {
        // Drawing from a shrinking pool without replacement gives each remaining cell one arrival;
        // a piece may draw its own cell and stay.
        auto k = random.random(static_cast<std::int64_t>(pool.size())) - 1;
        dest[from] = pool[k];
        pool.erase(pool.begin() + k);
    }
    ShufflePlan plan;
    // A dest of 0 marks a cell with no movable piece. Pieces that stay put are listed too, with
    // equal cells.
    for (int i = 1; i <= kCells; ++i)
        if (dest[i]) plan.moves.emplace_back(i, dest[i]);
    plan.triple = {targets[0], targets[1], targets[2]};
    return plan;
}

}  // namespace game::core
