// The save record `record`: the player's settings and progress, kept in two files of the data area.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/data/pet.h"
#include "velm/runtime/value.h"

namespace game {

inline constexpr std::string_view kConfigUri = "@data://config.dat";
inline constexpr std::string_view kUserUri = "@data://user.dat";

inline constexpr int kMaxLevel = 60;   // level numbers 1..60
inline constexpr int kPropCount = 10;  // prop ids 1..10
inline constexpr int kPetColumns = 5;
inline constexpr int kPetPositions = 3;
inline constexpr int kPetMaxLevel = 20;
inline constexpr std::size_t kMaxEndlessScores = 100;
/// The most any counter of the progress record holds: currencies, materials, keys, stars, energy
/// and its maximum, prop counts, pet experience, key costs, failures and endless scores. A player
/// earns some hundreds of gold or a few props a level, so no play comes near 100 million; the
/// bound still leaves twenty times its size below the int range for the sums and products the
/// screens and the shop make of a counter. Reading brings a larger value down to it, as it brings
/// a negative count up to 0, and the operations that add keep to it.
inline constexpr double kMaxCount = 100'000'000;
/// The energy clock's anchor `lifetime` (seconds since the epoch) stays within this of 0: some
/// three thousand years either side, room for a full clock of kMaxCount points (6e10 s before
/// now), while the clock's sums stay exact and its countdown a few minutes.
inline constexpr double kMaxAnchor = 1e11;

/// Fields a file holds that this version does not know; written back unchanged.
using Extra = std::vector<std::pair<velm::Value, velm::Value>>;

/// Settings file (persistent state).
struct Settings {
    double musicOn = 1;
    double soundOn = 1;
    double signday = 1;
    Extra extra;
};

/// An owned pet (persistent state).
struct PetEntry {
    double level = 1;                // 1..20
    std::optional<double> grade;     // 1..3; absent counts 1
    std::optional<double> gradeExp;  // absent counts 0
    std::optional<double> id;        // the pet table's id; absent in the older form
    std::optional<double> happy;     // 0..5; absent counts 5
    Extra extra;
};

/// own[column - 1][position - 1]; an absent entry is a pet not owned.
using PetGrid = std::array<std::array<std::optional<PetEntry>, kPetPositions>, kPetColumns>;
/// use[column - 1] = position of the pet in use for that colour.
using PetUse = std::array<std::optional<int>, kPetColumns>;

struct Pets {
    PetGrid own;
    PetUse use;
    velm::Value level = velm::Value::table();  // kept as stored; nothing reads it
    Extra extra;
    Extra ownExtra;                              // `own` entries other than the columns 1..5
    std::array<Extra, kPetColumns> columnExtra;  // a column's entries other than positions 1..3
    Extra useExtra;                              // `use` entries other than the columns 1..5
};

/// Currencies, materials and the energy clock (persistent state).
struct Info {
    double gold = 1000;
    double gem = 10;
    double key = 0;
    double stuff1 = 10;
    double stuff2 = 10;
    double star = 0;
    double life = 20;
    double lifetime = 0;
    double level = 1;
    double exp = 0;
    double energy = 10;
    double bone = 0;
    std::optional<std::map<int, double>> keyCost;  // highest opened level -> extra key cost
    Extra keyCostExtra;                            // `keyCost` entries other than levels 1..60
    Extra extra;
};

/// The numeric `info` fields reachable by name (the award and cost kinds that data names).
double* infoField(Info& info, std::string_view name);

/// One opened level (persistent state).
struct LevelEntry {
    double star = 0;               // 0..3
    std::optional<double> unlock;  // 1 while newly opened
    std::optional<double> loseNum;
    Extra extra;
};

/// Levels 1..60 at index level - 1; the opened levels are those before the first gap.
using Levels = std::array<std::optional<LevelEntry>, kMaxLevel>;
/// Prop counts at index id - 1.
using Items = std::array<std::optional<double>, kPropCount>;

/// Progress file (persistent state).
struct Progress {
    std::vector<std::string> guide;  // completed tutorial ids, in order of completion
    Pets pet;
    Items item;
    Info info;
    Levels level;
    std::optional<std::vector<double>> rankEndlessScoreList;
    Extra extra;
    Extra guideExtra;  // `guide` entries whose key is not a text
    Extra itemExtra;   // `item` entries other than the props 1..10
    Extra levelExtra;  // `level` entries other than the levels 1..60
};

Settings defaultSettings();
Progress defaultProgress(double now);

/// The record's text form: one serializer document per file. Decoding checks every type and
/// range. A document that is no record (or lacks a field the record cannot do without) gives
/// nothing, with `error` naming what is wrong. A value out of range is brought to its nearest
/// sound value (a pet level 21 becomes 20, a negative count 0) and one that has none is left out;
/// each such repair is listed in `repairs`. Entries the record does not know are kept as they are.
std::string encodeSettings(const Settings& s);
std::string encodeProgress(const Progress& p);
struct DecodeReport {
    std::string error;
    std::vector<std::string> repairs;  // what was repaired, e.g. "info.gold -5 -> 0"
};
std::optional<Settings> decodeSettings(std::string_view text, DecodeReport* report = nullptr);
std::optional<Progress> decodeProgress(std::string_view text, DecodeReport* report = nullptr);

/// Where a damaged or repaired save is kept: "<uri>.bad", else "<uri>.bad.1", "<uri>.bad.2", ...:
/// the first of these names that is free, so that no earlier copy is ever replaced; nothing once
/// kMaxBadCopies are taken.
inline constexpr int kMaxBadCopies = 100;
std::optional<std::string> freeBadCopyUri(std::string_view uri);

/// A pet award of the lucky draw.
struct PetAward {
    std::string name = "pet";
    std::string func = "addPet";
    int id = 0;
    const data::PetRecord* pet = nullptr;
    bool tip = true;
    std::string distitle;
};

using PetPlace = data::PetPlace;

/// The save record. Getters marked live return the record's own parts: a change made through
/// them reaches the file with the next saving operation of that file.
class Record {
public:
    struct Hooks {
        std::function<double()> now;                      // seconds since the epoch
        std::function<void(std::string_view)> playSound;  // sound name
        std::function<bool()> allLevel;                   // the debug switch `allLevel`
    };

