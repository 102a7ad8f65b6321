// `data.point.energy`, `.gold`, `.star` and `.stuff`: energy costs, star gold, score thresholds and the
// gem prices of missing pet materials.
#pragma once

#include <array>
#include <string_view>
#include <vector>

namespace game::data {

inline constexpr int kLevelCount = 60;

/// `data.point.energy`: level -> energy that starting it costs.
struct EnergyTable {
    std::array<int, kLevelCount> cost;
    /// Cost of level 1..60, or nothing.
    const int* at(int level) const;
};

/// `data.point.gold`: level -> gold for 1, 2 and 3 stars.
struct GoldTable {
    std::array<std::array<int, 3>, kLevelCount> gold;
    const std::array<int, 3>* at(int level) const;
    /// Gold a win with that many stars earns; 0 without a star or for a level outside 1..60.
    int forStars(int level, int stars) const;
};

/// `data.point.star`: level -> three ascending score thresholds.
struct StarTable {
    std::array<std::array<int, 3>, kLevelCount> star;
    const std::array<int, 3>* at(int level) const;
    /// Stars for the points: the highest i whose threshold the points reach; 0 outside 1..60.
    int starsFor(int level, double points) const;
};

struct StuffBreakpoint {
    int count;
    int gems;
};

enum class Material { stuff1 = 1, stuff2 = 2 };  // yellow, blue

struct StuffPriceRow {
    std::vector<StuffBreakpoint> stuff1;  // yellow
    std::vector<StuffBreakpoint> stuff2;  // blue
};

/// Gem price of n missing units: 0 for none, the breakpoint's gems at a breakpoint, the rounded-up
/// linear price between two, and 1500 above the last count.
int stuffPrice(const std::vector<StuffBreakpoint>& points, long long n);

/// `data.point.stuff`: price rows by the pet's position in its colour column (1..3).
struct StuffTable {
    std::vector<StuffPriceRow> rows;
    /// Row of position 1..3; any other position is logged and priced with row 1.
    const StuffPriceRow& row(int position) const;
    /// Price of n missing units of a material for a pet at that position.
    int price(int position, Material material, long long n) const;
};

const EnergyTable& energyTable();
const GoldTable& goldTable();
const StarTable& starTable();
const StuffTable& stuffTable();

}  // namespace game::data
