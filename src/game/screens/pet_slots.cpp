// Pets at their places, checked against the tables before any table is indexed.
#include "game/screens/pet_slots.h"

#include <array>
#include <cmath>

#include "game/data/define.h"
#include "game/screens/petmanager.h"
#include "game/services/record/record.h"
#include "velm/gfx/armature/csa_player.h"

namespace game {

namespace {

// Turns raw save entries and table places into values the screens can use without further range
// checks. Colours and positions count from 1 while the record's arrays count from 0, so a place is
// checked before it is used as an index. Bad input ends in an empty result or a default form, egg
// or tint.
bool inPlace(int colour, int position) {
    return colour >= 1 && colour <= kPetColumns && position >= 1 && position <= kPetPositions;
}

}  // namespace

std::optional<PetSlot> ownedPetAt(int colour, int position) {
    if (!inPlace(colour, position)) return std::nullopt;
    const auto& entry = record().getOwnPets()[colour - 1][position - 1];
    if (!entry) return std::nullopt;
    const double level = entry->level;
    // The negated test also rejects a NaN level, and the floor comparison rejects a fraction such
    // as 3.5.
    if (!(level >= 1 && level <= kPetMaxLevel) || level != std::floor(level)) return std::nullopt;
    const double grade = record().getPetGrade(colour, position);
    // A bad grade does not cost the player the pet: 0, 2.5 or 7 all become grade 1.
    const bool gradeOk = grade >= 1 && grade <= 3 && grade == std::floor(grade);
    return PetSlot{static_cast<int>(level), gradeOk ? static_cast<int>(grade) : 1};
}

std::optional<int> petInUse(int colour) {
    if (colour < 1 || colour > kPetColumns) return std::nullopt;
    auto u = record().getUsePets()[colour - 1];
    if (!u || *u < 1 || *u > kPetPositions) return std::nullopt;
    return u;
}

const data::PetRecord* petRecordAt(int colour, int position) {
    auto cls = data::petTable().classAt(colour, position);
    return cls ? data::petTable().getPetIndex(*cls) : nullptr;
}

CsaSheetPtr petSheet(const data::PetRecord& pet, int grade) {
    // dis is indexed from 0, so grade 3 reads entry 2; a grade outside 1 to 3 uses the first form.
    const int g = grade >= 1 && grade <= 3 ? grade : 1;
    return rescache().getCsaSheet("pet", std::string(pet.dis[g - 1]));
}

std::string eggAction(int colour) {
    static const std::array<const char*, 5> eggs = {"dan_zi", "dan_hong", "dan_lv", "dan_lan", "dan_huang"};
    return colour >= 1 && colour <= 5 ? eggs[colour - 1] : eggs[0];
}

std::shared_ptr<host::Node> showEgg(host::Node& node, const std::shared_ptr<host::Agent>& agent, int colour) {
    return velm::csa::newCSA(node, agent, csaArmature(rescache().getCsaSheet("candy", "xiaochuwu")),
                             eggAction(colour));
}

host::Color colourTint(int colour) {
    const data::Rgba* c = data::define().color(colour);
    if (!c) return {};
    return {float(c->r), float(c->g), float(c->b), float(c->a)};
}

}  // namespace game
