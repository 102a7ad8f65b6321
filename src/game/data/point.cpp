// The level economy tables: energy, gold, star thresholds and material prices.
#include "game/data/point.h"

#include <string>

#include "host/console.h"

namespace game::data {

namespace {

// Builds four economy tables from compact rules and answers lookups by level or by pet position.
// Levels count from 1 while the arrays count from 0, and the level lookups pass through this check
// before they index. Outside the range they return null or 0, whereas an unknown material position
// falls back to the first price row. Each table is built on first use and then shared as a
// constant.
bool inLevels(int level) { return level >= 1 && level <= kLevelCount; }

EnergyTable buildEnergy() {
    EnergyTable t{};
    // The bands include their upper ends: level 4 costs 1, levels 5 to 30 cost 2, and level 31
    // onwards costs 3.
    for (int lv = 1; lv <= kLevelCount; ++lv) t.cost[lv - 1] = lv <= 4 ? 1 : lv <= 30 ? 2 : 3;
    return t;
}

GoldTable buildGold() {
    GoldTable t{};
    for (int lv = 1; lv <= kLevelCount; ++lv)
        t.gold[lv - 1] = lv <= 20   ? std::array<int, 3>{1500, 2000, 2500}
                         : lv <= 35 ? std::array<int, 3>{3000, 4000, 5000}
                         : lv <= 45 ? std::array<int, 3>{4800, 6400, 8000}
                                    : std::array<int, 3>{6900, 9200, 11500};
    return t;
}

// Points for three stars, from which the two lower thresholds are derived. Each score has to be
// divisible by the denominators of its band, or the integer division in buildStar() would round a
// threshold down.
constexpr std::array<int, kLevelCount> kTopScores{
    7500,  6000,  5000,  6000,  8500,  9000,  9000,  10000, 10000, 11500,  // 1-10
    17600, 14400, 16800, 14400, 19200, 18400, 19200, 22400, 18400, 16000,  // 11-20
    25300, 30800, 33000, 27500, 35200, 33000, 26400, 30800, 33000, 27500,  // 21-30
    36400, 36400, 46200, 40600, 42000, 35000, 39200, 32200, 42000, 29400,  // 31-40
    42500, 45900, 57800, 49300, 44200, 42500, 49300, 51000, 47600, 57800,  // 41-50
    48000, 50000, 50000, 64000, 54000, 62000, 56000, 52000, 54000, 62000,  // 51-60
};

struct Fraction {
    int num, den;
};
// t1 and t2 as fractions of t3, per band of ten levels; every threshold comes out whole.
constexpr std::array<std::array<Fraction, 2>, 6> kBandFractions{{
    {{{3, 5}, {4, 5}}},
    {{{1, 2}, {3, 4}}},
    {{{5, 11}, {8, 11}}},
    {{{3, 7}, {5, 7}}},
    {{{7, 17}, {12, 17}}},
    {{{2, 5}, {7, 10}}},
}};

StarTable buildStar() {
    StarTable t{};
    for (int lv = 1; lv <= kLevelCount; ++lv) {
        const int t3 = kTopScores[lv - 1];
        // Subtracting 1 first keeps level 10 in the first band and puts level 11 in the second;
        // level 60 gives index 5, the last one.
        const auto& f = kBandFractions[(lv - 1) / 10];
        // Multiplying before dividing matters, because 3 / 5 alone would be 0 in integers. Level 1
        // gives 7500 x 3 / 5 = 4500, then 6000 and 7500; level 41 gives 17500, 30000 and 42500.
        t.star[lv - 1] = {t3 * f[0].num / f[0].den, t3 * f[1].num / f[1].den, t3};
    }
    return t;
}

StuffTable buildStuff() {
    StuffTable t;
    // The outer order is the pet's position, and each row lists yellow before blue. Counts must
    // ascend within a list, since stuffPrice() stops at the first one that is not below the
    // amount.
    t.rows = {
        {{{1, 1},       {40, 10},     {180, 30},    {350, 60},    {650, 100},    {1250, 145},  {2250, 185},
          {3500, 220},  {4900, 300},  {6200, 425},  {7600, 515},  {9100, 550},   {10700, 680}, {12400, 750},
          {14200, 800}, {16100, 880}, {18100, 960}, {22000, 990}, {27000, 1020}, {35000, 1200}},
         {{1, 1},
          {10, 5},
          {25, 15},
          {30, 15},
          {100, 75},
          {150, 85},
          {200, 100},
          {250, 120},
          {300, 150},
          {500, 200},
          {700, 220},
          {1000, 240},
          {1500, 260},
          {2500, 280},
          {5000, 300}}},
        {{{1, 1},       {200, 95},    {650, 135},    {1200, 175},   {1800, 210},   {2500, 290},  {3500, 320},
          {4600, 400},  {5800, 480},  {7100, 550},   {8500, 630},   {10000, 710},  {12000, 790}, {14000, 870},
          {16000, 950}, {18500, 980}, {21000, 1010}, {23500, 1040}, {26500, 1070}, {30000, 1150}},
         {{1, 1},      {10, 5},     {30, 15},    {50, 25},    {100, 40},   {175, 60},   {250, 80},
          {330, 100},  {430, 120},  {550, 150},  {700, 170},  {850, 190},  {1100, 210}, {1350, 230},
          {1600, 250}, {1900, 270}, {2400, 290}, {2900, 310}, {3400, 330}, {4000, 350}}},
        // Position 3 (only "xiaomei"): its level needs are these counts, priced a little above row 2.
        {{{1, 1},        {300, 110},    {900, 150},    {1600, 190},   {2400, 230},
          {3300, 300},   {4400, 340},   {5700, 420},   {7100, 500},   {8600, 570},
          {10200, 650},  {12000, 730},  {14000, 810},  {16200, 890},  {18600, 970},
          {21200, 1000}, {24000, 1030}, {27000, 1060}, {31000, 1100}, {36000, 1200}},
         {{1, 1},      {15, 8},     {40, 20},    {70, 30},    {120, 45},   {200, 65},   {280, 85},
          {360, 105},  {460, 125},  {580, 155},  {720, 175},  {880, 195},  {1050, 215}, {1300, 235},
          {1600, 255}, {1900, 275}, {2300, 295}, {2800, 315}, {3400, 335}, {4200, 360}}},
    };
    return t;
}

}  // namespace

const int* EnergyTable::at(int level) const { return inLevels(level) ? &cost[level - 1] : nullptr; }

const std::array<int, 3>* GoldTable::at(int level) const {
    return inLevels(level) ? &gold[level - 1] : nullptr;
}

// More than three stars earn the three-star gold, so forStars(1, 5) gives 2500.
int GoldTable::forStars(int level, int stars) const {
    if (!inLevels(level) || stars < 1) return 0;
    return gold[level - 1][(stars > 3 ? 3 : stars) - 1];
}

const std::array<int, 3>* StarTable::at(int level) const {
    return inLevels(level) ? &star[level - 1] : nullptr;
}

// The last threshold reached wins, which matches the highest one because they ascend. At level 1,
// exactly 6000 points give 2 stars and 5999.5 give 1.
int StarTable::starsFor(int level, double points) const {
    if (!inLevels(level)) return 0;
    int stars = 0;
    for (int i = 0; i < 3; ++i)
        if (points >= star[level - 1][i]) stars = i + 1;
    return stars;
}

int stuffPrice(const std::vector<StuffBreakpoint>& points, long long n) {
    if (n <= 0) return 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const StuffBreakpoint& p = points[i];
        if (p.count == n) return p.gems;
        if (p.count > n) {
            if (i == 0) return p.gems;  // below the first count (the rows start at 1, so never)
            // An earlier breakpoint exists here because i is above 0, and n lies strictly between
            // the two counts, so span is never 0.
            const StuffBreakpoint& q = points[i - 1];
            // Exact ceiling of g0 + (g1 - g0) / (c1 - c0) x (n - c0), without rounding error.
            const long long span = p.count - q.count;
            // The price is kept multiplied by span until the end, and adding span - 1 makes the
            // division round up. For 12 units between {10, 5} and {25, 15}, span is 15 and scaled
            // is 5 x 15 + 10 x 2 = 95, so (95 + 14) / 15 gives 7 for an exact price of 6.33. The
            // long long cast keeps the product out of int range limits.
            const long long scaled =
                static_cast<long long>(q.gems) * span + (p.gems - q.gems) * (n - q.count);
            return static_cast<int>((scaled + span - 1) / span);
        }
    }
    // Reached when n exceeds the last count, as with 35001 yellow units in row 1, and also for an
    // empty list with a positive n.
    return 1500;
}

// The result is a reference into rows, and the fallback needs at least one row to exist;
// buildStuff() supplies three.
const StuffPriceRow& StuffTable::row(int position) const {
    if (position >= 1 && position <= static_cast<int>(rows.size())) return rows[position - 1];
    host::print("data.point.stuff: no price row for position " + std::to_string(position) + ", using row 1");
    return rows[0];
}

// The position only selects the row, so an unknown one still yields a price, that of row 1, along
// with the log line.
int StuffTable::price(int position, Material material, long long n) const {
    const StuffPriceRow& r = row(position);
    return stuffPrice(material == Material::stuff1 ? r.stuff1 : r.stuff2, n);
}

const EnergyTable& energyTable() {
    static const EnergyTable table = buildEnergy();
    return table;
}

const GoldTable& goldTable() {
    static const GoldTable table = buildGold();
    return table;
}

const StarTable& starTable() {
    static const StarTable table = buildStar();
    return table;
}

const StuffTable& stuffTable() {
    static const StuffTable table = buildStuff();
    return table;
}

}  // namespace game::data
