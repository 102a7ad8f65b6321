// What the board asks of the game that owns it (`Game`, and the endless variant).
#pragma once

#include <optional>
#include <string_view>

#include "game/core/rules/game_record.h"

namespace game::core {

class GameCore {
public:
    virtual ~GameCore() = default;
    virtual int level() const = 0;
    virtual GameRecord& record() = 0;
    /// A released chain: step spent, board locked, grey veil.
    virtual void startBoxAttack() = 0;
    /// Every clearing animation and projectile is over.
    virtual void boxAttacked() = 0;
    /// Every pet projectile has landed.
    virtual void petAttacked() = 0;
    virtual void bombCandy(int colour) = 0;
    virtual void addAward(std::string_view name, int num) = 0;
    virtual void killEnemy() = 0;
    virtual void setPoint(int points) = 0;
    virtual void setComb(double factor) = 0;
    virtual void updateView() = 0;
    virtual void clearItemSelect(std::optional<int> used) = 0;
};

}  // namespace game::core
