// The pets of the level-start screens, beside the pet screens' helpers: the pet in use of a colour,
// read safely from the save record, and the egg that stands for a pet not owned.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "game/screens/pets/pet_common.h"
#include "host/agent.h"
#include "host/scene.h"

namespace game {

/// The position (1..3) of the colour's pet in use, or nothing (also for a colour outside 1..5).
std::optional<int> petInUse(int colour);
/// The egg action of a colour on the candy sheet ("dan_zi" for colour 1 ...).
std::string eggAction(int colour);
/// Shows the colour's egg on a new child of `node`, looping, on `agent`; returns its node.
std::shared_ptr<host::Node> showEgg(host::Node& node, const std::shared_ptr<host::Agent>& agent, int colour);

}  // namespace game
