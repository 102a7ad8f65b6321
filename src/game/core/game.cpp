// `Game`: the round sequence of one level.
#include "game/core/game.h"

#include <algorithm>

#include "game/core/board.h"
#include "game/core/flow.h"
#include "game/core/result_screens.h"
#include "game/data/define.h"
#include "game/services/guide/guidemanager.h"
#include "host/console.h"
#include "velm/runtime/display_ex.h"

namespace game::core {

// Runs one level as a chain of phases, where a step starts work on the board and hands it a
// callback that begins the next step. After the drop-in, a round goes through enemy and occupant
// skills, refill, connectivity search, player input, clearing, pet attack, second refill and pet
// skills; checkMission() then picks a win, a loss or another round. Deferred callbacks hold weak
// pointers, so they do nothing once their target is gone. The record, the phase and the board's
// input lock are the shared state.
std::string_view phaseName(Phase phase) {
    switch (phase) {
        case Phase::constructed:
            return "constructed";
        case Phase::starting:
            return "starting";
        case Phase::roundStart:
            return "roundStart";
        case Phase::refreshing:
            return "refreshing";
        case Phase::waiting:
            return "waiting";
        case Phase::clearing:
            return "clearing";
        case Phase::petAttack:
            return "petAttack";
        case Phase::petSkill:
            return "petSkill";
        case Phase::winSequence:
            return "winSequence";
        case Phase::won:
            return "won";
        case Phase::outOfSteps:
            return "outOfSteps";
        case Phase::lost:
            return "lost";
        case Phase::ranked:
            return "ranked";
    }
    return "?";
}

// Builds in two steps because weak_from_this() yields nothing inside the constructor; the board
// and props are made only once a shared_ptr owns the game.
std::shared_ptr<Game> Game::create(GameArgs args) {
    std::shared_ptr<Game> game(new Game(std::move(args)));
    game->build(std::nullopt);
    return game;
}

void Game::build(std::optional<PetSet> petInfos) {
    BoardArgs b;
    b.gameData = args_->gameData;
    b.gameCore = this;
    b.rtAgent = rtAgent_;
    b.stage = stage_;
    b.petInfos = std::move(petInfos);
    board_ = Board::create(std::move(b));
    // Input stays locked from here until startOperate() receives a playable triple.
    board_->lockOperate();
    if (auto& newItem = coreParts().newItem) item_ = newItem(*this);
    // The board gets a plain pointer while item_ keeps ownership; it is null when no props factory
    // is registered.
    board_->props = item_.get();
}

Game::Game(GameArgs args) : args_(std::make_shared<const GameArgs>(std::move(args))), level_(args_->level) {
    if (!args_->gameData) throw velm::Error("Game: no level data");
    // Data made without the reader gets the same checks before anything is built from it.
    validate(*args_->gameData, "level " + std::to_string(args_->level));
    rtAgent_ = args_->rtAgent->createChild();
    if (args_->stage) {
        stage_ = args_->stage;
    } else {
        ownStage_ = velm::display::newStage2D();
        stage_ = ownStage_->root();
    }
    record_ = std::make_shared<GameRecord>();
    // A level with 20 steps starts at 23 when the extra-steps prop was bought, otherwise at 20.
    record_->step = args_->gameData->step + (args_->item && args_->item->step ? 3 : 0);
}

Game::~Game() {
    if (!removed_) rtAgent_->remove();
}

// Reports a transition that is not listed in `from` but still carries it out, so this is a
// diagnostic and not a guard. Calling round() while waiting, for example, raises faults_ by one,
// prints "Game: roundStart from waiting" and moves to roundStart.
void Game::enter(Phase phase, std::initializer_list<Phase> from) {
    if (std::find(from.begin(), from.end(), phase_) == from.end()) {
        ++faults_;
        host::print("Game: " + std::string(phaseName(phase)) + " from " + std::string(phaseName(phase_)));
    }
    phase_ = phase;
}

// The won and outOfSteps phases are not refused, so calls such as resume() still go through there.
bool Game::refused(std::string_view op) const {
    if (phase_ != Phase::lost && phase_ != Phase::ranked && !removed_) return false;
    host::print("Game: " + std::string(op) + " refused, the level is over");
    return true;
}

// ---- the sequence

void Game::start() {
    enter(Phase::starting, {Phase::constructed});
    std::weak_ptr<Game> weak = weak_from_this();
    board_->lancherRefresh(once(
        [weak] {
            auto self = weak.lock();
            if (!self) return;
            self->round();
            self->rtAgent_->setTimeout(
                [weak] {
                    if (auto game = weak.lock()) game->tutorialChecks();
                },
                0);
        },
        "drop-in"));
}

void Game::tutorialChecks() {
    static constexpr std::pair<int, int> guides[] = {{1, 3}, {2, 4}, {3, 5}, {4, 6}, {6, 8}, {7, 12}};
    for (auto [level, guide] : guides)
        if (level == level_) guideManager().check(guide, [] {});
}

void Game::round() {
    enter(Phase::roundStart, {Phase::starting, Phase::petSkill});
    ++record_->round;
    updateView();
    board_->round();
    if (item_) item_->round();
    checkBoardSkill();
}

void Game::checkBoardSkill() {
    // Counts two outstanding skill callbacks. It is set before either call because a callback may
    // run at once: an immediate enemy callback lowers it to 1, and the occupants' callback then
    // brings it to 0 and starts the refill.
    enemyAndBoxSkillNum_ = 2;
    enemyUseSkill();
    boxUseSkill();
}

void Game::enemyUseSkill() {
    std::weak_ptr<Game> weak = weak_from_this();
    board_->enemyUseSkill(once(
        [weak] {
            if (auto self = weak.lock()) self->enemyUseSkilled();
        },
        "enemy skill"));
}

void Game::enemyUseSkilled() {
    // The order of the two sides does not matter: the one that finishes second sees 0 and starts
    // the refill.
    if (--enemyAndBoxSkillNum_ == 0) refreshBox();
}

void Game::boxUseSkill() {
    std::weak_ptr<Game> weak = weak_from_this();
    board_->boxUseSkill(once(
        [weak] {
            if (auto self = weak.lock()) self->boxUseSkillOver();
        },
        "occupant skills"));
}

void Game::boxUseSkillOver() {
    if (--enemyAndBoxSkillNum_ == 0) refreshBox();
}

void Game::refreshBox() {
    enter(Phase::refreshing, {Phase::roundStart, Phase::waiting});
    if (auto ui = this->ui()) ui->verifyItem();
    std::weak_ptr<Game> weak = weak_from_this();
    board_->refresh(once(
        [weak] {
            if (auto self = weak.lock()) self->checkConnectivety();
        },
        "refresh"));
}

void Game::checkConnectivety() {
    std::weak_ptr<Game> weak = weak_from_this();
    // A second answer would run startOperate() again, or even gameOver() on an open board, so the
    // shared flag lets only the first through. The search may answer at once or after a reshuffle
    // animation.
    auto done = std::make_shared<bool>(false);
    board_->hasConnectivity([weak, done](std::optional<Triple> triple) {
        if (std::exchange(*done, true)) {
            host::print("hasConnectivity: called back twice");
            return;
        }
        if (auto self = weak.lock()) self->startOperate(triple);
    });
}

void Game::startOperate(std::optional<Triple> triple) {
    if (!triple) {
        // The phase is still refreshing here, which is what gameOver() expects.
        gameOver();
        return;
    }
    enter(Phase::waiting, {Phase::refreshing});
    propsRefused_ = false;
    board_->tipCandy(*triple);
    board_->unlockOperate();
    if (auto ui = this->ui()) ui->itemunlockCCB();
}

void Game::startBoxAttack() {
    enter(Phase::clearing, {Phase::waiting});
    if (auto ui = this->ui()) ui->itemlockCCB();
    board_->lockOperate();
    board_->setGrayness();
    // The step is spent on release, but running out is only judged in checkMission() after the
    // pets, so a last step going from 1 to 0 can still complete the mission.
    --record_->step;
    updateView();
}

void Game::boxAttacked() {
    enter(Phase::petAttack, {Phase::clearing});
    std::weak_ptr<Board> weak = board_;
    rtAgent_->setTimeout(
        [weak] {
            if (auto board = weak.lock()) board->startPetAttack();
        },
        data::define().action.boxPetCD);
}

void Game::petAttacked() {
    // The small-bomb prop comes here from a board that waited for input.
    enter(Phase::petSkill, {Phase::petAttack, Phase::waiting});
    board_->setNormalColor();
    std::weak_ptr<Game> weak = weak_from_this();
    board_->refresh(once(
        [weak] {
            if (auto self = weak.lock()) self->petUseSkill();
        },
        "second refill"));
}

void Game::petUseSkill() {
    std::weak_ptr<Game> weak = weak_from_this();
    board_->petUseSkill(once(
        [weak] {
            auto self = weak.lock();
            if (!self) return;
            self->checkMission([weak] {
                if (auto game = weak.lock()) game->round();
            });
        },
        "pet skills"));
}

void Game::checkMission(Callback next) {
    // The mission is tested before the steps, so completing it with the last step wins even at
    // step 0. With neither outcome and an empty `next`, nothing follows.
    if (missionComplete(mission(), *record_)) {
        bonusTime();
    } else if (record_->step < 1) {
        gameLose();
    } else if (next) {
        next();
    }
}

void Game::bonusTime() {
    enter(Phase::winSequence, {Phase::petSkill});
    std::weak_ptr<Game> weak = weak_from_this();
    Callback win = once(
        [weak] {
            if (auto self = weak.lock()) self->gameWin();
        },
        "win sequence");
    // Steps left over select bonusTime(); with 0 left perilTime() runs instead. Both are given the
    // same callback into gameWin().
    if (record_->step > 0)
        board_->bonusTime(win);
    else
        board_->perilTime(win);
}

void Game::gameWin() {
    enter(Phase::won, {Phase::winSequence});
    board_->setGrayness();
    auto ui = this->ui();
    if (ui) ui->lockCCB();
    ResultScreenArgs a;
    a.gameargs = args_;
    a.record = record_;
    a.star = record_->star;
    a.level = level_;
    a.point = record_->gamePoint;
    std::weak_ptr<UiEvs> weakUi = args_->uiEvs;
    a.unlock = [weakUi] {
        if (auto u = weakUi.lock()) u->unlockCCB();
    };
    if (auto& open = resultScreens().Win)
        open(rtAgent_, std::move(a));
    else
        host::print("Game: no win screen registered");
}

void Game::gameLose() {
    // The waiting phase is allowed because giveup() comes here straight from an open board.
    enter(Phase::outOfSteps, {Phase::petSkill, Phase::waiting});
    board_->setGrayness();
    std::weak_ptr<Game> weak = weak_from_this();
    // The phase changes at once, but the UI lock and the screen wait for a delay of 1, and the
    // score is read then. Unlike gameWin(), no unlock callback is supplied.
    rtAgent_->setTimeout(
        [weak] {
            auto self = weak.lock();
            if (!self) return;
            if (auto ui = self->ui()) ui->lockCCB();
            ResultScreenArgs a;
            a.gameargs = self->args_;
            a.record = self->record_;
            a.star = self->record_->star;
            a.level = self->level_;
            a.point = self->record_->gamePoint;
            if (auto& open = resultScreens().Step)
                open(self->rtAgent_, std::move(a));
            else
                host::print("Game: no out-of-steps screen registered");
        },
        1);
}

void Game::gameOver() {
    enter(Phase::lost, {Phase::refreshing});
    board_->setGrayness();
    ResultScreenArgs a;
    a.gameargs = args_;
    a.star = record_->star;
    a.level = level_;
    a.point = record_->gamePoint;
    // No lockCCB() was called on this path, so there is nothing to undo.
    a.unlock = [] {};
    if (auto& open = resultScreens().Lose)
        open(rtAgent_, std::move(a));
    else
        host::print("Game: no lost screen registered");
}

// ---- counters and callbacks

void Game::bombCandy(int colour) {
    record_->countCandy(colour);
    if (auto ui = this->ui()) ui->updateView("candy" + std::to_string(colour));
}

void Game::addAward(std::string_view name, int num) {
    record_->add(name, num);
    if (auto ui = this->ui()) ui->updateView(std::nullopt);
}

void Game::killEnemy() {
    ++record_->enemy;
    if (auto ui = this->ui()) ui->updateView("enemy");
}

void Game::setPoint(int points) {
    // Adds to the score despite the name: a score of 100 followed by setPoint(50) gives 150.
    record_->gamePoint += points;
    if (auto ui = this->ui()) ui->Point();
}

void Game::setComb(double factor) {
    if (auto ui = this->ui()) ui->comb(factor);
}

void Game::updateView() {
    host::print("step:\t" + std::to_string(record_->step));
    if (auto ui = this->ui()) ui->updateView(std::nullopt);
}

void Game::clearItemSelect(std::optional<int> used) {
    if (refused("clearItemSelect")) return;
    board_->clearItemSelect();
    if (auto ui = this->ui()) ui->clearItemSelect(used);
}

void Game::propTookEffect() {
    // Stays set until startOperate() reopens the board, making useItem() and itemSelect() refuse
    // in between.
    propsRefused_ = true;
    if (auto ui = this->ui()) ui->itemlockCCB();
}

void Game::useItem(int id) {
    if (refused("useItem")) return;
    if (propsRefused_) {
        host::print("Game: useItem refused until the board opens");
        return;
    }
    if (item_) item_->use(id);
}

void Game::itemSelect(int slot, int id) {
    if (refused("itemSelect")) return;
    if (propsRefused_) {
        host::print("Game: itemSelect refused until the board opens");
        return;
    }
    board_->itemSelect(id);
    if (auto ui = this->ui()) ui->itemSelect(slot);
}

void Game::pause() {
    if (refused("pause")) return;
    board_->lockOperate();
}

void Game::resume() {
    if (refused("resume")) return;
    board_->unlockOperate();
}

void Game::giveup() {
    if (refused("giveup")) return;
    // Dispatches virtually, so the endless variant goes to its ranking instead.
    gameLose();
}

// Keeps the board and the record as they are; nothing is rebuilt.
void Game::restart() { resume(); }

void Game::remove() {
    if (removed_) return;
    // Set first so that a repeated call and the destructor both skip removing the agent again.
    removed_ = true;
    rtAgent_->remove();
    // ownStage_ is set only when the caller supplied no stage, so a caller's stage is not passed
    // to removeStage().
    if (ownStage_) velm::display::removeStage(ownStage_.get());
    board_->stage->remove();
}

}  // namespace game::core
