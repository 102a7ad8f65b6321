// `Item`: the props of one game in play. Immediate props act when their slot is tapped (refresh,
// power-up, broom, immunity lifting); delayed props wait for a touched cell (shovel, small bomb,
// protection). The small bomb's cross also serves the win sequence.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/core/parts.h"
#include "game/data/item.h"

namespace game::core {

class Board;
class Game;

class Item final : public Props, public std::enable_shared_from_this<Item> {
public:
    explicit Item(Game& game);

    // Props
    void round() override;
    void use(int id) override;
    void trigger(std::optional<int> cell, std::function<void(PropError)> done) override;
    bool verify(int id) override;
    bool canBroom() const override;
    void readySmallBomb(int cell) override;
    std::shared_ptr<Box> getBombedCandy(int cell) override;
    void bombSmallBomb(int cell, Callback callback) override;
    void remove() override;

    bool checkPosition(int column, int row) const;
    bool canClearIgnore() const;
    void doRefresh();
    void doBroom();
    void doPowerUp();
    void doClearIgnore();
    void doShovel(std::optional<int> cell, std::function<void(PropError)> done);
    void doProtection(std::optional<int> cell, std::function<void(PropError)> done);
    void doSmallBomb(std::optional<int> cell, std::function<void(PropError)> done);

    /// A function called at each round start with the new round number; it answers true once it
    /// has done its work, and is then dropped.
    using RoundTimeout = std::function<bool(int round)>;
    void addRoundTimeout(RoundTimeout fn) { roundTimeout.push_back(std::move(fn)); }

    int roundIndex = 0;
    std::vector<RoundTimeout> roundTimeout;
    std::map<int, const data::ItemRecord*> itemcfg;  // by prop id
    std::optional<int> itemSelectIndex;              // the delayed prop waiting for a cell
    /// Pieces of a refresh still to be replaced (the board is locked while any are).
    int refreshing = 0;

private:
    /// A prop took effect that starts a refill and a round of its own: no further prop until
    /// the board opens again.
    void tookEffect();

    Game& game_;
    Board& board_;
    std::shared_ptr<host::Agent> rtAgent_;
};

}  // namespace game::core
