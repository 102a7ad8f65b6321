// The bot.
#include "bot.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "game/core/box.h"
#include "game/data/item.h"

namespace testsupport {

namespace {

constexpr std::array<int, 8> kDirections = {1, 12, 11, 10, -1, -12, -11, -10};

/// The board as the search reads it, taken once per search: the colour a cell can join a chain
/// with (0 for none) and the neighbours of its colour it reaches, in the order of kDirections.
struct Snapshot {
    std::array<int, kCells + 1> colour{};
    std::array<std::array<int, 8>, kCells + 1> mates{};
    std::array<int, kCells + 1> mateCount{};

    explicit Snapshot(Board& board) {
        for (int i = 1; i <= kCells; ++i) {
            auto box = board.getBox(i);
            if (box && box->getCandyType() && box->canBeConnect()) colour[i] = *box->getCandyType();
        }
        for (int i = 1; i <= kCells; ++i) {
            if (!colour[i]) continue;
            for (int d : kDirections) {
                int n = i + d;
                if (n >= 1 && n <= kCells && colour[n] == colour[i] && board.checkConnectivity(i, n))
                    mates[i][mateCount[i]++] = n;
            }
        }
    }
};

struct Search {
    explicit Search(const Snapshot& s) : snap(s) {}
    const Snapshot& snap;
    std::vector<int> path, best;
    std::array<bool, kCells + 1> used{};
    static constexpr int kLongest = 24;  // cells of the longest chain looked for
    int budget = 4000;                   // steps of the search from one start

    void walk(int cell) {
        if (--budget < 0) return;
        path.push_back(cell);
        used[cell] = true;
        if (path.size() > best.size()) best = path;
        if (path.size() < std::size_t(kLongest))
            for (int i = 0; i < snap.mateCount[cell]; ++i)
                if (int n = snap.mates[cell][i]; !used[n]) walk(n);
        used[cell] = false;
        path.pop_back();
    }
};

/// The cells a chain from `start` can reach at all, itself included: none of its chains is longer.
int reachable(const Snapshot& snap, int start) {
    std::array<bool, kCells + 1> seen{};
    std::array<int, kCells + 1> queue{};
    int n = 0;
    queue[n++] = start;
    seen[start] = true;
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < snap.mateCount[queue[k]]; ++j)
            if (int m = snap.mates[queue[k]][j]; !seen[m]) seen[m] = true, queue[n++] = m;
    return n;
}

}  // namespace

std::vector<int> longestChain(Board& board, std::optional<int> colour) {
    Snapshot snap(board);
    std::vector<int> best, bestOfColour;
    for (int start = kColumns + 1; start <= kCells; ++start) {
        auto box = board.getBox(start);
        if (!snap.colour[start] || !box->canBeStartCandy()) continue;
        // A chain never outgrows the cells it can reach (nor the search's length cap): a start
        // that could not beat either best is not searched.
        const std::size_t reach = std::size_t(std::min(reachable(snap, start), Search::kLongest));
        const bool ofColour = colour && snap.colour[start] == *colour;
        if (reach <= best.size() && (!ofColour || reach <= bestOfColour.size())) continue;
        Search s(snap);
        s.walk(start);
        if (s.best.size() > best.size()) best = s.best;
        if (colour && snap.colour[start] == *colour && s.best.size() > bestOfColour.size())
            bestOfColour = s.best;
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

std::function<std::optional<int>(Board&)> firstCell(std::function<bool(Box&)> wanted) {
    return [wanted](Board& board) -> std::optional<int> {
        std::vector<int> cells;
        for (int i = 1; i <= kCells; ++i)
            if (inInnerWindow(i)) cells.push_back(i);
        std::stable_sort(cells.begin(), cells.end(), [](int a, int b) {
            auto d = [](int c) { return std::abs(columnOf(c) - 6) + std::abs(rowOf(c) - 5); };
            return d(a) < d(b);
        });
        for (int c : cells)
            if (auto box = board.getBox(c); box && wanted(*box)) return c;
        return std::nullopt;
    };
}

bool Bot::useProps() {
    for (const auto& step : script) {
        if (step.turn != turn_ + 1) continue;
        if (!h_.runUntil([&] { return h_.boardOpen() || h_.ended(); }, 60) || h_.ended()) return false;
        ++propsUsed;
        const auto* row = game::data::itemTable().getItemFromIndex(step.id);
        if (row && row->delay) {
            h_.game().itemSelect(step.slot, step.id);
            h_.game().useItem(step.id);
            auto cell = step.cell ? step.cell(h_.board()) : std::nullopt;
            if (cell)
                h_.tap(*cell);
            else
                h_.tapAt({90, 90});  // on the board, between four cells
            h_.runSeconds(0.3);
            // A prop that refused its cell stays selected: the slot is tapped again to give it back.
            if (h_.board().hasItemSelected()) h_.game().clearItemSelect(std::nullopt);
        } else {
            h_.game().useItem(step.id);
        }
        h_.step();
    }
    return true;
}

bool Bot::playTurn(double seconds) {
    if (!h_.runUntil([&] { return h_.boardOpen() || h_.ended(); }, seconds)) return false;
    if (h_.ended()) return false;
    if (!useProps()) return false;
    if (!h_.runUntil([&] { return h_.boardOpen() || h_.ended(); }, seconds)) return false;
    if (h_.ended()) return false;
    ++turn_;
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
