// Test doubles of the level's parts and of the screens the core calls.
#include "doubles.h"

#include <algorithm>

#include "game/core/barrier.h"
#include "game/core/board.h"
#include "game/core/candy.h"
#include "game/data/define.h"

namespace testsupport {

int CoreLog::count(const std::string& call) const {
    return int(std::count(calls.begin(), calls.end(), call));
}

// Relies on calls and times having the same length and order, which note() keeps by adding to
// both.
std::vector<double> CoreLog::timesOf(const std::string& call) const {
    std::vector<double> out;
    for (std::size_t i = 0; i < calls.size(); ++i)
        if (calls[i] == call) out.push_back(times[i]);
    return out;
}

// Assigning a fresh log also drops the stored screen arguments and the count of hint searches.
void CoreLog::clear() { *this = CoreLog{}; }

// One log for the whole process, made at first use. Entries of an earlier test stay in it until
// clear() is called.
CoreLog& coreLog() {
    static CoreLog log;
    return log;
}

// Shared like the log, but read at different moments: DoubleHint copies noMoveAnswers when it is
// built, while DoubleWin reads winTime when a sequence starts. A change to noMoveAnswers does not
// reach an existing hint.
DoubleSettings& doubleSettings() {
    static DoubleSettings s;
    return s;
}

namespace {

void note(std::string call) {
    coreLog().calls.push_back(std::move(call));
    // Calls can be noted with no scheduler current, when there is no root agent's time to read;
    // these get time 0.
    coreLog().times.push_back(host::Scheduler::current() ? host::rootAgent()->time() : 0);
}

/// An enemy with life that the pets' double hits.
class DoubleEnemy final : public Enemy, public std::enable_shared_from_this<DoubleEnemy> {
public:
    // Life is copied out of the wave, so hits lower the copy and wave_ keeps the starting value.
    DoubleEnemy(Board& board, const EnemyWave& wave) : board_(board), wave_(wave), life(wave.life) {}
    bool isIgnore(int candyType) const override {
        // Skill ids from 10007 map to candy types from 1: 10007 ignores type 1 and 10011 type 5. A
        // lower id ignores none.
        return wave_.skill.id >= 10007 && wave_.skill.id - 10006 == candyType;
    }
    void calcAttack(double atk) override { preview = atk; }
    void hideLife() override { preview = 0; }
    void checkSkill(Callback done) override {
        note("enemy.checkSkill");
        done();
    }
    // Neither this nor lifeDec changes life; they only let the caller go on. Damage arrives
    // through DoubleWaves::hit.
    void attacked(const std::shared_ptr<Attack>&, Callback callback) override { callback(); }
    void lifeDec(double, Callback callback) override {
        if (callback) callback();
    }
    void setItemIgnoreClear(bool) override {}
    std::optional<int> hasIgnoreSkill() const override { return std::nullopt; }
    Point getPosition() override { return {495, -202}; }
    bool isLive() const override { return life > 0; }
    Board& board_;
    EnemyWave wave_;
    double life;
    double preview = 0;
};

// All enemies are built up front and index_ counts from 1. It starts at 0, so there is no current
// enemy until the first nextMap, and none again once the last wave is passed.
class DoubleWaves final : public EnemyWaves {
public:
    DoubleWaves(Board& board, const std::vector<EnemyWave>& enemys) : board_(board) {
        for (const auto& w : enemys) waves_.push_back(std::make_shared<DoubleEnemy>(board, w));
    }
    void nextMap(Callback done) override {
        ++index_;
        if (done) done();
    }
    void round() override {}
    std::shared_ptr<Enemy> getEnemy() override {
        if (index_ < 1 || index_ > int(waves_.size())) return nullptr;
        return waves_[index_ - 1];
    }
    // Counts the current enemy too: with three waves, index 1 gives 3, index 3 gives 1 and index 4
    // gives 0.
    int getEnemyNumber() const override { return std::max(0, int(waves_.size()) - index_ + 1); }
    void remove() override {}
    /// A hit of the current enemy; a death brings on the next wave at once.
    void hit(double damage) {
        auto enemy = std::static_pointer_cast<DoubleEnemy>(getEnemy());
        // A projectile may land after the last enemy has died; its hit is then dropped.
        if (!enemy) return;
        // Damage beyond the remaining life is lost: a hit of 75 on a life of 50 takes nothing from
        // the next enemy.
        enemy->life -= damage;
        if (enemy->life <= 0) {
            // The kill is reported while index_ still points at the dead enemy; only then does the
            // next wave become current.
            board_.gameCore->killEnemy();
            nextMap({});
        }
    }
    Board& board_;
    std::vector<std::shared_ptr<DoubleEnemy>> waves_;
    int index_ = 0;
};

// Declared early because EmptySlot's timer needs it, while the map it reads is defined further
// down.
DoubleWaves* wavesOf(Board& board);

/// An empty pet slot: a cleared candy's projectile flies straight to the enemy (holding one count
/// of the attack counter for 0.5 s) when one is current; no energy, no skill.
class EmptySlot final : public Pet {
public:
    EmptySlot(Board& board, std::shared_ptr<host::Agent> agent) : board_(board), agent_(agent) {}
    void newPetAttack(const PetAttack&) override {
        // Leaves before the counter is raised, as no timer would be started to lower it again.
        if (!board_.getEnemy()) return;
        board_.boxAttackInc();
        Board* b = &board_;
        // The combo is taken at launch, so a change during the flight does not alter the damage.
        // At combo 1.5 the hit is 75 * 1.5 = 112.5.
        double combo = board_.getComb();
        agent_->setTimeout(
            [b, combo] {
                // The waves are looked up on landing, not at launch. If they are gone the hit is
                // skipped, but the counter is still lowered, so each raise has its match. Lowering
                // it last keeps the attack counted while a kill brings on the next wave.
                if (auto* waves = wavesOf(*b)) waves->hit(75 * combo);
                b->boxAttackDec();
            },
            0.5);
    }
    void startAttack(Callback done) override {
        note("pet.startAttack");
        done();
    }
    void checkSkill(Callback done) override { done(); }
    void setReady() override {}
    void setNormal() override {}
    // Only the balance of calcEnergy and cancelEnergy calls is kept; no energy builds up from it.
    void calcEnergy() override { ++pending; }
    void cancelEnergy() override { --pending; }
    double getAttackNumber() const override { return 75; }
    int getSkillPower() const override { return 2; }
    std::optional<int> level() const override { return std::nullopt; }
    void round() override {}
    void winer() override {}
    void setPowerUp(std::optional<double>) override {}
    void remove() override {}
    int pending = 0;

private:
    Board& board_;
    std::shared_ptr<host::Agent> agent_;
};

class DoublePanel final : public PetSkillPanel {
public:
    void active() override { note("panel.active"); }
    void remove() override {}
};

// Areas come back empty and callbacks run at once, so a sequence that waits for a blast goes on
// without clearing a cell.
class NoBlasts final : public Blasts {
public:
    SkillArea getChangeList(Board&, int, int, int, int, int) override { return {}; }
    SkillArea getBombList(Board&, int, int, int, int) override { return {}; }
    void bombBlast(Board&, const SkillArea&, int, Callback callback) override {
        if (callback) callback();
    }
    void bonusBlast(Board&, const SkillArea&, int, Callback callback) override {
        if (callback) callback();
    }
    void removeSelect() override {}
};

class DoubleHint final : public HintShuffle {
public:
    // Takes its own copy of the setting, so every new hint starts with the full number of forced
    // answers.
    explicit DoubleHint(Board& board) : board_(board), noMove_(doubleSettings().noMoveAnswers) {}
    std::array<double, 5> colourFactors() override { return {1, 1, 1, 1, 1}; }
    // Each search is counted, forced answers included. With noMoveAnswers at 2, the first two
    // searches report no move whatever the board holds, and the third looks at the cells. The
    // callback runs before this returns.
    void hasConnectivity(std::function<void(std::optional<Triple>)> callback) override {
        ++coreLog().hintSearches;
        if (noMove_ > 0) {
            --noMove_;
            callback(std::nullopt);
            return;
        }
        callback(findTriple(board_));
    }
    void tipCandy(const Triple&) override { note("hint.tipCandy"); }
    void remove() override {}

private:
    Board& board_;
    int noMove_;
};

class DoubleWin final : public WinSequence {
public:
    explicit DoubleWin(Board& board) : board_(board) {}
    void bonusTime(Callback callback) override { run("win.bonusTime", std::move(callback)); }
    void perilTime(Callback callback) override { run("win.perilTime", std::move(callback)); }

private:
    // Both sequences share this path: the win is reported to the board at once, and the callback
    // follows after winTime on the board's own agent, so it depends on that agent's timers
    // running.
    void run(const char* what, Callback callback) {
        note(what);
        board_.gameWin();
        board_.rtAgent->setTimeout(std::move(callback), doubleSettings().winTime);
    }
    Board& board_;
};

class DoubleProps final : public Props {
public:
    void round() override { note("item.round"); }
    void use(int id) override { note("item.use " + std::to_string(id)); }
    // Every trigger is answered with the error "notbox", so this double never carries out a
    // delayed prop. The log shows whether a cell was given: "item.trigger 60" or plain
    // "item.trigger".
    void trigger(std::optional<int> cell, std::function<void(PropError)> done) override {
        note(cell ? "item.trigger " + std::to_string(*cell) : "item.trigger");
        done(std::string("notbox"));
    }
    bool verify(int) override { return true; }
    bool canBroom() const override { return false; }
    void readySmallBomb(int) override {}
    std::shared_ptr<Box> getBombedCandy(int) override { return nullptr; }
    void bombSmallBomb(int, Callback callback) override { callback(); }
    void remove() override {}
};

/// Gems and keys fall like candies while uncovered; the plain block's rules do the rest.
class FallingObstacle final : public Barrier {
public:
    using Barrier::Barrier;
    // A cover in barrier holds the piece in place; once it is gone the piece can fall.
    bool canMove() const override { return !barrier; }
};

// Finds a board's waves by its address. The weak pointers keep no waves alive after their owner
// lets go, and a later board at the same address replaces the entry.
std::map<Board*, std::weak_ptr<DoubleWaves>>& wavesByBoard() {
    static std::map<Board*, std::weak_ptr<DoubleWaves>> m;
    return m;
}

// Null both for a board that was never entered and for one whose waves are gone, so callers must
// test it. The plain pointer does not keep the waves alive; use it at once and do not store it.
DoubleWaves* wavesOf(Board& board) {
    auto it = wavesByBoard().find(&board);
    if (it == wavesByBoard().end()) return nullptr;
    return it->second.lock().get();
}

// The slot is one of the log's own fields, so a test can read the arguments and call what they
// hold. Opening the same screen again overwrites them.
void openScreen(const char* name, std::optional<ResultScreenArgs>& slot, ResultScreenArgs args) {
    note(std::string("screen.") + name);
    slot = std::move(args);
}

}  // namespace

// Puts the doubles in place of the core's factories. The parts and screens are taken by reference
// because the assignments have to reach the shared objects; a copy would leave the core unchanged.
void installDoubles() {
    registerBarrier();
    auto& parts = coreParts();
    parts.newPet = [](Board& board, int, const game::data::PetRecord*, std::optional<int>,
                      std::shared_ptr<host::Agent> agent) -> std::shared_ptr<Pet> {
        return std::make_shared<EmptySlot>(board, std::move(agent));
    };
    parts.newPetSkill = [](Board&, const std::vector<PetInfo>&, std::shared_ptr<host::Agent>) {
        return std::make_shared<DoublePanel>();
    };
    parts.newMap = [](Board& board, const velm::Value&, const std::vector<EnemyWave>& enemys,
                      std::shared_ptr<host::Agent>) -> std::shared_ptr<EnemyWaves> {
        auto waves = std::make_shared<DoubleWaves>(board, enemys);
        // Entered here because this is where the concrete type is still known; the core only gets
        // an EnemyWaves, which has no hit for the pet slots to call.
        wavesByBoard()[&board] = waves;
        return waves;
    };
    parts.newBlasts = [](Board&) { return std::make_shared<NoBlasts>(); };
    parts.newHint = [](Board& board) { return std::make_shared<DoubleHint>(board); };
    parts.newWin = [](Board& board) { return std::make_shared<DoubleWin>(board); };
    parts.newItem = [](Game&) { return std::make_shared<DoubleProps>(); };
    // Gem and Key share one class, so the factory does not need to capture the name.
    for (const char* cls : {"Gem", "Key"})
        parts.obstacles[cls] = [](const ObstacleArgs& args) -> std::shared_ptr<Box> {
            return std::make_shared<FallingObstacle>(args);
        };
    auto& screens = resultScreens();
    screens.Win = [](const std::shared_ptr<host::Agent>&, ResultScreenArgs a) {
        openScreen("Win", coreLog().win, std::move(a));
    };
    screens.Step = [](const std::shared_ptr<host::Agent>&, ResultScreenArgs a) {
        openScreen("Step", coreLog().step, std::move(a));
    };
    screens.Lose = [](const std::shared_ptr<host::Agent>&, ResultScreenArgs a) {
        openScreen("Lose", coreLog().lose, std::move(a));
    };
    // This screen has no slot in the log; its score is kept only in the text of the call.
    screens.RankEndless = [](const std::shared_ptr<host::Agent>&, int score) {
        note("screen.RankEndless " + std::to_string(score));
    };
}

// Looks for a centre with two joined mates of its colour, which makes a chain of three: mate,
// centre, mate. The mates need not touch each other. The lowest such centre wins, so the same
// board gives the same triple.
std::optional<Triple> findTriple(Board& board) {
    for (int centre = 1; centre <= kCells; ++centre) {
        auto c = board.getBox(centre);
        if (!c || !c->getCandyType() || !c->canBeConnect()) continue;
        std::vector<int> mates;
        for (int d : {1, 10, 11, 12, -1, -10, -11, -12}) {
            // The number alone does not prove that the cells touch: 11 + 1 is 12, at the other end
            // of the next row. checkConnectivity has to agree as well.
            int n = centre + d;
            auto o = board.getBox(n);
            if (o && o->getCandyType() == c->getCandyType() && o->canBeConnect() &&
                board.checkConnectivity(centre, n))
                mates.push_back(n);
        }
        // Two or more mates guarantee that the first and the last differ. If 51, 61 and 49 match
        // centre 50, the triple is 51, 50, 49.
        if (mates.size() >= 2) return Triple{mates.front(), centre, mates.back()};
    }
    return std::nullopt;
}

// ---- the in-level screen's stand-in

void RecordingUi::updateView(std::optional<std::string_view> name) {
    note(name ? "ui.updateView " + std::string(*name) : "ui.updateView");
}

void RecordingUi::Point() {
    note("ui.Point");
    auto g = game.lock();
    if (!g) return;
    // Later thresholds overwrite earlier ones, so they must be in rising order: with 100, 200 and
    // 300, a score of 250 ends at 2 stars. Below the first threshold the star count is left as it
    // was.
    for (int i = 0; i < 3; ++i)
        if (g->record().gamePoint >= thresholds_[i]) g->record().star = i + 1;
}

void RecordingUi::comb(double factor) {
    std::string f = std::to_string(factor);
    // Makes the log text short: to_string gives 1.5 as "1.500000", cut to "1.5", and 2 as
    // "2.000000", cut to "2." and then, without its point, "2". The point stops the cut, so the
    // zero of 10 survives.
    f.erase(f.find_last_not_of('0') + 1);
    if (f.back() == '.') f.pop_back();
    note("ui.comb " + f);
}

void RecordingUi::verifyItem() { note("ui.verifyItem"); }
void RecordingUi::itemSelect(int slot) { note("ui.itemSelect " + std::to_string(slot)); }
void RecordingUi::clearItemSelect(std::optional<int> used) {
    note(used ? "ui.clearItemSelect " + std::to_string(*used) : "ui.clearItemSelect");
}

// Locks are counted, so a test can see whether each lock was matched by an unlock. The game is
// paused on every call, not just the first, and only if it still exists.
void RecordingUi::lockCCB() {
    note("ui.lockCCB");
    ++locks;
    if (auto g = game.lock()) g->pause();
}

// Resumes the game on each call, even if locks is still above 0.
void RecordingUi::unlockCCB() {
    note("ui.unlockCCB");
    --locks;
    if (auto g = game.lock()) g->resume();
}

// A plain flag, unlike locks: one unlock ends any number of item locks, and the game is not
// paused.
void RecordingUi::itemlockCCB() {
    note("ui.itemlockCCB");
    itemsLocked = true;
}

void RecordingUi::itemunlockCCB() {
    note("ui.itemunlockCCB");
    itemsLocked = false;
}

}  // namespace testsupport
