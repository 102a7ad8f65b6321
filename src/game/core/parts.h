// The parts of a level that plug into the board: pets and their skill panel, enemy waves, blasts,
// the obstacle kinds, props, hint and shuffle, and the win sequence.
//
// `registerCoreParts` (core_parts.h) registers the real parts at start-up; tests may put doubles in
// their place. The board asks for every part it needs when it is built and raises velm::Error
// naming a missing one.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/rules/level_data.h"
#include "game/data/barrier.h"
#include "game/data/pet.h"
#include "host/agent.h"

namespace game::core {

class Attack;
class Board;
class Box;
class Game;
class Wall;

using Callback = std::function<void()>;

// ---- pets (one per colour slot) and the pet skill panel

/// A cleared candy's projectile request.
struct PetAttack {
    int candyType = 0;   // colour
    int candyIndex = 0;  // piece code
    double x = 0, y = 0;
};

/// The pet information record of a slot, as the board builds it from the save record.
struct PetInfo {
    std::optional<int> level;                 // the pet in use's level, nothing for an empty slot
    const data::PetRecord* name = nullptr;    // its row of the pet table
    std::optional<int> skillType, candyType;  // from the row
    int attack = 0;                           // ceil(baseAct + addAct x level), or `defultAttack`
    std::optional<int> energy;                // the skill's threshold at that level
    std::optional<int> useid;                 // the position in use (only when built at the start)
};

class Pet {
public:
    virtual ~Pet() = default;
    /// The projectile of a cleared candy of this colour; it holds one count of the board's
    /// attack counter from creation to arrival.
    virtual void newPetAttack(const PetAttack& attack) = 0;
    /// Fires the collected projectiles at the enemy; `done` once the pet has nothing more to send.
    virtual void startAttack(Callback done) = 0;
    /// Uses the skill when the energy is full; `done` in every case.
    virtual void checkSkill(Callback done) = 0;
    virtual void setReady() = 0;
    virtual void setNormal() = 0;
    virtual void calcEnergy() = 0;
    virtual void cancelEnergy() = 0;
    /// The attack of a hit: the pet's attack, 75 for an empty slot.
    virtual double getAttackNumber() const = 0;
    /// Rings of the skill area of candies of this colour (2 for an empty slot).
    virtual int getSkillPower() const = 0;
    virtual std::optional<int> level() const = 0;
    virtual void round() = 0;
    /// The level is won: an owned pet cheers.
    virtual void winer() = 0;
    /// The power-up prop's factor on the level part of the attack; nothing ends it.
    virtual void setPowerUp(std::optional<double> factor) = 0;
    virtual void remove() = 0;
};

class PetSkillPanel {
public:
    virtual ~PetSkillPanel() = default;
    /// Toggles the panel (it locks the board's input while shown).
    virtual void active() = 0;
    virtual void remove() = 0;
};

// ---- enemy waves

class Enemy {
public:
    virtual ~Enemy() = default;
    virtual bool isIgnore(int candyType) const = 0;
    /// Previews a chain's damage.
    virtual void calcAttack(double atk) = 0;
    virtual void hideLife() = 0;
    /// The round's skill; `done` once it has been used or is not due.
    virtual void checkSkill(Callback done) = 0;
    /// A projectile reached the enemy: its damage (or the shield's deflection), the hit's look,
    /// the projectile's removal, then `callback`.
    virtual void attacked(const std::shared_ptr<Attack>& attack, Callback callback) = 0;
    /// Takes life; a death calls back once the next wave has come on.
    virtual void lifeDec(double atk, Callback callback) = 0;
    /// Suspends (true) or restores the immunity.
    virtual void setItemIgnoreClear(bool ignore) = 0;
    /// The colour the enemy turns away, or nothing.
    virtual std::optional<int> hasIgnoreSkill() const = 0;
    /// A point of the enemy to aim at, drawn anew for every call (board coordinates).
    virtual Point getPosition() = 0;
    virtual bool isLive() const = 0;
};

class EnemyWaves {
public:
    virtual ~EnemyWaves() = default;
    /// Brings on the next wave; `done` (may be empty) once it is shown.
    virtual void nextMap(Callback done) = 0;
    virtual void round() = 0;
    /// The current living enemy, or nothing.
    virtual std::shared_ptr<Enemy> getEnemy() = 0;
    virtual int getEnemyNumber() const = 0;
    virtual void remove() = 0;
};

// ---- blasts

/// One cell's blast marker of a prepared area.
class BlastMarker {
public:
    virtual ~BlastMarker() = default;
    virtual void remove() = 0;
};

/// An entry of a skill area: a cell (with its marker) or a wall inside the area; for a morph
/// area the recoloured candy's cell and the colour it had.
struct AreaEntry {
    std::optional<int> box;
    std::shared_ptr<BlastMarker> blast;
    std::shared_ptr<Wall> wall;
    int candyType = 0;
    std::weak_ptr<Box> occupant;  // morph: the recoloured candy itself
};
/// Rings by number, ring 0 first (empty for a morph area).
using SkillArea = std::vector<std::vector<AreaEntry>>;

class Blasts {
public:
    virtual ~Blasts() = default;
    /// The morph area: recolours the plain movable candies of rings 1 to power.
    virtual SkillArea getChangeList(Board& board, int candyType, int skillID, int skillPower, int w,
                                    int h) = 0;
    /// The bomb or line area: markers, walls and `readySkillBomb` on every occupant inside.
    virtual SkillArea getBombList(Board& board, int skillID, int skillPower, int w, int h) = 0;
    /// Sets the area off ring by ring; `callback` (may be empty) after the last ring started.
    virtual void bombBlast(Board& board, const SkillArea& area, int skillPower, Callback callback) = 0;
    /// The win bonus's form: ring by ring, bonus hits, outside the attack counter.
    virtual void bonusBlast(Board& board, const SkillArea& area, int skillPower, Callback callback) = 0;
    /// Hides every shown marker outline.
    virtual void removeSelect() = 0;
};

// ---- props in play

/// What a delayed prop reports: nothing on success, or "notbox", "nobox" or "outside".
using PropError = std::optional<std::string>;

class Props {
public:
    virtual ~Props() = default;
    /// Prop time-outs at a round start.
    virtual void round() = 0;
    /// `use`: a delayed prop waits for a cell; any other acts at once.
    virtual void use(int id) = 0;
    /// `trigger`: the waiting delayed prop at the touched cell (nothing when no cell was touched);
    /// `done` once it has taken effect or refused.
    virtual void trigger(std::optional<int> cell, std::function<void(PropError)> done) = 0;
    /// The prop's verify: true when it may be used now (or has none).
    virtual bool verify(int id) = 0;
    /// True when an enemy barrier lies on the board (the broom's verify).
    virtual bool canBroom() const = 0;
    /// The small bomb's cross at a cell: locks its candies (the win bonus's pick).
    virtual void readySmallBomb(int cell) = 0;
    /// A random occupant of the cross (no window test), or nothing after 11 empty tries.
    virtual std::shared_ptr<Box> getBombedCandy(int cell) = 0;
    /// Sets the cross off: prop hits with mission counts, blasts on its cells; `callback` once
    /// all are done.
    virtual void bombSmallBomb(int cell, Callback callback) = 0;
    virtual void remove() = 0;
};

// ---- hint and shuffle, win sequence

using Triple = std::array<int, 3>;

class HintShuffle {
public:
    virtual ~HintShuffle() = default;
    /// Factors of the colour percentages (the boost after lost attempts); all 1 without one.
    virtual std::array<double, 5> colourFactors() = 0;
    /// Calls back with a triple that can be chained, possibly after a reshuffle, or nothing when
    /// no move exists.
    virtual void hasConnectivity(std::function<void(std::optional<Triple>)> callback) = 0;
    /// Stores the hint and arms its timer (the board keeps the triple in `tipList`).
    virtual void tipCandy(const Triple& triple) = 0;
    virtual void remove() = 0;
};

class WinSequence {
public:
    virtual ~WinSequence() = default;
    /// The full sequence with steps left; then `callback`.
    virtual void bonusTime(Callback callback) = 0;
    /// The short sequence with no step left; then `callback`.
    virtual void perilTime(Callback callback) = 0;
};

// ---- the registry

/// The arguments of an obstacle maker (`newBarrier`).
struct ObstacleArgs {
    Board* board = nullptr;
    int id = 0;  // cell index (a temporary slot above 110 during a refill)
    const data::BarrierKind* bClass = nullptr;
    std::optional<double> life;
    std::optional<std::string> dis;
    std::shared_ptr<host::Agent> rtAgent;
};
using ObstacleMaker = std::function<std::shared_ptr<Box>(const ObstacleArgs& args)>;

struct CoreParts {
    std::function<std::shared_ptr<Pet>(Board& board, int slot, const data::PetRecord* petcfg,
                                       std::optional<int> level, std::shared_ptr<host::Agent> rtAgent)>
        newPet;
    std::function<std::shared_ptr<PetSkillPanel>(Board& board, const std::vector<PetInfo>& infos,
                                                 std::shared_ptr<host::Agent> rtAgent)>
        newPetSkill;
    std::function<std::shared_ptr<EnemyWaves>(Board& board, const velm::Value& map,
                                              const std::vector<EnemyWave>& enemys,
                                              std::shared_ptr<host::Agent> rtAgent)>
        newMap;
    std::function<std::shared_ptr<Blasts>(Board& board)> newBlasts;
    std::function<std::shared_ptr<HintShuffle>(Board& board)> newHint;
    std::function<std::shared_ptr<WinSequence>(Board& board)> newWin;
    std::function<std::shared_ptr<Props>(Game& game)> newItem;
    /// Obstacle kinds by the barrier table's class name. The core registers "Barrier" (the plain
    /// breakable block); the obstacles' code registers the others.
    std::map<std::string, ObstacleMaker, std::less<>> obstacles;
};

/// The program's parts.
CoreParts& coreParts();

}  // namespace game::core
