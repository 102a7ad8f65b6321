// The chain's rules.
#include "game/core/rules/chain.h"

#include <algorithm>

namespace game::core {

// Holds the chain's stateless rules: a piece count gives the combo tier, clearing spacing and
// sounds, and the tier's factor in turn selects the points.
ComboTier comboTier(int n) {
    if (n >= 15) return {2, 3};
    if (n >= 10) return {1.5, 3};
    if (n >= 6) return {1.2, 2};
    return {1, 1};
}

int candyPoints(double combo) {
    if (combo >= 2) return 800;
    if (combo >= 1.5) return 400;
    if (combo >= 1.2) return 200;
    return 100;
}

double bombCD(int n) {
    if (n < 1) return 0.1;
    // Up to 15 pieces the spacing is 0.1; beyond that the total stays at 1.5, so 30 pieces are
    // 0.05 apart.
    return std::min(0.1 * n, 1.5) / n;
}

bool forcedPathForbids(const std::optional<std::vector<int>>& path,
                       const std::optional<std::vector<int>>& beyond, int cell, int position) {
    if (!path) return false;
    if (position < 1) return true;
    // Positions count from 1 and the vector from 0, hence the shift.
    if (position <= static_cast<int>(path->size())) return (*path)[position - 1] != cell;
    if (!beyond) return true;
    return std::find(beyond->begin(), beyond->end(), cell) == beyond->end();
}

LineSprite lineSprite(int a, int b) {
    CellPos pa = cellPos(a), pb = cellPos(b);
    Point ca = cellCentre(a), cb = cellCentre(b);
    LineSprite s;
    s.position = {(ca.x + cb.x) / 2, (ca.y + cb.y) / 2};
    if (pa.column == pb.column) {
        s.name = "v_line";
        s.flipY = pb.row < pa.row;
    } else if (pa.row == pb.row) {
        s.name = "h_line";
        s.flipX = pb.column < pa.column;
    } else {
        // Equal column and row differences mean the diagonal runs down to the right: from (3, 3)
        // to (4, 4) is a u_line, unflipped.
        s.name = pa.column - pb.column == pa.row - pb.row ? "u_line" : "d_line";
        s.flipX = s.flipY = pb.column < pa.column;
    }
    return s;
}

std::vector<std::string> linkSounds(int n) {
    int capped = std::min(n, 15);
    std::vector<std::string> out{"sound_ingame_link" + std::to_string(capped)};
    // The lower bound keeps out 0, which is also divisible by 3. Piece 17 is capped to 15 and so
    // gets both sounds.
    if (capped % 3 == 0 && capped >= 3) out.push_back("ingame_object_link_combo_x" + std::to_string(capped));
    return out;
}

}  // namespace game::core