    /// Loads both files (progress first), mending what cannot be read.
    static Record load(Hooks hooks);
    Record(Record&&) = default;
    Record& operator=(Record&&) = default;
    Record(const Record&) = delete;  // one live record: copies would save over each other
    Record& operator=(const Record&) = delete;

    // Settings (saved to the settings file).
    void setMusicOn(double v);
    void setSoundOn(double v);
    bool isMusicOn() const { return settings_.musicOn > 0; }
    bool isSoundOn() const { return settings_.soundOn > 0; }
    void setsign(double day);
    double getsign() const { return settings_.signday; }

    // Pets.
    void setPetLevel(int column, int position, double level);
    std::array<std::array<std::optional<double>, kPetPositions>, kPetColumns> getPets() const;
    PetGrid& getOwnPets() { return progress_.pet.own; }  // live
    PetEntry* getPet(int column, int position);          // live
    PetUse& getUsePets() { return progress_.pet.use; }   // live
    void usePet(int column, int position);
    bool addPet(double id);
    bool buyPet(int column, int position);
    int getPetCount() const;
    std::vector<std::string> getRandomPetList() const;
    std::optional<PetAward> getRandomPetRaffle() const;
    std::optional<PetPlace> geMinLevelPet() const;
    void setPetGrade(int column, int position, double grade);
    double getPetGrade(int column, int position) const;
    void setPetGradeExp(int column, int position, double value);
    double getPetGradeExp(int column, int position) const;
    bool setHappyWithArray(int column, int position);
    bool setHappyWithIndex(double id);
    bool resetHappyWithArray(int column, int position);
    bool resetHappyWithIndex(double id);
    std::optional<double> getHappyWithArray(int column, int position) const;
    std::optional<double> getHappyWithIndex(double id) const;
    bool isUnhappyWithArray(int column, int position) const;
    bool isUnhappyWithIndex(double id) const;

