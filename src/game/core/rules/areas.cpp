// Skill areas as rules.
#include "game/core/rules/areas.h"

#include <algorithm>
#include <cstdlib>

namespace game::core {

namespace {

// Turns a skill's kind, power and centre into the board cells it reaches, and for blasts the walls
// too, grouped by ring. skillRing supplies the offsets, cellAt drops those that leave the grid,
// and the two area functions keep a taken list, so a cell that several rings reach is entered
// once, under the first of them. The cross functions use a fixed list of five offsets instead of
// rings. The board is only read here, through the arguments.
constexpr int kMaxPower = 7;

/// The square ring of radius r, in rows from the top, left to right.
data::SkillRing squareRing(int r) {
    data::SkillRing ring;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            if (std::max(std::abs(dx), std::abs(dy)) == r) ring.push_back({dx, dy});
    return ring;
}

std::optional<int> cellAt(int column, int row) {
    if (!onBoard(column, row)) return std::nullopt;
    return cellIndex(column, row);
}

}  // namespace

const data::SkillRing& skillRing(int kind, int r) {
    if (const auto* ring = data::skillTable().ring(kind, r)) return *ring;
    // The square rings stand in for the rings the table lacks (ring 0 of every kind); a constant
    // table like the shapes themselves.
    static const std::array<data::SkillRing, 14> squares = [] {
        std::array<data::SkillRing, 14> s;
        for (int i = 0; i < 14; ++i) s[i] = squareRing(i);
        return s;
    }();
    // The clamp keeps the index inside the 14 prepared rings: a negative r gives ring 0, an r
    // above 13 gives ring 13.
    return squares[std::clamp(r, 0, 13)];
}

std::vector<std::vector<int>> morphAreaCells(int skillPower, int w, int h, const CellTest& recolourable) {
    int power = std::min(skillPower, kMaxPower);
    // Slot r holds ring r, hence one slot more than the power. A power of 0 or less still returns
    // the single empty slot 0, because the loop starts at 1.
    std::vector<std::vector<int>> rings(std::max(power, 0) + 1);
    std::vector<bool> taken(kCells + 1, false);
    for (int r = 1; r <= power; ++r)
        for (const auto& o : skillRing(1, r)) {
            auto cell = cellAt(w + o.dx, h + o.dy);
            // A refused cell is not marked, so the test is asked again if a later offset names it.
            if (!cell || taken[*cell] || !recolourable(*cell)) continue;
            taken[*cell] = true;
            rings[r].push_back(*cell);
        }
    return rings;
}

std::vector<std::vector<BombEntry>> bombAreaCells(int kind, int skillPower, int w, int h,
                                                  const WallGrid& walls) {
    int power = std::min(skillPower, kMaxPower);
    std::vector<std::vector<BombEntry>> rings(std::max(power, 0) + 1);
    std::vector<bool> taken(kCells + 1, false);
    std::vector<std::pair<int, int>> wallsTaken;
    auto addWall = [&](std::vector<BombEntry>& ring, int a, int b, bool stands) {
        if (!stands) return;
        // Two neighbouring cells share a wall, so the ordered pair gives it one identity: the wall
        // between 24 and 25 is entered once, whichever cell is reached first.
        std::pair<int, int> pair{std::min(a, b), std::max(a, b)};
        if (std::find(wallsTaken.begin(), wallsTaken.end(), pair) != wallsTaken.end()) return;
        wallsTaken.push_back(pair);
        ring.push_back({0, pair});
    };
    for (int r = 0; r <= power; ++r)
        for (const auto& o : skillRing(kind, r)) {
            int column = w + o.dx, row = h + o.dy;
            auto cell = cellAt(column, row);
            // Offsets off the grid name no cell; the window test below leaves them out.
            if (!cell || taken[*cell]) continue;
            taken[*cell] = true;
            if (!inInnerWindow(column, row)) continue;
            int c = *cell;
            auto& ring = rings[r];
            ring.push_back({c, {}});
            addWall(ring, c, c + kColumns, walls.down(c));
            // The walls above and to the left are read from the neighbour's side. For cell 25
            // (column 3, row 3) those neighbours are 14 and 24; the window starts at row 2, so the
            // index above is a real cell.
            addWall(ring, c - kColumns, c, walls.down(c - kColumns));
            addWall(ring, c, c + 1, column < kColumns && walls.right(c));
            addWall(ring, c - 1, c, column > 1 && walls.right(c - 1));
        }
    return rings;
}

std::array<std::optional<int>, 5> crossCells(int cell) {
    static constexpr std::array<std::pair<int, int>, 5> offsets = {
        {{0, 0}, {0, -1}, {-1, 0}, {0, 1}, {1, 0}}};
    CellPos at = cellPos(cell);
    std::array<std::optional<int>, 5> out;
    for (std::size_t i = 0; i < offsets.size(); ++i)
        out[i] = cellAt(at.column + offsets[i].first, at.row + offsets[i].second);
    return out;
}

std::vector<int> smallBombCross(int cell) {
    std::vector<int> out;
    // At cell 14 (column 3, row 2) the cells above and to the left fall outside the window, which
    // leaves 14, 25, 15.
    for (auto c : crossCells(cell))
        if (c && inInnerWindow(*c)) out.push_back(*c);
    return out;
}

}  // namespace game::core
