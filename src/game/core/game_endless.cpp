// `GameEndless`: the endless variant's differences from `Game`.
#include "game/core/game_endless.h"

#include "game/core/board.h"
#include "game/core/flow.h"
#include "game/core/result_screens.h"
#include "host/console.h"
#include "velm/gfx/action.h"
#include "velm/gfx/animation.h"
#include "velm/gfx/effect_tables.h"

namespace game::core {

// Replaces the parts of the round sequence that differ in endless play: fixed pets, a random
// theme, steps earned by kills, and a single ending. gameWin() and gameOver() both hand over to
// gameLose(), which opens the ranking with the score. The phases before the end run in the base
// class, which reaches these overrides by virtual calls.
PetSet endlessPets() {
    PetSet set;
    for (int slot = 0; slot < 5; ++slot) {
        set.pets[slot][0] = 10;
        set.pets[slot][1] = 10;
        set.use[slot] = 1;
    }
    return set;
}

std::shared_ptr<GameEndless> GameEndless::create(GameArgs args) {
    if (args.gameData) {
        // The caller's GameData is shared and const, so the theme is set on a copy. random(2)
        // gives 1 or 2; null data is left for the constructor to reject.
        auto data = std::make_shared<GameData>(*args.gameData);
        data->theme = static_cast<int>(host::rng().random(2));
        args.gameData = std::move(data);
    }
    std::shared_ptr<GameEndless> game(new GameEndless(std::move(args)));
    game->build(endlessPets());
    return game;
}

void GameEndless::bombCandy(int colour) {
    record().countCandy(colour);
    if (auto ui = this->ui()) ui->updateView(std::nullopt);
}

void GameEndless::killEnemy() {
    ++record().enemy;
    // The step counts at once, even if the animation below cannot play; only the display waits for
    // it.
    ++record().step;
    auto ui = this->ui();
    auto symbols = ui ? ui->symbols() : nullptr;
    auto counter = symbols && symbols->count("font_sybs") ? (*symbols)["font_sybs"].node : nullptr;
    if (!counter) {
        updateView();
        return;
    }
    counter->setVisible(true);
    std::weak_ptr<Game> weak = weak_from_this();
    try {
        velm::SheetFps fps;
        fps.all = 24;
        auto sheet = velm::Animation::newWithPlist(velm::Value("res://ani/ui/plist/ui.plist"), fps);
        auto plus = velm::newImageRectWithAni(*counter, sheet, "ui_public_bt_plus.png");
        auto targets = std::make_shared<velm::KeyframeTargets>();
        (*targets)["pao"] = velm::KeyframeTarget(plus);
        velm::Value table = velm::loadEffectTable("setfontAction");
        velm::setSymbols(table, targets);
        if (plus_) plus_->remove();
        plus_ = velm::Action::create(rtAgent(), nullptr, table);
        auto player = plus_;
        // The callback holds its own player because plus_ may by then point to the one of a later
        // kill.
        player->playAction("switch", [weak, player] {
            player->remove();
            if (auto self = weak.lock()) self->updateView();
        });
    } catch (const velm::Error& e) {
        host::print(e.what());
        updateView();
    }
}

void GameEndless::bonusTime() {
    enter(Phase::winSequence, {Phase::petSkill});
    std::weak_ptr<Game> weak = weak_from_this();
    board().bonusTime(once(
        [weak] {
            if (auto self = weak.lock()) self->gameWin();
        },
        "win sequence"));
}

// The phase stays winSequence until gameLose() moves it to ranked; won is not entered on this
// path.
void GameEndless::gameWin() {
    board().setGrayness();
    gameLose();
}

void GameEndless::gameOver() {
    board().setGrayness();
    gameLose();
}

void GameEndless::gameLose() {
    // One source phase for each way in: checkMission(), gameWin(), gameOver() and giveup(). Once
    // ranked, refused() turns away further input.
    enter(Phase::ranked, {Phase::petSkill, Phase::winSequence, Phase::refreshing, Phase::waiting});
    board().setGrayness();
    if (auto ui = this->ui()) ui->lockCCB();
    if (auto& open = resultScreens().RankEndless)
        open(rtAgent(), record().gamePoint);
    else
        host::print("GameEndless: no ranking screen registered");
}

}  // namespace game::core
