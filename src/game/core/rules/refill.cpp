// The refill's rules.
#include "game/core/rules/refill.h"

#include <algorithm>

#include "game/data/define.h"

namespace game::core {

RefillMarks refillMarks(const RefillCells& cells, const WallGrid& walls) {
    RefillMarks m{};
    for (int i = 1; i <= kCells; ++i) {
        // Row 1 counts as a source whatever its cell holds, because planRefillPass spawns new
        // pieces from it.
        if (rowOf(i) == 1)
            m[i] = kSourceOpen;
        else if (cells[i] == RefillCell::movable)
            m[i] = kSourceOpen;
        else if (cells[i] == RefillCell::blocked)
            m[i] = kBlocked;
        else
            m[i] = kHoleOpen;
    }
    for (int i = kCells; i >= 1; --i) {
        if (m[i] != kHoleOpen) continue;
        // Walking up from an open hole, the loop marks holes it passes as straight, and the hole
        // itself once it meets a source. It goes on past that source until a wall, a blocked cell
        // or the top.
        for (int cur = i; cur - kColumns >= 1 && walls.isConnect(cur, cur - kColumns); cur -= kColumns) {
            int& above = m[cur - kColumns];
            if (above == kBlocked) break;
            if (above == kHoleOpen) {
                above = kHoleStraight;
            } else if (above < 0) {
                m[i] = kHoleStraight;
                above = kSourceStraight;
            }
        }
    }
    return m;
}

std::vector<RefillMove> planRefillPass(const RefillCells& cells, const WallGrid& walls) {
    RefillMarks m = refillMarks(cells, walls);
    std::vector<RefillMove> moves;
    int nextSlot = kCells + 1;
    for (int to = kCells; to > kColumns; --to) {
        int directions = m[to] == kHoleOpen ? 3 : m[to] == kHoleStraight ? 1 : 0;
        int column = columnOf(to);
        // Straight above, above-right, above-left; a source in column 0 or 12 does not exist.
        const int sources[3] = {to - kColumns, column < kColumns ? to - kColumns + 1 : 0,
                                column > 1 ? to - kColumns - 1 : 0};
        for (int d = 0; d < directions; ++d) {
            int from = sources[d];
            if (!from) continue;
            // A straight source may only drop directly down; an open one may also feed a diagonal.
            bool allows = m[from] == kSourceOpen || (m[from] == kSourceStraight && d == 0);
            if (!allows || !walls.checkConnectivity(from, to)) continue;
            RefillMove mv{from, to, rowOf(from) == 1, 0};
            if (mv.spawned) mv.slot = nextSlot++;
            moves.push_back(mv);
            // The vacated cell becomes a hole that the upward scan reaches later, so a column
            // shifts in one pass: 89 to 100, then 78 to 89.
            m[from] = kHoleOpen;
            m[to] = kBlocked;
            break;
        }
        // A hole left unfilled cannot pass pieces down, so the hole above it is reopened to
        // diagonal sources before its own turn comes.
        int above = to - kColumns;
        if (m[to] == kHoleOpen && m[above] == kHoleStraight && walls.isConnect(above, to))
            m[above] = kHoleOpen;
    }
    return moves;
}

double fallTime(int pass) {
    const auto& t = data::define().action.downTime;
    // Pass 0 takes t.max, and each later pass subtracts another t.dt, with t.min as the floor.
    return std::max(t.min, t.max - t.dt * pass);
}

std::vector<std::vector<RefillMove>> simulateRefill(RefillCells& cells, const WallGrid& walls) {
    std::vector<std::vector<RefillMove>> passes;
    for (;;) {
        auto moves = planRefillPass(cells, walls);
        if (moves.empty()) return passes;
        // Every piece leaves before any arrives, as the timed moves do.
        for (const auto& mv : moves)
            if (!mv.spawned) cells[mv.from] = RefillCell::empty;
        // With moves 89 to 100 and 78 to 89, running this loop first would let the other one empty
        // 89 again.
        for (const auto& mv : moves) cells[mv.to] = RefillCell::movable;
        passes.push_back(std::move(moves));
    }
}

}  // namespace game::core
