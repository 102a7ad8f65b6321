// The save record's operations; each saving operation rewrites its whole file before it returns.
#include "game/services/record/record.h"

#include <algorithm>
#include <cmath>

#include "game/data/pet.h"
#include "game/services/checked_int.h"
#include "game/services/context.h"
#include "game/services/energy.h"
#include "host/clock.h"
#include "host/console.h"
#include "host/random.h"

namespace game {

namespace {

// The record keeps settings and progress in memory and writes them through separate save calls.
// Columns, positions, levels and prop ids count from 1 for callers and are range-checked before
// they index the zero-based arrays. Pet operations go through ownedPet, which gives null for a
// place outside the grid or a pet not owned, and the variants taking an id first turn it into a
// place with placeOf. Counters are clamped before they are stored. record() loads the one shared
// instance on first use.
bool inGrid(int column, int position) {
    return column >= 1 && column <= kPetColumns && position >= 1 && position <= kPetPositions;
}

const data::PetTable& pets() { return data::petTable(); }

// An id the pet table does not know (or no whole number) counts as a pet not owned.
std::optional<PetPlace> placeOf(double id) {
    // Written as a negated range so that NaN fails as well, and tested before the conversion to
    // int.
    if (!(id >= 1 && id <= 1e6) || std::floor(id) != id) return std::nullopt;
    auto p = pets().getPetArrayFromIndex(checkedInt(id));
    if (!p || !inGrid(p->column, p->position)) return std::nullopt;
    return PetPlace{p->column, p->position};
}

std::string_view classAt(int column, int position) { return pets().classAt(column, position).value_or(""); }

std::string numberText(double d) { return velm::Value(d).toString(); }

// A counter after a change, kept within the bound the reader keeps it to (gold and gems may go
// below 0 when a caller spends more than there is, by as much).
double bounded(double v, double lo = -kMaxCount) { return std::clamp(v, lo, kMaxCount); }
// The energy anchor is a time and not a count, so it has its own bound, the same on both sides of
// 0.
double boundedAnchor(double t) { return std::clamp(t, -kMaxAnchor, kMaxAnchor); }

}  // namespace

// ---- settings -------------------------------------------------------------------------------

void Record::setMusicOn(double v) {
    settings_.musicOn = v;
    saveSettings();
}

void Record::setSoundOn(double v) {
    settings_.soundOn = v;
    saveSettings();
}

void Record::setsign(double day) {
    settings_.signday = day;
    saveSettings();
}

// ---- pets -----------------------------------------------------------------------------------

PetEntry* Record::ownedPet(int column, int position) {
    if (!inGrid(column, position)) return nullptr;
    auto& slot = progress_.pet.own[column - 1][position - 1];
    return slot ? &*slot : nullptr;
}

const PetEntry* Record::ownedPet(int column, int position) const {
    // The cast only reuses the lookup above, which changes nothing, and the result is const again.
    return const_cast<Record*>(this)->ownedPet(column, position);
}

PetEntry* Record::getPet(int column, int position) { return ownedPet(column, position); }

void Record::setPetLevel(int column, int position, double level) {
    PetEntry* pet = ownedPet(column, position);
    // NaN and infinities are refused here, because clamping would let NaN through.
    if (!pet || !std::isfinite(level)) return;
    // Above 20 becomes 20; below 1 becomes 1, as the reader would not take it back.
    pet->level = std::clamp(std::floor(level), 1.0, static_cast<double>(kPetMaxLevel));
    saveProgress();
}

// The result counts from 0, unlike the other pet calls: column 2, position 3 is grid[1][2]. An
// empty cell means the pet is not owned.
std::array<std::array<std::optional<double>, kPetPositions>, kPetColumns> Record::getPets() const {
    std::array<std::array<std::optional<double>, kPetPositions>, kPetColumns> grid{};
    for (int c = 0; c < kPetColumns; ++c)
        for (int p = 0; p < kPetPositions; ++p)
            if (progress_.pet.own[c][p]) grid[c][p] = progress_.pet.own[c][p]->level;
    return grid;
}

void Record::usePet(int column, int position) {
    if (column < 1 || column > kPetColumns || position < 1 || position > kPetPositions) return;
    // Each column holds one chosen position, so this replaces the earlier choice for that column.
    progress_.pet.use[column - 1] = position;
    saveProgress();
}

// A pet already owned keeps its level, grade and happiness; only a missing id is filled in.
bool Record::storeNewPet(int column, int position, double id) {
    if (!inGrid(column, position)) return false;
    auto& slot = progress_.pet.own[column - 1][position - 1];
    if (slot) {
        if (!slot->id) slot->id = id;
    } else {
        PetEntry e;
        e.level = 1;
        e.grade = 1;
        e.gradeExp = 0;
        e.id = id;
        slot = std::move(e);
    }
    // The first pet stored in a column becomes its chosen one; a choice already made is kept.
    // Saving is left to the caller.
    if (!progress_.pet.use[column - 1]) progress_.pet.use[column - 1] = position;
    return true;
}

// Returns true for a pet already owned too; false means only that the id has no place in the
// table.
bool Record::addPet(double id) {
    auto place = placeOf(id);
    if (!place) return false;
    storeNewPet(place->column, place->position, id);
    hooks_.playSound("ui_get_new_item");
    saveProgress();
    return true;
}

// The counterpart of addPet for a known place: the id comes from the table, and no sound is
// played.
bool Record::buyPet(int column, int position) {
    auto id = pets().getPetIndexFromeArray(column, position);
    if (!id) return false;
    storeNewPet(column, position, *id);
    saveProgress();
    return true;
}

int Record::getPetCount() const {
    int n = 0;
    for (auto& col : progress_.pet.own)
        for (auto& e : col)
            if (e) ++n;
    return n;
}

std::vector<std::string> Record::getRandomPetList() const {
    // Position 2 is offered only once no unowned pet is left at position 1 in any column. Position
    // 3 is never offered.
    for (int position : {1, 2}) {
        std::vector<std::string> out;
        for (int c = 1; c <= kPetColumns; ++c)
            if (!ownedPet(c, position) && !classAt(c, position).empty())
                out.emplace_back(classAt(c, position));
        if (!out.empty()) return out;
    }
    return {};
}

std::optional<PetAward> Record::getRandomPetRaffle() const {
    auto list = getRandomPetList();
    if (list.empty()) return std::nullopt;
    const std::string& cls =
        list[static_cast<std::size_t>(host::rng().random(static_cast<std::int64_t>(list.size())) - 1)];
    const data::PetRecord* pet = pets().getPetIndex(cls);
    if (!pet) return std::nullopt;
    PetAward a;
    a.id = pet->id;
    a.pet = pet;
    a.distitle = "ui_public_candy" + std::to_string(pet->candyType) + ".png";
    return a;
}

std::optional<PetPlace> Record::geMinLevelPet() const {
    // Returned as it stands when no pet is owned at positions 1 and 2.
    PetPlace best{3, 1};
    std::optional<double> lowest;
    for (int position : {1, 2})
        for (int c = 1; c <= kPetColumns; ++c)
            if (const PetEntry* pet = ownedPet(c, position); pet && (!lowest || pet->level < *lowest)) {
                lowest = pet->level;
                best = {c, position};
            }
    // If even the lowest level is the maximum, there is no pet left to raise.
    if (lowest && *lowest == kPetMaxLevel) return std::nullopt;
    return best;
}

void Record::setPetGrade(int column, int position, double grade) {
    if (PetEntry* pet = ownedPet(column, position)) {
        pet->grade = grade;
        saveProgress();
    }
}

double Record::getPetGrade(int column, int position) const {
    // An owned pet without a stored grade counts as grade 1 silently; the console message below is
    // only for a pet not owned.
    if (const PetEntry* pet = ownedPet(column, position)) return pet->grade.value_or(1);
    host::print("==============================");
    host::print("getPetGrade: no pet owned at column " + std::to_string(column) + ", position " +
                std::to_string(position));
    host::print("==============================");
    return 1;
}

void Record::setPetGradeExp(int column, int position, double value) {
    if (PetEntry* pet = ownedPet(column, position)) {
        pet->gradeExp = bounded(value);
        saveProgress();
    }
}

double Record::getPetGradeExp(int column, int position) const {
    const PetEntry* pet = ownedPet(column, position);
    return pet ? pet->gradeExp.value_or(0) : 0;
}

bool Record::setHappyWithArray(int column, int position) {
    PetEntry* pet = ownedPet(column, position);
    if (!pet) return false;
    // An unset value counts as 5, so five calls bring a new pet to 0, where it stays. Nothing is
    // saved here, unlike in resetHappyWithArray.
    pet->happy = std::max(0.0, pet->happy.value_or(5) - 1);
    return true;
}

bool Record::setHappyWithIndex(double id) {
    auto p = placeOf(id);
    return p && setHappyWithArray(p->column, p->position);
}

bool Record::resetHappyWithArray(int column, int position) {
    PetEntry* pet = ownedPet(column, position);
    if (!pet) return false;
    pet->happy = 5;
    saveProgress();
    return true;
}

bool Record::resetHappyWithIndex(double id) {
    auto p = placeOf(id);
    return p && resetHappyWithArray(p->column, p->position);
}

std::optional<double> Record::getHappyWithArray(int column, int position) const {
    const PetEntry* pet = ownedPet(column, position);
    if (!pet) return std::nullopt;
    // An owned pet with no stored value reads as 5; an empty result always means there is no such
    // owned pet.
    return pet->happy.value_or(5);
}

std::optional<double> Record::getHappyWithIndex(double id) const {
    auto p = placeOf(id);
    if (!p) return std::nullopt;
    return getHappyWithArray(p->column, p->position);
}

bool Record::isUnhappyWithArray(int column, int position) const {
    auto h = getHappyWithArray(column, position);
    // Only exactly 0 counts as unhappy, and a pet not owned is never unhappy.
    return h && *h == 0;
}

bool Record::isUnhappyWithIndex(double id) const {
    auto p = placeOf(id);
    return p && isUnhappyWithArray(p->column, p->position);
}

// ---- currencies, materials, energy, props ---------------------------------------------------

void Record::addgold(double n) {
    // Gold has no floor at 0: with 5 in hand, adding -8 stores -3.
    progress_.info.gold = bounded(progress_.info.gold + n);
    saveProgress();
}

void Record::addgem(double n) {
    progress_.info.gem = bounded(progress_.info.gem + n);
    saveProgress();
}

void Record::addkey(double n) {
    progress_.info.key = bounded(progress_.info.key + n);
    saveProgress();
}

void Record::addstuff1(double n) {
    // Materials stop at 0: with 5 in hand, adding -8 stores 0.
    progress_.info.stuff1 = bounded(progress_.info.stuff1 + n, 0);
    saveProgress();
}

void Record::addstuff2(double n) {
    progress_.info.stuff2 = bounded(progress_.info.stuff2 + n, 0);
    saveProgress();
}

void Record::addstar(double n) {
    progress_.info.star = bounded(progress_.info.star + n);
    saveProgress();
}

void Record::setPossessStar(double n) {
    progress_.info.star = bounded(n);
    saveProgress();
}

// Summed from the level entries and separate from info.star, which addstar and setPossessStar
// change. The sum stops at the first level without an entry.
double Record::getstar() const {
    double sum = 0;
    for (auto& e : progress_.level) {
        if (!e) break;
        sum += e->star;
    }
    return sum;
}

void Record::addlife(double n) {
    progress_.info.life = bounded(progress_.info.life + n);
    saveProgress();
}

void Record::setlife(double n) {
    progress_.info.life = bounded(n);
    saveProgress();
}

void Record::addenergy(double n) {
    host::print("addenergy " + numberText(n));
    // Energy is changed by moving the stored time anchor; no point count is written.
    progress_.info.lifetime = boundedAnchor(energy::addPoints(progress_.info.lifetime, n));
    saveProgress();
}

void Record::setEnergyFull() {
    progress_.info.lifetime = boundedAnchor(energy::fullAnchor(hooks_.now(), progress_.info.life));
    saveProgress();
}

void Record::setTime(double t) {
    progress_.info.lifetime = boundedAnchor(t);
    saveProgress();
}

std::optional<double> Record::getitem(int id) const {
    // An empty result can mean an unknown id or a prop whose count was never set.
    if (id < 1 || id > kPropCount) return std::nullopt;
    return progress_.item[id - 1];
}

bool Record::additem(int id, double n) {
    if (id < 1 || id > kPropCount) return false;
    host::print("additem " + std::to_string(id) + " " + numberText(n));
    hooks_.playSound("ui_get_new_item");
    auto& count = progress_.item[id - 1];
    // A prop without a count starts from 0.
    count = bounded(count.value_or(0) + n);
    saveProgress();
    return true;
}

// The cost is kept per highest reached level, so reaching a new level starts again from 0. The
// reference points into progress_, and changes through it are part of the next save.
double& Record::keyCostEntry() {
    auto& kc = progress_.info.keyCost;
    if (!kc) kc.emplace();
    return (*kc)[getMaxLevel()];  // created with 0 when missing
}

double Record::getExtendKeyCost() {
    double cost = keyCostEntry();
    // Reading saves as well, because the lookup may just have created the entry.
    saveProgress();
    return cost;
}

void Record::setExtendKeyCost() {
    double& cost = keyCostEntry();
    // Each call adds 3, so the cost at one level runs 0, 3, 6 and so on.
    cost = bounded(cost + 3);
    saveProgress();
}

void Record::setInfo(Info info) {
    progress_.info = std::move(info);
    saveProgress();
}

std::optional<double> Record::getUserInfo(std::string_view name) {
    if (double* f = infoField(progress_.info, name)) return *f;
    return std::nullopt;
}

// ---- tutorials and levels -------------------------------------------------------------------

bool Record::isGuideCompleted(std::string_view id) const {
    return std::find(progress_.guide.begin(), progress_.guide.end(), id) != progress_.guide.end();
}

void Record::setGuideCompleted(std::string_view id) {
    // An id is listed once however often it is completed, though the save below runs each time.
    if (!isGuideCompleted(id)) progress_.guide.emplace_back(id);
    saveProgress();
}

// Returns how many stars were gained, not the total. A first result of 1 returns 1, then 3 returns
// 2, and a later 2 returns 0 and changes nothing. A level out of range also returns 0.
double Record::setStar(int level, double stars) {
    if (level < 1 || level > kMaxLevel) return 0;
    auto& entry = progress_.level[level - 1];
    if (!entry) {
        entry = LevelEntry{};
        entry->star = stars;
        saveProgress();
        return stars;
    }
    if (entry->star < stars) {
        double gain = stars - entry->star;
        entry->star = stars;
        saveProgress();
        return gain;
    }
    return 0;
}

bool Record::setLevel(int level, LevelEntry entry) {
    if (level < 1 || level > kMaxLevel) return false;
    progress_.level[level - 1] = std::move(entry);
    saveProgress();
    return true;
}

// Counts the unbroken run from level 1: with entries for 1, 2 and 4 the result is 2.
int Record::getMaxLevel() const {
    int n = 0;
    for (auto& e : progress_.level) {
        if (!e) break;
        ++n;
    }
    return n;
}

LevelEntry* Record::getLevelInfo(int level) {
    // Tested before the range, so with this hook on any level number gets an entry. It is one
    // shared object, reset at each call and not part of progress_, so writes to it are neither
    // kept nor saved.
    if (hooks_.allLevel()) {
        detachedLevel_ = LevelEntry{};
        detachedLevel_.star = 1;
        return &detachedLevel_;
    }
    if (level < 1 || level > kMaxLevel) return nullptr;
    auto& e = progress_.level[level - 1];
    return e ? &*e : nullptr;
}

std::vector<double>& Record::getEndlessScoreList() {
    if (progress_.rankEndlessScoreList) return *progress_.rankEndlessScoreList;
    // Without a stored list callers get a scratch list, emptied each time; what they add to it
    // does not reach progress_. Use setEndlessScoreList to store scores.
    emptyScores_.clear();
    return emptyScores_;
}

void Record::setEndlessScoreList(std::vector<double> list) {
    // Surplus scores are cut from the end of the list as given; nothing is sorted here.
    if (list.size() > kMaxEndlessScores) list.resize(kMaxEndlessScores);
    for (double& score : list) score = bounded(score, 0);
    progress_.rankEndlessScoreList = std::move(list);
    saveProgress();
}

// ---- the module-wide record -----------------------------------------------------------------

Record& record() {
    std::unique_ptr<Record>& r = context().record;
    // Loaded on first use, and again after setRecord has been given null. setRecord replaces the
    // object, so a reference obtained earlier must not be used after it.
    if (!r) r = std::make_unique<Record>(Record::load(Record::Hooks{host::epochSeconds, {}, {}}));
    return *r;
}

void setRecord(std::unique_ptr<Record> r) { context().record = std::move(r); }

}  // namespace game
