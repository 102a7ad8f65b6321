// The pet in use and the eggs of the level-start screens.
#include "game/screens/pets/pet_slots.h"

#include <array>

#include "game/services/record/record.h"
#include "game/services/rescache.h"
#include "velm/gfx/armature/csa_player.h"

namespace game {

// Resolves what a level-start slot shows for a colour. petInUse checks the colour before it
// indexes the record and rejects positions outside the column, so a bad save entry reads as no
// pet. Callers can then use showEgg, which loops the action that eggAction names.
std::optional<int> petInUse(int colour) {
    if (colour < 1 || colour > kPetColumns) return std::nullopt;
    auto u = record().getUsePets()[colour - 1];
    if (!u || *u < 1 || *u > kPetPositions) return std::nullopt;
    return u;
}

std::string eggAction(int colour) {
    static const std::array<const char*, 5> eggs = {"dan_zi", "dan_hong", "dan_lv", "dan_lan", "dan_huang"};
    // The range test guards the index: colour 0 or 6 gets the first egg.
    return colour >= 1 && colour <= 5 ? eggs[colour - 1] : eggs[0];
}

std::shared_ptr<host::Node> showEgg(host::Node& node, const std::shared_ptr<host::Agent>& agent, int colour) {
    return velm::csa::newCSA(node, agent, csaArmature(rescache().getCsaSheet("candy", "xiaochuwu")),
                             eggAction(colour));
}

}  // namespace game
