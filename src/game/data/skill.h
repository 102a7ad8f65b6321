// `data.pet.skill`: for each skill kind 1..4 the rings of cell offsets its skill covers, innermost first.
#pragma once

#include <array>
#include <vector>

namespace game::data {

struct CellOffset {
    int dx;  // columns
    int dy;  // rows
    bool operator==(const CellOffset&) const = default;
};

using SkillRing = std::vector<CellOffset>;
using SkillShape = std::vector<SkillRing>;  // ring k at index k - 1; there is no ring 0

/// Readers cap a skill's power at this many rings.
inline constexpr int kMaxSkillPower = 7;

struct SkillTable {
    std::array<SkillShape, 4> shapes;  // 1 morph, 2 bomb, 3 horizontal line, 4 vertical line

    /// Shape of skill kind 1..4, or nothing.
    const SkillShape* shape(int kind) const;
    /// Ring k (1-based) of a kind, or nothing.
    const SkillRing* ring(int kind, int k) const;
};

const SkillTable& skillTable();

}  // namespace game::data
