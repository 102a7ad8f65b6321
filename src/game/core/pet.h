// `BoardPet` and `PetSkill`: the five pet slots between the enemy and the board and their skill
// panel. A pet collects its colour's cleared candies as energy and fires them at the enemy after
// the clearing; full energy turns a candy into a skill candy of its kind. An empty slot sends its
// candies straight to the enemy and, from level 5, shows an egg that offers the pet for sale.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/core/parts.h"
#include "host/agent.h"
#include "host/scene.h"
#include "velm/runtime/dispatcher.h"

namespace velm::gameui3 {
class CCB;
class UIBase;
}  // namespace velm::gameui3
namespace velm::ui {
class TouchNode;
}

namespace game::core {

class Attack;
class PetSkill;

/// One slot: round state (energy, the collected projectiles, the power-up) and its view.
class BoardPet final : public Pet, public std::enable_shared_from_this<BoardPet> {
public:
    /// The slot with its look, tappable where it should be.
    static std::shared_ptr<BoardPet> create(Board& board, int slot, const data::PetRecord* petcfg,
                                            std::optional<int> level, std::shared_ptr<host::Agent> agent);
    BoardPet(Board& board, int slot, const data::PetRecord* petcfg, std::optional<int> level,
             std::shared_ptr<host::Agent> agent);
    void createDisplay();
    /// Makes the slot tappable: an owned pet toggles the panel, an empty slot offers its egg.
    void registerTap();
    /// Rebuilds the slot from the save record after a purchase.
    void updatePet(int petIndex);
    void pushAttack(const std::shared_ptr<Attack>& attack) { attackQueue.push_back(attack); }
    void playAction(const std::string& act, Callback callback = {});
    void changeAction(const std::string& act);
    void addEnergy();
    bool canUseSkill() const;
    void useSkill(Callback callback);

    // Pet
    void newPetAttack(const PetAttack& attack) override;
    void startAttack(Callback done) override;
    void checkSkill(Callback done) override;
    void setReady() override;
    void setNormal() override;
    void calcEnergy() override;
    void cancelEnergy() override;
    double getAttackNumber() const override;
    int getSkillPower() const override;
    std::optional<int> level() const override { return level_; }
    void round() override {}
    void winer() override;
    void setPowerUp(std::optional<double> factor) override;
    void remove() override;

    int petIndex;
    const data::PetRecord* petcfg;
    int energy = 0;
    int readyEnergy = 0;
    std::vector<std::shared_ptr<Attack>> attackQueue;
    std::optional<double> powerUp;
    std::shared_ptr<host::Agent> rtAgent;
    std::shared_ptr<host::Node> node, displayNode, stepLightBg, stepLightUp, puAction;

private:
    PetSkill* panel() const;
    void updateEnergy();
    std::optional<int> threshold() const;
    void readSaveRecord();

    Board& board_;
    std::optional<int> level_;
    std::optional<int> useid_;
    std::shared_ptr<velm::ui::TouchNode> tap_;
    bool owned() const { return petcfg && level_; }
};

/// The pet skill panel: per owned slot its skill candy and two energy wheels; open it shows
/// names, attacks and levels and locks the board.
class PetSkill final : public PetSkillPanel, public std::enable_shared_from_this<PetSkill> {
public:
    /// Builds the layout on the board's pet layer, closed.
    static std::shared_ptr<PetSkill> create(Board& board, std::vector<PetInfo> skills,
                                            std::shared_ptr<host::Agent> agent);
    PetSkill(Board& board, std::vector<PetInfo> skills, std::shared_ptr<host::Agent> agent);
    void createDisplay();

    // PetSkillPanel
    void active() override;
    /// Removes the layout; an open panel is closed first, giving back the board's lock.
    void remove() override;

    void show();
    void hide();
    void updateEnergy(int i, int readyEnergy, int energy);
    void showSkillEnergy(int i);
    void hideSkillEnergy(int i);
    bool isOpen() const { return allVisible; }
    /// The pending and the collected wheel's values of a slot (1 full, 0 empty).
    std::pair<double, double> wheels(int i) const;
    /// A widget of the panel's layout by symbol name, or nothing.
    velm::gameui3::UIBase* widget(const std::string& name) const;

    std::vector<PetInfo> skills;
    std::array<bool, 6> skillVisible{};
    bool allVisible = false;

private:
    bool ownedSlot(int i) const { return i >= 1 && i <= 5 && skills[i - 1].level && skills[i - 1].name; }
    std::shared_ptr<host::Node> symbol(const std::string& name) const;
    void setVisible(const std::string& name, bool visible);
    void setTouch(bool enabled);

    Board& board_;
    std::shared_ptr<host::Agent> rtAgent_;
    std::shared_ptr<velm::gameui3::CCB> ccb_;
    std::shared_ptr<std::map<std::string, std::shared_ptr<velm::gameui3::UIBase>>> symbols_;
    std::shared_ptr<velm::Selectors> selectors_;
    std::array<std::shared_ptr<host::Node>, 6> pending_, collected_;
    bool removed_ = false;
};

}  // namespace game::core
