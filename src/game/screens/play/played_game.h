// The game an in-level screen drives: what the screen, its prop buttons and the pause dialogs ask
// of the puzzle core's `Game` or of its endless variant, behind one interface.
#pragma once

#include <memory>
#include <optional>

#include "game/core/game_args.h"
#include "game/core/parts.h"
#include "game/core/rules/game_record.h"

namespace game {

/// The level number of the endless mode's runs.
inline constexpr int kEndlessLevel = 0;

class PlayedGame {
public:
    virtual ~PlayedGame() = default;
    virtual void start() = 0;
    /// Counted: every pause needs its resume.
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void useItem(int id) = 0;
    virtual void itemSelect(int slot, int id) = 0;
    virtual void clearItemSelect(std::optional<int> used) = 0;
    virtual core::GameRecord& record() = 0;
    /// The game's props in play (their verify operations), or nothing.
    virtual core::Props* item() = 0;
};

/// A core game class (`Game`, `GameEndless`) behind the interface.
template <class G>
class CoreGame final : public PlayedGame {
public:
    explicit CoreGame(std::shared_ptr<G> game) : game_(std::move(game)) {}
    void start() override { game_->start(); }
    void pause() override { game_->pause(); }
    void resume() override { game_->resume(); }
    void useItem(int id) override { game_->useItem(id); }
    void itemSelect(int slot, int id) override { game_->itemSelect(slot, id); }
    void clearItemSelect(std::optional<int> used) override { game_->clearItemSelect(used); }
    core::GameRecord& record() override { return game_->record(); }
    core::Props* item() override { return game_->item(); }
    const std::shared_ptr<G>& game() const { return game_; }

private:
    std::shared_ptr<G> game_;
};

/// Builds the game of a construction record (the level's `Game`; the endless screen builds its own).
using GameFactory = std::function<std::shared_ptr<PlayedGame>(core::GameArgs args)>;
std::shared_ptr<PlayedGame> newLevelGame(core::GameArgs args);

}  // namespace game
