// The lucky draw's rules: the tables resolved for the max level of a visit, the award a chest
// gives (the first visits' pets, the slot drawn without repeats in a ring, the pet try, the
// weighted pick and the amount) and granting it to the save record.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "game/data/pet.h"
#include "game/data/raffle.h"
#include "game/services/record/record.h"
#include "host/random.h"

namespace game {

/// One award as the draw hands it out: the table's descriptor with its amount, or a pet.
struct RaffleAward {
    std::string key;   // the award's key in the table ("gem_pack"), "pet", or "stuff1" at max level 3
    std::string name;  // what it adds: "stuff1", "stuff2", "gem", "energy", "life" or "pet"
    std::string func;  // the save-record operation that grants it
    bool tip = false;  // shown in the award reveal before it flies
    std::string flydis, dis, distitle;  // sheet frames of the flying image, the reveal and its title
    std::string title, miaoshu;         // the reveal's name and description (a format for `num`)
    int num = 0;
    /// Pets only: the pet's id and record.
    int id = 0;
    const data::PetRecord* pet = nullptr;

    bool isPet() const { return pet != nullptr; }
    /// The reveal's description: the first literal "%d" of `miaoshu` replaced by `num`; the text
    /// is never read as a format.
    std::string description() const;
};

/// The award of a table key with its amount.
RaffleAward awardOf(const data::Award& award, int num);
/// The award of a pet.
RaffleAward petAwardOf(const data::PetRecord& pet);

/// Whether the award has a place to fly to (every name the tables and the pets use has one).
bool hasFlyTarget(const std::string& name);

inline constexpr int kRaffleChests = 8;
/// The first visits' pets (data ids) and the guide that marks the second one given.
inline constexpr int kFirstVisitPet = 3;
inline constexpr int kSecondVisitPet = 5;
inline constexpr const char* kPetGuide = "pet";

/// The draw of one visit: the max level read at entry and the slots used in the current ring.
class RaffleDraw {
public:
    /// Resolves every slot's weights and every award's amount for max level `level`. Where a
    /// table has no key below the level (max level 1, or `gem_pack` up to 5) its first entry
    /// serves, with a console line when a draw reaches it, so no chest ever draws from a hole.
    explicit RaffleDraw(int level);

    int level() const { return level_; }
    /// The weights of slot 1..9 and the amount of an award key in force; nothing for a key the
    /// table has no amounts for.
    const data::SlotWeights& slotWeights(int slot) const;
    const data::Amount* amount(const std::string& key) const;

    /// Draws the award of a chest: the pets of the first two visits, the fixed small award of
    /// max level 3, else a slot not yet used in this ring, its pet try and its weighted pick.
    /// `forced` is the debug switch `raff` ("pet", or an award key replacing the drawn one).
    RaffleAward draw(Record& record, host::Random& random, const std::optional<std::string>& forced = {});
    /// The award of one slot (the pet try, the pick and the amount), marking the slot used.
    RaffleAward drawSlot(int slot, Record& record, host::Random& random,
                         const std::optional<std::string>& forced = {});
    /// The pet try of slot 2: a pet not owned yet, with the chance of the pets owned and the
    /// level (always, when `always`), or nothing.
    std::optional<RaffleAward> exceptionRaffe(const Record& record, host::Random& random,
                                              bool always = false) const;

    /// Slots used in the current ring; a new ring frees them all.
    const std::set<int>& raffleFlag() const { return raffleFlag_; }
    void newRing() { raffleFlag_.clear(); }

private:
    int level_;
    std::set<int> raffleFlag_;
    std::array<const data::SlotWeights*, data::kRaffleSlots> raffProbability_{};
    std::map<std::string, const data::Amount*, std::less<>> raffNumbers_;
};

/// Grants the award to the save record: `addPet` with a pet's id, else its operation with the
/// amount. The record saves at once.
void grantAward(Record& record, const RaffleAward& award);

}  // namespace game
