// `data.luck.raffle`: pet chances, award descriptors, amounts and slot weights by progress, key prices.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/pet.h"
#include "game/data/reward.h"
#include "host/random.h"

namespace game::data {

/// A value that applies from a level key on: it is the entry for L when it has the largest key
/// strictly below L.
template <class T>
struct Threshold {
    int level;
    T value;
};
template <class T>
using Steps = std::vector<Threshold<T>>;

/// The entry for L: the value of the largest key strictly below L, or nothing.
template <class T>
const T* entryFor(const Steps<T>& steps, int L) {
    const T* found = nullptr;
    int best = 0;
    for (const auto& s : steps)
        if (s.level < L && (!found || s.level > best)) {
            found = &s.value;
            best = s.level;
        }
    return found;
}

struct Award {
    std::string_view key;   // key in `awards`
    std::string_view name;  // what it counts as: "life", "energy", "gem", "stuff1", "stuff2"
    std::string_view func;  // the save-record operation that grants it, called with the amount
    std::optional<std::string_view> distitle;
    std::string_view dis;
    std::string_view flydis;
    bool tip;  // shown in the award panel before it flies
    std::optional<std::string_view> title;
    std::optional<std::string_view> miaoshu;  // "%d" receives the amount
};

/// An amount: one number, or a list of which one is drawn.
struct Amount {
    std::vector<int> values;
    bool isList() const { return values.size() > 1; }
};

struct AwardNumbers {
    std::string_view award;
    Steps<Amount> steps;
};

struct AwardWeight {
    std::string_view award;
    int weight;
};
using SlotWeights = std::vector<AwardWeight>;

struct PetChanceRow {
    int pets;  // pets owned
    Steps<int> percents;
};

inline constexpr int kRaffleSlots = 9;
inline constexpr int kKeyPriceLevels = 62;

struct RaffleTable {
    std::vector<PetChanceRow> petProbability;
    std::vector<Award> awards;
    std::vector<AwardNumbers> numbers;
    std::array<Steps<SlotWeights>, kRaffleSlots> probability;  // slots 1..9; the draw uses 1..8
    std::array<int, kKeyPriceLevels> keyprice;                 // gems for three keys, by L 1..62

    const Award* award(std::string_view key) const;
    /// Pet chance in percent: the sum over every key strictly below L of the row for the pets owned;
    /// 0 for a count without a row.
    int petChance(int pets, int L) const;
    /// Weights of slot 1..9 for L. Where no key lies below L (L = 1) the slot's first map is used,
    /// with a console line; a slot outside 1..9 is logged and read as slot 1.
    const SlotWeights& slotWeights(int slot, int L) const;
    /// Amount of an award for L; where no key lies below L (`stuff1_1` at L 2, `gem_pack` at L 4 and
    /// 5, every award at L 1) the first amount is used, with a console line. Nothing for a key
    /// without amounts.
    const Amount* amount(std::string_view award, int L) const;
    /// Gems for three keys at L; L outside 1..62 is logged and clamped.
    int keyPackPrice(int L) const;
    /// Gems for one key bought at a chest: floor(pack price / 3) + the record's extra cost.
    int singleKeyPrice(int L, int extendCost) const { return keyPackPrice(L) / 3 + extendCost; }
};

int weightTotal(const SlotWeights& weights);
/// The weighted walk: with r in 1..total, the first award whose weight is not below what is left.
std::string_view pickAward(const SlotWeights& weights, int r);
/// One of the amounts, each equally likely.
int pickAmount(const Amount& amount, host::Random& random = host::rng());
/// The save-record call that grants an award of that amount.
RewardCall grantOf(const Award& award, int num);
/// The call that grants a pet: `addPet` with its id.
RewardCall petGrant(int petId);

/// The award the draw builds for a pet (pets are not in `awards`).
struct PetAward {
    std::string_view name = "pet";
    std::string_view func = "addPet";
    int id;
    const PetRecord* pet;
    bool tip = true;
    std::string distitle;  // "ui_public_candy" + the pet's colour + ".png"
};
PetAward makePetAward(const PetRecord& pet);
/// The award panel's text: `miaoshu` with "%d" replaced by the amount; unchanged without "%d".
std::string awardText(const Award& award, int num);

const RaffleTable& raffleTable();

}  // namespace game::data
