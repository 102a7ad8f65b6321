// `logic.petmanager`: the pet figure, a node with the pet's armature and its mood badge.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "game/services/rescache.h"
#include "host/agent.h"
#include "host/scene.h"
#include "velm/gfx/armature/csa_player.h"

namespace game {

/// The armature sheet of a cache entry, for the players (it shares the entry's ownership).
inline std::shared_ptr<const velm::csa::ArmatureSheet> csaArmature(const CsaSheetPtr& sheet) {
    return sheet ? std::shared_ptr<const velm::csa::ArmatureSheet>(sheet, &sheet->sheet) : nullptr;
}

/// The badge sprite sheet, one still image per frame.
inline constexpr std::string_view kPetBadgeSheet = "res://ani/ui/plist/map_image_1.plist";

/// A pet figure: a node whose children are the pet's armature and, at (80, -100), the badge.
/// The armature operations pass through to the player.
class PetFigure final : public host::Node {
public:
    void changeAction(const std::string& name) { armature().changeAction(name); }
    void playAction(const std::string& name, velm::csa::CSA::Callback onOver = {},
                    velm::csa::CSA::Callback onCancel = {}) {
        armature().playAction(name, std::move(onOver), std::move(onCancel));
    }
    void pause() { armature().pause(); }
    void resume() { armature().resume(); }

    /// A new happy badge replaces the current one.
    void setHappy();
    /// The current badge turns to the sorrow image.
    void setUnhappy();

    velm::csa::CSA& armature() const { return *velm::csa::csaOf(*armatureNode_); }
    const std::shared_ptr<host::Node>& armatureNode() const { return armatureNode_; }
    const std::shared_ptr<host::Node>& badge() const { return badge_; }

private:
    friend std::shared_ptr<PetFigure> newPetCSA(host::Node&, const std::shared_ptr<host::Agent>&,
                                                const CsaSheetPtr&, const std::optional<std::string>&);
    PetFigure() = default;
    std::shared_ptr<host::Node> badgeNode(std::string_view frame);

    std::shared_ptr<host::Node> armatureNode_;
    std::shared_ptr<host::Node> badge_;
};

/// The pet's class in a sheet name: its first run of letters ("xiongmao2" gives "xiongmao").
std::string petClassOfSheet(std::string_view csaSheetName);

/// `newPetCSA`: a pet figure as a new child of `receiver`, playing `sheet` looping `action` on
/// `agent`. The badge is the sorrow image when the save record's `isUnhappyWithArray` holds for
/// the pet that the sheet's `csaSheetName` names (through the pet table), else the happy one; a
/// sheet that names no pet counts as happy. Raises velm::Error when the badge sheet or frame is
/// missing ("Can not find action: " + frame name).
std::shared_ptr<PetFigure> newPetCSA(host::Node& receiver, const std::shared_ptr<host::Agent>& agent,
                                     const CsaSheetPtr& sheet, const std::optional<std::string>& action);
/// The same on a 2D stage: the figure is a child of its root.
inline std::shared_ptr<PetFigure> newPetCSA(host::Stage2D& stage, const std::shared_ptr<host::Agent>& agent,
                                            const CsaSheetPtr& sheet,
                                            const std::optional<std::string>& action) {
    return newPetCSA(*stage.root(), agent, sheet, action);
}

}  // namespace game
