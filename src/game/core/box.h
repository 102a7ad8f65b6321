// `Box`, the base of every cell occupant: cell index, display nodes, armour and life, the cover,
// and every operation the board, the chain, clearing, refill, blasts, props, pets and enemies ask.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "game/core/parts.h"
#include "game/core/rules/geometry.h"
#include "host/agent.h"
#include "host/scene.h"

namespace game::core {

class Board;
class Candy;

/// What every occupant is built with.
struct BoxArgs {
    Board* board = nullptr;
    int id = 0;  // cell index
    std::shared_ptr<host::Agent> rtAgent;
};

/// A prop or win-bonus hit.
struct ItemBombArgs {
    int itemPower = 2;
    double decLife = 5;
    bool recordCandy = false;
};

/// View and round state of one occupant. Occupants are held by `std::shared_ptr`; callbacks that
/// can outlive one hold it weakly, and every timer and tween of one runs on its own agent, which
/// `remove` ends.
class Box : public std::enable_shared_from_this<Box> {
public:
    explicit Box(const BoxArgs& args);
    virtual ~Box();
    Box(const Box&) = delete;
    Box& operator=(const Box&) = delete;

    virtual Candy* asCandy() { return nullptr; }
    /// The board table's class name ("Gem", "Barrier" ...; "Box" for the base).
    virtual std::string_view className() const { return "Box"; }

    /// Removes the node and the agent (subclasses also leave the cell).
    virtual void remove();
    /// Forgets the cover.
    virtual void removeBarrier();
    /// Counts a round and passes it on to the cover.
    virtual void round();
    /// The occupant's round skill; calls back at once.
    virtual void checkSkill(Callback callback);
    /// The ordinary hit with one accepted hit per board round (obstacles, covers, walls).
    virtual void bomb(int power, Callback callback);
    /// The look of an accepted hit; calls back when it is over.
    virtual void bombAction(int power, Callback callback);
    /// What ends the occupant when its life is gone.
    virtual void bombed(Callback callback);
    /// The prop hit (shovel, small bomb); calls back.
    virtual void itemBomb(const ItemBombArgs& args, Callback callback);
    /// The win-bonus hit.
    virtual void bonusBomb(const ItemBombArgs& args);
    /// The landing nod after a fall; calls back at once here.
    virtual void shake(Callback callback, std::optional<int> vigor = std::nullopt);
    virtual void tipShake(Callback callback);
    /// The drop-in: from where it stands to its cell centre in `lancherTime`, then a shake.
    void backToBoxPosition(Callback callback);
    /// One refill pass's fall: leaves its cell, takes `id`, moves there in `time` (0.1 s when
    /// absent), enters the cell, calls back.
    void changeTo(int id, std::optional<double> time, Callback callback);

    /// Without a point: the centre of its cell.
    void setPosition();
    void setPosition(double x, double y);
    Point getPosition() const;
    Point getBoxPosition() const { return cellCentre(boxIndex); }
    int getBoxIndex() const { return boxIndex; }
    CellPos getBoxArray() const { return cellPos(boxIndex); }
    virtual void setBrightness();
    virtual void unsetBrightness();
    virtual void toFront();
    virtual void toBack();

    virtual std::optional<int> getCandyType() const { return std::nullopt; }
    virtual std::optional<int> getCandySkill() const { return std::nullopt; }
    virtual bool canMove() const { return false; }
    virtual bool canBeConnect() const { return false; }
    virtual bool canBeStartCandy() const { return false; }
    virtual bool hasProtection() const { return false; }
    virtual bool isEnemySkill() const { return false; }
    virtual bool isStatic() const { return false; }
    /// Lays a cover over the occupant; true when it took it.
    virtual bool addBarrier(std::shared_ptr<Box> cover);
    virtual void setLock(bool locked) {}
    virtual void readySkill() {}
    virtual void cancelSkill() {}

    virtual void readyIgnite();
    virtual void cancelIgnite();
    int isReadyIgnite() const { return readyIgniteNum; }
    virtual void readySkillBomb();
    virtual void cancelSkillBomb();
    int isReadySkillBomb() const { return readySkillBombNum; }

    Board& board() const { return *board_; }
    /// The display name of the occupant's look ("" for none).
    virtual std::string_view displayName() const { return {}; }

    int boxIndex = 0;
    std::shared_ptr<host::Agent> rtAgent;
    std::shared_ptr<host::Node> node;     // on the board's box layer, at the cell centre
    std::shared_ptr<host::Node> boxNode;  // carries the look
    int armor = 1;
    double life = 1;
    std::shared_ptr<Box> barrier;  // the cover lying over it
    int roundIndex = 0;
    int readyIgniteNum = 0;
    int readySkillBombNum = 0;
    std::optional<int> isBombing;  // the board round of its last accepted hit
    std::shared_ptr<host::Node> itemBombDisplay;
    bool removed = false;

protected:
    std::weak_ptr<Box> weakSelf() { return weak_from_this(); }
    /// A prop or bonus hit took the last life: obstacles run `bombed`.
    virtual void itemCleared(const ItemBombArgs& args);

private:
    Board* board_;
};

}  // namespace game::core
