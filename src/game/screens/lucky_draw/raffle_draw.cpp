// The lucky draw's rules.
#include "game/screens/lucky_draw/raffle_draw.h"

#include <vector>

#include "game/services/record/record_ops.h"
#include "host/console.h"

namespace game {

namespace {

// Rolls run from 1 to this value and win when they are not above the chance: a chance of 30 wins
// on 1 to 30, 0 never wins and 100 always does.
constexpr int kPercent = 100;
// The slot that tries for a pet before its weighted award. The guide pets mark it as used too, so
// later draws of the ring pass it over.
constexpr int kPetSlot = 2;
/// Max level 3's small award: yellow material in one of three amounts.
constexpr std::array<int, 3> kLevelThreeAmounts{8, 6, 10};

// Flattens a missing text to an empty string, so a reader of the award cannot tell the two apart.
std::string text(const std::optional<std::string_view>& v) { return v ? std::string(*v) : std::string(); }

}  // namespace

std::string RaffleAward::description() const {
    std::string out = miaoshu;
    // Only the first "%d" is replaced: "Get %d, keep %d" with num 6 becomes "Get 6, keep %d". A
    // text without one comes back unchanged.
    if (auto at = out.find("%d"); at != std::string::npos) out.replace(at, 2, std::to_string(num));
    return out;
}

RaffleAward awardOf(const data::Award& award, int num) {
    RaffleAward a;
    a.key = award.key;
    a.name = award.name;
    a.func = award.func;
    a.tip = award.tip;
    a.flydis = award.flydis;
    a.dis = award.dis;
    a.distitle = text(award.distitle);
    a.title = text(award.title);
    a.miaoshu = text(award.miaoshu);
    a.num = num;
    return a;
}

RaffleAward petAwardOf(const data::PetRecord& pet) {
    const data::PetAward p = data::makePetAward(pet);
    RaffleAward a;
    a.key = "pet";
    a.name = p.name;
    a.func = p.func;
    a.tip = true;
    a.distitle = p.distitle;
    a.title = pet.name;
    a.miaoshu = pet.petIntroduction;
    a.num = 1;
    a.id = pet.id;
    // Points at the caller's record without owning it, so the record must outlive the award.
    // grantAward needs only the id.
    a.pet = &pet;
    return a;
}

bool hasFlyTarget(const std::string& name) {
    for (const char* n : {"stuff1", "stuff2", "gem", "energy", "life", "pet"})
        if (name == n) return true;
    return false;
}

// The level is fixed here for the life of the object, and the chosen entries are kept as pointers,
// not copies.
RaffleDraw::RaffleDraw(int level) : level_(level) {
    // The entries in force; a hole stays empty here and is filled from the table's first entry
    // (with its console line) only when a draw reaches it.
    const data::RaffleTable& t = data::raffleTable();
    for (int slot = 1; slot <= data::kRaffleSlots; ++slot)
        raffProbability_[static_cast<std::size_t>(slot - 1)] =
            data::entryFor(t.probability[static_cast<std::size_t>(slot - 1)], level);
    for (const auto& n : t.numbers) raffNumbers_[std::string(n.award)] = data::entryFor(n.steps, level);
}

const data::SlotWeights& RaffleDraw::slotWeights(int slot) const {
    // A slot outside the table is treated as slot 1, which also keeps the index below in range.
    if (slot < 1 || slot > data::kRaffleSlots) slot = 1;
    if (const data::SlotWeights* w = raffProbability_[static_cast<std::size_t>(slot - 1)]) return *w;
    return data::raffleTable().slotWeights(slot, level_);
}

const data::Amount* RaffleDraw::amount(const std::string& key) const {
    auto it = raffNumbers_.find(key);
    // Null means the table has no amounts for this key at all, while a known key with a hole at
    // this level goes on to the table's own lookup.
    if (it == raffNumbers_.end()) return nullptr;
    return it->second ? it->second : data::raffleTable().amount(key, level_);
}

RaffleAward RaffleDraw::draw(Record& record, host::Random& random, const std::optional<std::string>& forced) {
    const bool petGuide = record.isGuideCompleted(kPetGuide);
    const data::PetTable& pets = data::petTable();
    // This branch leaves the guide open, so each draw at level 2 gives the same pet until the
    // guide is completed elsewhere. At level 3 the first such draw completes it, and the next one
    // falls through to the small award. Both return before `forced` is looked at.
    if (level_ == 2 && !petGuide) {
        raffleFlag_.insert(kPetSlot);
        return petAwardOf(*pets.getPetFromIndex(kFirstVisitPet));
    }
    if (level_ == 3 && !petGuide) {
        raffleFlag_.insert(kPetSlot);
        record.setGuideCompleted(kPetGuide);
        return petAwardOf(*pets.getPetFromIndex(kSecondVisitPet));
    }
    if (level_ == 3) {
        RaffleAward a;
        a.key = a.name = "stuff1";
        a.func = "addstuff1";
        a.flydis = "ui_public_stuff1.png";
        a.dis = "ui_public_luck_stuff1_1.png";
        // random(n) counts from 1, hence the -1: a roll of 1 gives 8, 2 gives 6 and 3 gives 10.
        a.num = kLevelThreeAmounts[static_cast<std::size_t>(
            random.random(static_cast<std::int64_t>(kLevelThreeAmounts.size())) - 1)];
        return a;
    }
    // A slot not used in this ring, each equally likely (drawing again until one is free gives
    // the same chances).
    std::vector<int> free;
    // With slots 1 and 3 used, the list starts 2, 4, 5, so a roll of 2 picks slot 4. One roll is
    // enough, however few slots are left.
    for (int slot = 1; slot <= kRaffleChests; ++slot)
        if (!raffleFlag_.count(slot)) free.push_back(slot);
    if (free.empty()) {
        host::print("raffle: every slot of the ring is used; starting the slots again");
        raffleFlag_.clear();
        for (int slot = 1; slot <= kRaffleChests; ++slot) free.push_back(slot);
    }
    const int slot =
        free[static_cast<std::size_t>(random.random(static_cast<std::int64_t>(free.size())) - 1)];
    return drawSlot(slot, record, random, forced);
}

RaffleAward RaffleDraw::drawSlot(int slot, Record& record, host::Random& random,
                                 const std::optional<std::string>& forced) {
    const bool forcePet = forced && *forced == "pet";
    // A pet that cannot be given, because the roll failed, the list is empty or the record is
    // unknown, falls through to the weighted draw, even when it was forced.
    if (slot == kPetSlot || forcePet)
        if (auto pet = exceptionRaffe(record, random, forcePet)) {
            raffleFlag_.insert(slot);
            return *pet;
        }
    const data::SlotWeights& weights = slotWeights(slot);
    // Drawn even when another award is forced, because this key is the fallback if the table does
    // not know the forced one.
    std::string key(data::pickAward(weights, static_cast<int>(random.random(data::weightTotal(weights)))));
    const data::RaffleTable& t = data::raffleTable();
    if (forced && !forcePet) {
        if (t.award(*forced))
            key = *forced;
        else
            host::print("raffle: no award " + *forced + " to force; keeping " + key);
    }
    const data::Award* award = t.award(key);
    if (!award) {
        host::print("raffle: slot " + std::to_string(slot) + " names no award; giving " +
                    std::string(t.awards.front().key));
        award = &t.awards.front();
        // The key has to follow the replacement, or the amount below would be looked up for the
        // missing award.
        key = award->key;
    }
    int num = 0;
    if (const data::Amount* a = amount(key))
        num = data::pickAmount(*a, random);
    else
        host::print("raffle: " + key + " has no amount");
    raffleFlag_.insert(slot);
    return awardOf(*award, num);
}

std::optional<RaffleAward> RaffleDraw::exceptionRaffe(const Record& record, host::Random& random,
                                                      bool always) const {
    // The roll is made even with `always`, where a chance of 100 lets every roll pass. Nothing is
    // added to the record here; that is left to grantAward.
    const int chance = always ? kPercent : data::raffleTable().petChance(record.getPetCount(), level_);
    const auto r = random.random(kPercent);
    if (r > chance) return std::nullopt;
    const std::vector<std::string> list = record.getRandomPetList();
    if (list.empty()) return std::nullopt;
    const std::string& cls =
        list[static_cast<std::size_t>(random.random(static_cast<std::int64_t>(list.size())) - 1)];
    const data::PetRecord* pet = data::petTable().getPetIndex(cls);
    if (!pet) return std::nullopt;
    return petAwardOf(*pet);
}

void grantAward(Record& record, const RaffleAward& award) {
    if (award.isPet()) {
        record.addPet(award.id);
        return;
    }
    const double num = award.num;
    // The operation is chosen by the name in `func` and gets the amount as its single argument.
    // The span points at the local `num`, so it is valid only during this call.
    callRecordOp(record, award.func, std::span<const double>(&num, 1));
}

}  // namespace game
