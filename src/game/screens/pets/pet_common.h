// What the pet screens share: typed widget access, owned pets read safely from the save record,
// the pets' armature figures and icons, the page colours and the small pops they play.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/pet.h"
#include "game/screens/base/layout.h"
#include "game/screens/base/screen_widgets.h"
#include "game/screens/base/ui.h"
#include "game/screens/pets/petmanager.h"
#include "host/agent.h"
#include "host/scene.h"
#include "velm/gameui3/widgets.h"
#include "velm/gfx/animation.h"
#include "velm/runtime/value.h"

namespace game {

/// An owned pet as the pet screens may use it: its level (1..20) and grade (1..3). A save-file
/// entry whose level or grade lies outside those tables counts as not owned, so no screen ever
/// indexes a table with it.
struct OwnedPet {
    int level;
    int grade;
};
std::optional<OwnedPet> ownedPet(int column, int position);

/// The pet record at a place of the pets table, or null where the columns hold no pet.
const data::PetRecord* petRecordAt(int column, int position);

/// The armature sheet of a pet's form 1..3 (its grade on the cards, level-up and feeding).
CsaSheetPtr petSheet(const data::PetRecord& pet, int form);
/// The candy icons of a pet: its skill piece (`unit` + skillType x 10 + candyType + `_wait`) and
/// its colour piece (`unit` + candyType + `_active`), each an armature on a child of `node`.
void showSkillIcon(host::Node& node, const std::shared_ptr<host::Agent>& agent, const data::PetRecord& pet);
void showAttackIcon(host::Node& node, const std::shared_ptr<host::Agent>& agent, const data::PetRecord& pet);

/// A sprite sheet of one still image per frame, at 24 frames a second.
std::shared_ptr<velm::Animation> frameSheet(const char* uri);

/// The share of the design width that the screen shows, at most 1: screens narrower than 720
/// (taller phones) draw their wide groups at this scale so that they stay whole.
double narrowScale();

/// The board colour 1..5 as a mask colour.
host::Color pageColor(int column);

/// Draws the node grey (the technique "shader.gray"), or takes the grey off again.
void setGrey(host::Node& node, bool grey);

/// Starts the slowly turning light particles of a pet in use on `node` (moved to y -100):
/// the "star/pet" emitter, its node turned t / 4 radians at the frame clock's time t.
void startPetParticles(const std::shared_ptr<host::Node>& node, const std::shared_ptr<host::Agent>& agent);

/// The pop of a text: both scales 1 to `peak` in `up` s, back to 1 in `down` s (linear).
void popScale(const std::shared_ptr<host::Agent>& agent, const std::shared_ptr<host::Node>& node, double peak,
              double up, double down, std::function<void()> done = {});

/// Particle descriptions of the pet screens and their star texture.
inline constexpr const char* kPetParticles = "res://ani/particle/star/pet.plist";
inline constexpr const char* kFlyParticles = "res://ani/particle/star/fly.plist";
inline constexpr const char* kDownParticles = "res://ani/particle/star/down.plist";
inline constexpr const char* kDeadParticles = "res://ani/particle/enemy/dead.plist";
inline constexpr const char* kStarTexture = "res://ani/particle/star/star.png";
inline constexpr const char* kDeadTexture = "res://ani/particle/enemy/dead.png";
/// The sheet of the pets' pictures (shadow, forms not yet reached, forms just reached).
inline constexpr const char* kPetPictureSheet = "res://ani/ui/plist/ui_img_pet.plist";
inline constexpr const char* kUiSheet = "res://ani/ui/plist/ui.plist";

}  // namespace game
