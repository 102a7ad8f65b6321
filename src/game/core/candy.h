// `Candy`: the coloured piece that chains are drawn from; its code carries a colour and, for skill
// candies, a skill kind whose area it prepares while linked and sets off when it clears.
#pragma once

#include "game/core/box.h"

namespace velm::csa {
class CSA;
}

namespace game::core {

class Candy final : public Box {
public:
    /// A candy of a piece code; without one a plain candy of a colour drawn from the board's
    /// colour percentages. Builds its look standing in "wait".
    static std::shared_ptr<Candy> create(const BoxArgs& args, std::optional<int> code);
    Candy(const BoxArgs& args, int code);

    Candy* asCandy() override { return this; }
    std::string_view className() const override { return "Candy"; }

    /// `delete`, then leaves its cell.
    void remove() override;
    /// `delete`: removes the node and the agent without touching the cell store.
    void deleteCandy();
    void createDisplay();

    void bomb(int power, Callback callback) override;
    void bombAction(int power, Callback callback) override;
    void bombed(Callback callback) override;

    void readyIgniteTrigger();
    void cancelIgniteTrigger();
    void ignite();

    void tremble();
    void shake(Callback callback, std::optional<int> vigor = std::nullopt) override;
    void tipShake(Callback callback) override;
    void setItemProtection();

    /// Plays once / sets as standing the action "unit" + code + "_" + act.
    void playAction(const std::string& act, Callback callback = {});
    void changeAction(const std::string& act);
    /// Plays once "unit_" + act.
    void playUnitAction(const std::string& act, Callback callback = {});

    void setLink(int position);
    void setUnlink();
    void setLock(bool locked) override { isLocked = locked; }
    bool addBarrier(std::shared_ptr<Box> cover) override;

    int getCandyIndex() const { return candyIndex; }
    int colour() const { return candyIndex % 10; }
    std::optional<int> getCandySkill() const override;
    std::optional<int> getCandyType() const override;
    bool hasProtection() const override { return protection; }
    bool canMove() const override;
    bool canBeStartCandy() const override;
    bool canBeConnect() const override;
    /// The candy's share of the damage preview.
    double getAttackNumber() const;
    void readySkillBomb() override;
    void cancelSkillBomb() override;
    /// Takes a new code (the morph skill); full alpha with `first`, else dimmed.
    void skillChangeType(int code, bool first);
    void readySkill() override;
    void cancelSkill() override;
    void useSkill();

    /// The armature shown, or null once removed.
    velm::csa::CSA* display() const;

    int candyIndex = 1;
    bool isLinked = false;
    bool isLocked = false;
    bool protection = false;
    int bombFlag = 0;
    SkillArea readySkillQueue;
    int skillPower = 0;
    std::shared_ptr<host::Node> displayNode;
    std::shared_ptr<host::Node> shield;

protected:
    void itemCleared(const ItemBombArgs& args) override;

private:
    void withdrawArea();
};

}  // namespace game::core
