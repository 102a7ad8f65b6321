// The bot.
#include "bot.h"

#include "game/core/box.h"

namespace testsupport {

namespace {

struct Search {
    Search(Board& b, int c) : board(b), colour(c) {}
    Board& board;
    int colour;
    std::vector<int> path, best;
    std::vector<bool> used = std::vector<bool>(kCells + 1, false);
    int budget = 4000;  // steps of the search from one start

    bool joins(int cell) const {
        auto box = board.getBox(cell);
        return box && box->getCandyType() == colour && box->canBeConnect();
    }

    void walk(int cell) {
        if (--budget < 0) return;
        path.push_back(cell);
        used[cell] = true;
        if (path.size() > best.size()) best = path;
        if (path.size() < 24)
            for (int d : {1, 12, 11, 10, -1, -12, -11, -10}) {
                int n = cell + d;
                if (n < 1 || n > kCells || used[n] || !joins(n) || !board.checkConnectivity(cell, n))
                    continue;
                walk(n);
            }
        used[cell] = false;
        path.pop_back();
    }
};

}  // namespace

std::vector<int> longestChain(Board& board, std::optional<int> colour) {
    std::vector<int> best, bestOfColour;
    for (int start = kColumns + 1; start <= kCells; ++start) {
        auto box = board.getBox(start);
        if (!box || !box->getCandyType() || !box->canBeConnect() || !box->canBeStartCandy()) continue;
        Search s(board, *box->getCandyType());
        s.walk(start);
        if (s.best.size() > best.size()) best = s.best;
        if (colour && s.colour == *colour && s.best.size() > bestOfColour.size()) bestOfColour = s.best;
    }
    if (bestOfColour.size() >= 3) return bestOfColour;
    if (best.size() >= 3) return best;
    return {};
}

std::optional<int> Bot::missionColour() const {
    const auto& r = h_.game().record();
    for (const auto& t : h_.game().mission())
        if (t.name.rfind("candy", 0) == 0 && r.field(t.name).value_or(0) < t.count)
            return t.name.back() - '0';
    return std::nullopt;
}

bool Bot::playTurn(double seconds) {
    if (!h_.runUntil([&] { return h_.boardOpen() || h_.ended(); }, seconds)) return false;
    if (h_.ended()) return false;
    auto chain = longestChain(h_.board(), missionColour());
    if (chain.size() < 3) return false;
    h_.drawChain(chain);
    return h_.runUntil([&] { return !h_.boardOpen(); }, 1);
}

int Bot::playToEnd(int maxTurns) {
    int turns = 0;
    while (turns < maxTurns && playTurn()) ++turns;
    h_.runUntil([&] { return h_.ended(); }, 30);
    return turns;
}

}  // namespace testsupport
