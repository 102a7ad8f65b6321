// The pets of the level-start screens: who is owned and in use at each place, read safely from
// the save record, and the figure or egg that stands for a place.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "game/data/pet.h"
#include "game/services/rescache.h"
#include "host/agent.h"
#include "host/scene.h"

namespace game {

/// An owned pet as the screens may use it: level 1..20 and grade 1..3. A save-file entry whose
/// level lies outside 1..20 counts as not owned; a grade outside 1..3 counts as grade 1.
struct PetSlot {
    int level;
    int grade;
};
/// The pet owned at (colour 1..5, position 1..3), or nothing.
std::optional<PetSlot> ownedPetAt(int colour, int position);
/// The position (1..3) of the colour's pet in use, or nothing.
std::optional<int> petInUse(int colour);
/// The pet record at a place of the pets table, or null where the columns hold no pet.
const data::PetRecord* petRecordAt(int colour, int position);
/// The armature sheet of the pet's form for a grade 1..3.
CsaSheetPtr petSheet(const data::PetRecord& pet, int grade);
/// The egg action of a colour on the candy sheet ("dan_zi" for colour 1 ...).
std::string eggAction(int colour);
/// Shows the colour's egg on `node`, looping, on `agent`; returns the egg's node.
std::shared_ptr<host::Node> showEgg(host::Node& node, const std::shared_ptr<host::Agent>& agent, int colour);
/// The tint of a colour 1..5 (white for another).
host::Color colourTint(int colour);

}  // namespace game
