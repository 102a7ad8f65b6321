// `Barrier`: the base of every obstacle — its data row, life look, destruction sound and particles,
// the board's tally by class and the awards granted on removal. Also the plain breakable block.
#pragma once

#include <string>

#include "game/core/box.h"
#include "game/data/barrier.h"

namespace velm::csa {
class CSA;
}

namespace game::core {

class Barrier : public Box {
public:
    /// `new`: armour and life from the row (the given life first), the look, tally + 1.
    explicit Barrier(const ObstacleArgs& args);

    std::string_view className() const override { return cls_; }
    std::string_view displayName() const override { return dis; }

    /// Tally - 1, leaves its cell, removes node and agent, grants the row's awards.
    void remove() override;
    void createDisplay();
    void bombAction(int power, Callback callback) override;
    void bombed(Callback callback) override;
    /// Plays the look of the current life once when the sheet has it; then calls back.
    void lifeAction(Callback callback);
    void initAction();
    bool addBarrier(std::shared_ptr<Box> cover) override;
    void readySkillBomb() override;
    void cancelSkillBomb() override;

    velm::csa::CSA* display() const;

    const data::BarrierKind* bClass = nullptr;
    std::string dis;
    std::shared_ptr<host::Node> displayNode;

protected:
    /// The plain occupant initialiser (walls): no tally, no look yet.
    struct Plain {};
    Barrier(const BoxArgs& args, Plain);
    /// Grants the row's awards at a point of the board.
    void grantAwards(Point at);

private:
    std::string cls_ = "Barrier";
};

/// Registers the plain block under its class name "Barrier" in `coreParts().obstacles`.
void registerBarrier();

}  // namespace game::core