    // Currencies, materials, energy and props (saved to the progress file).
    void addgold(double n);
    void addgem(double n);
    void addkey(double n);
    double getgold() const { return progress_.info.gold; }
    double getgem() const { return progress_.info.gem; }
    double getkey() const { return progress_.info.key; }
    void addstuff1(double n);
    void addstuff2(double n);
    double getstuff1() const { return progress_.info.stuff1; }
    double getstuff2() const { return progress_.info.stuff2; }
    void addstar(double n);
    void setPossessStar(double n);
    double getPossessStar() const { return progress_.info.star; }
    double getstar() const;
    double getlife() const { return progress_.info.life; }
    void addlife(double n = 1);
    void setlife(double n);
    void addenergy(double n);
    void setEnergyFull();
    void setTime(double t);
    double getTime() const { return progress_.info.lifetime; }
    std::optional<double> getitem(int id) const;
    bool additem(int id, double n);
    Items& getitems() { return progress_.item; }  // live
    double getExtendKeyCost();
    void setExtendKeyCost();
    void setInfo(Info info);
    Info& getUserInfos() { return progress_.info; }  // live
    std::optional<double> getUserInfo(std::string_view name);

    // Tutorials and levels.
    bool isGuideCompleted(std::string_view id) const;
    bool isGuideCompleted(int id) const { return isGuideCompleted(std::to_string(id)); }
    void setGuideCompleted(std::string_view id);
    void setGuideCompleted(int id) { setGuideCompleted(std::to_string(id)); }
    double setStar(int level, double stars);
    bool setLevel(int level, LevelEntry entry);
    Levels& getLevels() { return progress_.level; }  // live
    int getMaxLevel() const;
    /// Live entry, or nothing; with `allLevel` a detached entry {star = 1} for every level.
    LevelEntry* getLevelInfo(int level);
    /// Live stored list, or a new empty list (not stored) when there is none.
    std::vector<double>& getEndlessScoreList();
    void setEndlessScoreList(std::vector<double> list);

    /// Saves; false (after the failure message) when the file could not be written. Within a
    /// `SaveBatch` the save is held back (and true) until the batch ends.
    bool saveSettings();
    bool saveProgress();

    const Settings& settings() const { return settings_; }
    const Progress& progress() const { return progress_; }
    double now() const { return hooks_.now(); }

private:
    friend class SaveBatch;
    explicit Record(Hooks hooks);
    PetEntry* ownedPet(int column, int position);
    const PetEntry* ownedPet(int column, int position) const;
    bool storeNewPet(int column, int position, double id);
    double& keyCostEntry();

    Hooks hooks_;
    Settings settings_;
    Progress progress_;
    LevelEntry detachedLevel_;
    std::vector<double> emptyScores_;
    int batches_ = 0;  // open SaveBatch scopes
    bool settingsHeld_ = false, progressHeld_ = false;
};

/// Holds back the saves of a record until the outermost batch on it ends, then writes each file
/// that a save was asked for once. The operations of one action (a price and what it buys, the
/// materials and the level they pay for) so reach the file together: a program killed between
/// them cannot keep the one without the other.
class SaveBatch {
public:
    explicit SaveBatch(Record& record);
    ~SaveBatch();
    SaveBatch(const SaveBatch&) = delete;
    SaveBatch& operator=(const SaveBatch&) = delete;

private:
    Record& record_;
};

/// The current game context's record, loaded on first use with the host's clock.
Record& record();
/// Installs the current game context's record (start-up and tests).
void setRecord(std::unique_ptr<Record> r);

}  // namespace game
