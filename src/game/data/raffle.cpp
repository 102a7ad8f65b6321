// `data.luck.raffle`: the lucky-draw table. Two values stand as the game has them: `stuff1_1` at key
// 60 lists 90 (not 300), and `stuff1_4` at key 50 is 835 (not 825).
#include "game/data/raffle.h"

#include <array>
#include <string>

#include "host/console.h"

namespace game::data {

namespace {

using A = Amount;

// Wraps each number in an Amount with a single value, so isList() is false for it, and keeps the
// pairs in the order written. Readers search for the keys they need, so that order carries no
// meaning.
Steps<Amount> one(std::initializer_list<std::pair<int, int>> list) {
    Steps<Amount> s;
    for (const auto& [level, n] : list) s.push_back({level, A{{n}}});
    return s;
}

/// The level keys at which the yellow materials' amounts change.
constexpr int kStuff1Keys[] = {3, 7, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60};

/// One amount for each of `keys`, in their order; a list of another length does not compile.
template <std::size_t N>
Steps<Amount> onKeys(const int (&keys)[N], const int (&amounts)[N]) {
    // Chosen when the second list holds plain numbers; nested lists of three can't convert to int
    // and pick the other overload.
    Steps<Amount> s;
    for (std::size_t i = 0; i < N; ++i) s.push_back({keys[i], A{{amounts[i]}}});
    return s;
}
/// The same with three amounts to draw from at each key.
template <std::size_t N>
Steps<Amount> onKeys(const int (&keys)[N], const std::array<int, 3> (&amounts)[N]) {
    Steps<Amount> s;
    // The inner braces hold two iterators, which don't convert to int, so the vector is built from
    // the range and receives all three numbers.
    for (std::size_t i = 0; i < N; ++i) s.push_back({keys[i], A{{amounts[i].begin(), amounts[i].end()}}});
    return s;
}

// Fills the whole table once, for raffleTable(). The award keys in `awards`, `numbers` and
// `probability` are matched as strings, so a renamed key has to change in all three, or award()
// and amount() return null for a drawn key.
RaffleTable build() {
    RaffleTable t;
    // Unlike the other step tables, these values are increments that petChance() adds up, not
    // values that replace one another. The row for 2 pets reaches 4 x 5 + 4 x 20 = 100 once L is
    // above 13, while the row for 10 pets is empty and gives 0.
    t.petProbability = {
        {2, {{5, 5}, {7, 5}, {8, 5}, {9, 5}, {10, 20}, {11, 20}, {12, 20}, {13, 20}}},
        {3, {{5, 5}, {12, 5}, {13, 5}, {14, 5}, {15, 10}, {16, 20}, {17, 20}, {18, 20}}},
        {4, {{5, 5}, {16, 5}, {17, 5}, {18, 5}, {19, 10}, {20, 20}, {21, 20}, {22, 20}}},
        {5,
         {{5, 5},
          {15, 5},
          {16, 5},
          {17, 5},
          {18, 5},
          {19, 5},
          {20, 5},
          {25, 5},
          {26, 10},
          {27, 10},
          {28, 10}}},
        {6,
         {{5, 5},
          {18, 5},
          {19, 5},
          {20, 5},
          {21, 5},
          {22, 5},
          {23, 5},
          {44, 10},
          {45, 10},
          {46, 10},
          {47, 10}}},
        {7, {{5, 5}, {18, 5}, {19, 5}, {20, 5}, {21, 5}, {44, 5}, {45, 5}, {46, 5}, {47, 5}}},
        {8, {{5, 5}, {22, 5}, {25, 5}, {27, 5}, {53, 5}, {54, 5}, {55, 5}, {56, 5}, {57, 5}}},
        {9, {{5, 5}, {22, 5}, {25, 5}, {27, 5}, {33, 5}, {44, 5}, {58, 5}, {59, 5}, {60, 5}}},
        {10, {}},
    };
    // Stands for the absent distitle, title and miaoshu of the rows whose `tip` is false;
    // awardText() turns such a missing miaoshu into an empty text.
    const auto no = std::nullopt;
    // Several keys share one name and func: they differ in pictures, amounts and weights but are
    // granted by the same operation. The fields are string views of literals, which live as long
    // as the program.
    t.awards = {
        {"life", "life", "addlife", "ui_public_up_energy.png", "ui_public_up_energy.png",
         "ui_public_up_energy.png", true, "最大体力上\n限增加药剂！",
         "恭喜你！你的最大体力值上限增加了%d点！"},
        {"energy", "energy", "addenergy", "ui_public_add_energy.png", "ui_public_add_energy.png",
         "ui_public_lightning.png", true, "体力增加药剂！", "恭喜你！你的体力值增加了！"},
        {"gem_pack", "gem", "addgem", "ui_public_gem.png", "ui_public_luck_gem4.png",
         "ui_public_luck_gem1.png", true, "好大一包钻石", "叮叮叮！你获得了%d个钻石,赶快去商城进行补给吧！"},
        {"gem", "gem", "addgem", no, "ui_public_luck_gem1.png", "ui_public_luck_gem1.png", false, no, no},
        {"stuff1_pack", "stuff1", "addstuff1", "ui_public_stuff1.png", "ui_public_luck_stuff1_4.png",
         "ui_public_luck_stuff1_1.png", true, "好大一包精灵",
         "恭喜你！你获得了%d个黄精灵,赶快去给你的宠物升级吧！"},
        {"stuff1_1", "stuff1", "addstuff1", no, "ui_public_luck_stuff1_1.png", "ui_public_stuff1.png", false,
         no, no},
        {"stuff1_2", "stuff1", "addstuff1", no, "ui_public_luck_stuff1_2.png", "ui_public_luck_stuff1_2.png",
         false, no, no},
        {"stuff1_3", "stuff1", "addstuff1", no, "ui_public_luck_stuff1_2.png", "ui_public_luck_stuff1_2.png",
         false, no, no},
        {"stuff1_4", "stuff1", "addstuff1", no, "ui_public_luck_stuff1_3.png", "ui_public_luck_stuff1_3.png",
         false, no, no},
        {"stuff2_pack", "stuff2", "addstuff2", "ui_public_stuff2.png", "ui_public_luck_stuff2_2.png",
         "ui_public_stuff2_1.png", true, "好大一包精灵",
         "恭喜你！你获得了%d个蓝精灵,赶快去给你的宠物升级吧！"},
        {"stuff2_2", "stuff2", "addstuff2", no, "ui_public_luck_stuff2_2.png", "ui_public_luck_stuff2_2.png",
         false, no, no},
        {"stuff2_1", "stuff2", "addstuff2", no, "ui_public_luck_stuff2_1.png", "ui_public_luck_stuff2_1.png",
         false, no, no},
    };
    // A key takes effect one level after its number. For `stuff1_2`, L 10 still reads key 7 and
    // gives 90, and L 11 is the first to read key 10 and give 120. An award's smallest key should
    // not lie above the key at which `probability` first offers it, or amount() falls back to that
    // first entry and prints a line.
    t.numbers = {
        {"stuff1_1", onKeys(kStuff1Keys, {{20, 25, 30},
                                          {20, 25, 30},
                                          {75, 90, 105},
                                          {90, 105, 120},
                                          {105, 120, 135},
                                          {120, 135, 150},
                                          {135, 150, 165},
                                          {150, 165, 180},
                                          {180, 195, 210},
                                          {195, 210, 240},
                                          {210, 240, 270},
                                          {240, 270, 300},
                                          {270, 90, 330}})},
        {"stuff1_2", onKeys(kStuff1Keys, {90, 90, 120, 150, 180, 210, 240, 270, 300, 330, 360, 390, 420})},
        {"stuff1_3", onKeys(kStuff1Keys, {120, 120, 180, 240, 300, 360, 420, 480, 540, 600, 660, 720, 780})},
        {"stuff1_4", onKeys(kStuff1Keys, {150, 150, 225, 300, 375, 450, 525, 600, 675, 750, 835, 900, 975})},
        {"stuff1_pack", onKeys(kStuff1Keys, {50, 50, 100, 150, 200, 250, 300, 350, 400, 450, 500, 550, 600})},
        {"stuff2_1",
         one({{20, 30}, {25, 45}, {30, 60}, {35, 75}, {40, 90}, {45, 105}, {50, 120}, {55, 135}, {60, 150}})},
        {"stuff2_2", one({{30, 60}, {35, 90}, {40, 120}, {45, 150}, {50, 180}, {55, 210}, {60, 240}})},
        {"stuff2_pack", one({{30, 300}, {35, 450}, {40, 600}, {45, 750}, {50, 900}, {55, 1050}, {60, 1200}})},
        {"life", one({{1, 1}, {20, 1}})},
        {"energy", one({{1, 1},
                        {5, 6},
                        {10, 6},
                        {15, 6},
                        {20, 8},
                        {25, 8},
                        {30, 10},
                        {35, 10},
                        {40, 12},
                        {45, 12},
                        {50, 14},
                        {55, 14},
                        {60, 16}})},
        {"gem", one({{1, 2},
                     {10, 6},
                     {15, 6},
                     {20, 8},
                     {25, 8},
                     {30, 10},
                     {35, 10},
                     {40, 12},
                     {45, 12},
                     {50, 12},
                     {55, 15},
                     {60, 15}})},
        {"gem_pack", one({{5, 5},
                          {10, 24},
                          {15, 30},
                          {20, 35},
                          {25, 40},
                          {30, 44},
                          {35, 50},
                          {40, 54},
                          {45, 60},
                          {50, 60},
                          {55, 70},
                          {60, 70}})},
    };
    // Slot n is at index n - 1. Passing a key swaps the slot's whole map, so each map must repeat
    // the awards that remain on offer: slot 2 reads key 20 up to L 40 and key 40 from L 41. The
    // weights of each map here add up to 100, though the draw needs only their weightTotal().
    t.probability = {{
        {{1, {{"stuff1_1", 100}}},
         {20, {{"stuff1_1", 90}, {"stuff2_1", 10}}},
         {30, {{"stuff1_1", 50}, {"stuff2_1", 50}}},
         {40, {{"stuff2_1", 100}}}},
        {{1, {{"stuff1_1", 100}}},
         {20, {{"stuff1_1", 90}, {"life", 5}, {"energy", 5}}},
         {40, {{"stuff1_1", 85}, {"life", 10}, {"energy", 5}}},
         {50, {{"stuff1_1", 80}, {"life", 10}, {"energy", 10}}},
         {60, {{"stuff1_1", 75}, {"life", 10}, {"energy", 15}}}},
        {{1, {{"stuff1_1", 100}}}},
        {{1, {{"stuff1_2", 100}}}},
        {{1, {{"stuff1_3", 100}}}},
        {{1, {{"stuff1_4", 90}, {"stuff1_pack", 10}}}},
        {{1, {{"stuff1_4", 100}}}},
        {{1, {{"gem", 90}, {"gem_pack", 10}}}},
        {{1, {{"gem", 100}}},
         {30, {{"gem", 70}, {"stuff2_2", 20}, {"stuff2_pack", 10}}},
         {40, {{"stuff2_2", 90}, {"stuff2_pack", 10}}}},
    }};
    // Here L itself is compared, with no strictly-below rule: L 11 costs 15, L 12 costs 25 and L
    // 60 to 62 cost 50. The array has no initial values of its own, so the loop has to cover all
    // kKeyPriceLevels cells.
    for (int L = 1; L <= kKeyPriceLevels; ++L)
        t.keyprice[L - 1] = L <= 11   ? 15
                            : L <= 19 ? 25
                            : L <= 29 ? 30
                            : L <= 39 ? 35
                            : L <= 49 ? 40
                            : L <= 59 ? 45
                                      : 50;
    return t;
}

// Finds the step with the smallest key, whatever the order of the list. The list must not be
// empty, because front() is read before the loop; each slot and each `numbers` row filled in
// build() has at least one step. The result refers into the list, so callers may pass on its
// address.
template <class T>
const Threshold<T>& firstStep(const Steps<T>& steps) {
    const Threshold<T>* first = &steps.front();
    for (const auto& s : steps)
        if (s.level < first->level) first = &s;
    return *first;
}

}  // namespace

// Linear search for an exact key; the pointer leads into `awards` and lasts as long as the table.
// Null means the key is unknown.
const Award* RaffleTable::award(std::string_view key) const {
    for (const auto& a : awards)
        if (a.key == key) return &a;
    return nullptr;
}

// Sums instead of picking one entry, so it doesn't use entryFor(). With 2 pets at L 11 the keys 5,
// 7, 8, 9 and 10 count, giving 5 + 5 + 5 + 5 + 20 = 40; key 11 joins only at L 12.
int RaffleTable::petChance(int pets, int L) const {
    int sum = 0;
    for (const auto& row : petProbability)
        if (row.pets == pets)
            for (const auto& p : row.percents)
                if (p.level < L) sum += p.value;
    return sum;
}

const SlotWeights& RaffleTable::slotWeights(int slot, int L) const {
    // Must come before the array access below, since slot - 1 would otherwise index outside
    // `probability`.
    if (slot < 1 || slot > kRaffleSlots) {
        host::print("data.luck.raffle: no slot " + std::to_string(slot) + ", using slot 1");
        slot = 1;
    }
    const Steps<SlotWeights>& steps = probability[slot - 1];
    // For slot 1, L 20 still finds key 1 (only `stuff1_1`), and L 21 finds key 20 (90 to 10).
    if (const SlotWeights* w = entryFor(steps, L)) return *w;
    const auto& first = firstStep(steps);
    host::print("data.luck.raffle: slot " + std::to_string(slot) + " has no weights below level " +
                std::to_string(L) + ", using level key " + std::to_string(first.level));
    return first.value;
}

// Null is returned only for an award without a row in `numbers`; a level that is too low still
// yields an amount. `gem_pack` at L 5 finds no key below 5, prints a line and gives the 5 of key
// 5; at L 6 it gives the same 5 silently, and at L 11 it gives 24.
const Amount* RaffleTable::amount(std::string_view award, int L) const {
    for (const auto& n : numbers) {
        if (n.award != award) continue;
        if (const Amount* a = entryFor(n.steps, L)) return a;
        const auto& first = firstStep(n.steps);
        host::print("data.luck.raffle: " + std::string(award) + " has no amount below level " +
                    std::to_string(L) + ", using level key " + std::to_string(first.level));
        // Valid after the return, because firstStep() hands back a reference to the step stored in
        // the table and not a copy.
        return &first.value;
    }
    return nullptr;
}

// Clamps first, so the index L - 1 stays within 0 to 61: L 0 is priced as level 1 (15) and L 70 as
// level 62 (50).
int RaffleTable::keyPackPrice(int L) const {
    if (L < 1 || L > kKeyPriceLevels) {
        const int clamped = L < 1 ? 1 : kKeyPriceLevels;
        host::print("data.luck.raffle: no key price for level " + std::to_string(L) + ", using level " +
                    std::to_string(clamped));
        L = clamped;
    }
    return keyprice[L - 1];
}

// Gives the upper bound for the r that pickAward() expects; an empty list gives 0, which leaves no
// valid r.
int weightTotal(const SlotWeights& weights) {
    int total = 0;
    for (const auto& w : weights) total += w.weight;
    return total;
}

// Takes each weight off r until the remainder fits. With weights 90, 5 and 5, r = 93 passes the
// first entry, leaves 3 and stops at the second; so 1 to 90 pick the first, 91 to 95 the second
// and 96 to 100 the third.
std::string_view pickAward(const SlotWeights& weights, int r) {
    for (const auto& w : weights) {
        if (w.weight >= r) return w.award;
        r -= w.weight;
    }
    // Reached when r exceeds the total, which then counts as the last award, or when there are no
    // weights, which gives an empty view.
    return weights.empty() ? std::string_view{} : weights.back().award;
}

int pickAmount(const Amount& amount, host::Random& random) {
    // Without values there is nothing to index, so the result is 0 and no draw is made.
    if (amount.values.empty()) return 0;
    // The draw counts from 1, hence the - 1. A single value also goes through the generator.
    return amount.values[random.random(static_cast<std::int64_t>(amount.values.size())) - 1];
}

// The number goes in as drawn, with no scaling by units as in rewardCall(); 24 for `gem_pack`
// becomes `addgem` with 24.0.
RewardCall grantOf(const Award& award, int num) { return {award.func, {static_cast<double>(num)}}; }

RewardCall petGrant(int petId) { return {"addPet", {static_cast<double>(petId)}}; }

// Keeps a pointer to `pet`, so the record must outlive the returned award. The values are
// positional and have to follow the field order of PetAward.
PetAward makePetAward(const PetRecord& pet) {
    return PetAward{"pet", "addPet", pet.id,
                    &pet,  true,     "ui_public_candy" + std::to_string(pet.candyType) + ".png"};
}

// Replaces only the first "%d"; a second one would stay in the text as it is.
std::string awardText(const Award& award, int num) {
    std::string text(award.miaoshu.value_or(""));
    if (auto at = text.find("%d"); at != std::string::npos) text.replace(at, 2, std::to_string(num));
    return text;
}

// Built on the first call and shared from then on, so the pointers and references its methods
// return stay valid until the program ends.
const RaffleTable& raffleTable() {
    static const RaffleTable table = build();
    return table;
}

}  // namespace game::data
