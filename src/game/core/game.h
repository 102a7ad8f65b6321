// `Game`: the controller of one level — the game record, the board, the props in play, and the
// round sequence from the drop-in through rounds, chains and refills to the result screens.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "game/core/board.h"
#include "game/core/game_args.h"
#include "game/core/game_core.h"
#include "game/core/parts.h"
#include "game/core/rules/game_record.h"
#include "host/agent.h"
#include "host/scene.h"

namespace game::core {

/// Where the round sequence stands (view of the round state; the harness's invariants read it).
enum class Phase {
    constructed,  // board built and locked, nothing moves
    starting,     // the drop-in and first refill
    roundStart,   // the enemy's and the occupants' skills
    refreshing,   // refill, reshuffle, hint search
    waiting,      // the board is open for a chain
    clearing,     // a released chain clears
    petAttack,    // the pets fire
    petSkill,     // second refill and pet skills
    winSequence,  // the bonus before the win screen
    won,          // the win screen is open
    outOfSteps,   // the out-of-steps screen follows
    lost,         // no chain was possible: the lost screen is open
    ranked,       // the endless variant ended: its ranking screen is open
};
std::string_view phaseName(Phase phase);

class Game : public GameCore, public std::enable_shared_from_this<Game> {
public:
    /// `new`: the record, the board (input locked once), then the props. Raises velm::Error
    /// when a part of the core is not registered.
    static std::shared_ptr<Game> create(GameArgs args);
    ~Game() override;
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    void start();
    void round();
    void checkBoardSkill();
    void enemyUseSkill();
    void enemyUseSkilled();
    void boxUseSkill();
    void boxUseSkillOver();
    void refreshBox();
    void checkConnectivety();
    void startOperate(std::optional<Triple> triple);
    void petUseSkill();
    void checkMission(Callback next);
    virtual void bonusTime();
    virtual void gameWin();
    virtual void gameLose();
    virtual void gameOver();
    /// A prop took effect that refills and starts a round of its own (broom, shovel, small
    /// bomb): the prop slots refuse props until the board opens again.
    void propTookEffect();
    bool propsRefused() const { return propsRefused_; }

    // GameCore
    int level() const override { return level_; }
    GameRecord& record() override { return *record_; }
    void startBoxAttack() override;
    void boxAttacked() override;
    void petAttacked() override;
    void bombCandy(int colour) override;
    void addAward(std::string_view name, int num) override;
    void killEnemy() override;
    void setPoint(int points) override;
    void setComb(double factor) override;
    void updateView() override;
    void clearItemSelect(std::optional<int> used) override;

    // What the in-level screen forwards (refused once no chain was possible).
    void useItem(int id);
    void itemSelect(int slot, int id);
    void pause();
    void resume();
    void giveup();
    void restart();
    void remove();

    const std::shared_ptr<GameRecord>& recordPtr() const { return record_; }
    const std::shared_ptr<const GameArgs>& args() const { return args_; }
    const std::shared_ptr<const GameData>& gameData() const { return args_->gameData; }
    const Mission& mission() const { return args_->gameData->mission; }
    Board& board() const { return *board_; }
    const std::shared_ptr<Board>& boardPtr() const { return board_; }
    Props* item() const { return item_.get(); }
    const std::shared_ptr<host::Agent>& rtAgent() const { return rtAgent_; }
    const std::shared_ptr<host::Node>& stage() const { return stage_; }
    int enemyAndBoxSkillNum() const { return enemyAndBoxSkillNum_; }
    Phase phase() const { return phase_; }
    /// Sequence faults seen (a round begun while one ran, a phase joined twice ...); 0 in a
    /// sound game.
    int faults() const { return faults_; }

protected:
    explicit Game(GameArgs args);
    /// The board (input locked once), then the props.
    void build(std::optional<PetSet> petInfos);
    void enter(Phase phase, std::initializer_list<Phase> from);
    std::shared_ptr<UiEvs> ui() const { return args_->uiEvs.lock(); }
    bool refused(std::string_view op) const;

private:
    void tutorialChecks();

    std::shared_ptr<const GameArgs> args_;
    int level_ = 0;
    std::shared_ptr<host::Agent> rtAgent_;
    std::shared_ptr<host::Node> stage_;
    std::shared_ptr<host::Stage2D> ownStage_;
    std::shared_ptr<GameRecord> record_;
    std::shared_ptr<Board> board_;
    std::shared_ptr<Props> item_;
    int enemyAndBoxSkillNum_ = 0;
    Phase phase_ = Phase::constructed;
    int faults_ = 0;
    bool removed_ = false;
    bool propsRefused_ = false;
};

}  // namespace game::core
