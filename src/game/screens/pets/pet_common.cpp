// The pet screens' shared pieces.
#include "game/screens/pets/pet_common.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "game/data/define.h"
#include "game/screens/base/techniques.h"
#include "game/services/checked_int.h"
#include "game/services/context.h"
#include "game/services/record/record.h"
#include "game/services/rescache.h"
#include "host/technique.h"
#include "velm/gfx/armature/csa_player.h"
#include "velm/gfx/particle.h"
#include "velm/runtime/async.h"
#include "velm/runtime/content_ex.h"
#include "velm/runtime/transition.h"

namespace game {

std::optional<OwnedPet> ownedPet(int column, int position) {
    const PetEntry* pet = record().getPet(column, position);
    if (!pet || !petRecordAt(column, position)) return std::nullopt;
    const double level = pet->level, grade = pet->grade.value_or(1);
    // The ranges are tested in negated form so that NaN, for which every comparison is false, is
    // refused as well. The floor test refuses fractions: 2.5 differs from 2. An entry without a
    // grade has been read as grade 1 above.
    if (!(level >= 1 && level <= kPetMaxLevel && level == std::floor(level))) return std::nullopt;
    if (!(grade >= 1 && grade <= 3 && grade == std::floor(grade))) return std::nullopt;
    return OwnedPet{checkedInt(level), checkedInt(grade)};
}

const data::PetRecord* petRecordAt(int column, int position) {
    auto cls = data::petTable().classAt(column, position);
    return cls ? data::petTable().getPetIndex(*cls) : nullptr;
}

CsaSheetPtr petSheet(const data::PetRecord& pet, int form) {
    // A form outside 1..3 falls back to the first, which keeps the index inside the array: form 3
    // reads dis[2].
    if (form < 1 || form > 3) form = 1;
    return rescache().getCsaSheet("pet", std::string(pet.dis[static_cast<std::size_t>(form - 1)]));
}

namespace {
void showCandy(host::Node& node, const std::shared_ptr<host::Agent>& agent, const std::string& action) {
    velm::csa::newCSA(node, agent, csaArmature(rescache().getCsaSheet("candy", "xiaochuwu")), action);
}
}  // namespace

void showSkillIcon(host::Node& node, const std::shared_ptr<host::Agent>& agent, const data::PetRecord& pet) {
    // With skillType 2 and candyType 3 the action is unit23_wait.
    showCandy(node, agent, "unit" + std::to_string(pet.skillType * 10 + pet.candyType) + "_wait");
}

void showAttackIcon(host::Node& node, const std::shared_ptr<host::Agent>& agent, const data::PetRecord& pet) {
    showCandy(node, agent, "unit" + std::to_string(pet.candyType) + "_active");
}

std::shared_ptr<velm::Animation> frameSheet(const char* uri) {
    return velm::Animation::newWithPlist(velm::Value(uri), velm::SheetFps{24, {}}, 0);
}

double narrowScale() { return std::min(1.0, velm::content::getRealSize().width / 720); }

host::Color pageColor(int column) {
    const data::Rgba* c = data::define().color(column);
    // A column without a colour is drawn with opaque white.
    if (!c) return {1, 1, 1, 1};
    return {static_cast<float>(c->r), static_cast<float>(c->g), static_cast<float>(c->b),
            static_cast<float>(c->a)};
}

void setGrey(host::Node& node, bool grey) {
    // One effect object is built on the first call and shared by all nodes. It is taken off again
    // by its pointer, so an effect made anew on each call could not be found for removal.
    static const std::shared_ptr<const host::Effect> effect = [] {
        std::shared_ptr<const host::Technique> t;
        if (const host::TechniqueDescription* d = techniqueDescription("shader.gray"))
            t = host::Technique::load(*d);
        return std::make_shared<host::TechniqueEffect>(t);
    }();
    // Taken off before it is put on, so greying a node twice leaves one effect on it, not two.
    node.removeEffect(effect.get());
    if (grey) node.addEffect(effect);
}

void startPetParticles(const std::shared_ptr<host::Node>& node, const std::shared_ptr<host::Agent>& agent) {
    node->setPosition(node->position().x, -100);
    auto emit = velm::newParticleEmitWithPlist(*node, kPetParticles, agent, kStarTexture);
    emit->setParticlePosition(0, 0);
    std::weak_ptr<host::Node> weak = node;
    // The frame handler belongs to the agent, which may outlive the node, hence the weak pointer.
    // A quarter radian per second makes a full turn in about 25 s.
    agent->onFrame.add([weak](double t, double) {
        if (auto n = weak.lock()) n->setRotation(t / 4);
    });
}

// The way down is started by the end of the way up, so done runs after up + down seconds, and not
// at all if the agent is removed before the way down starts. The node is held weakly: if it goes,
// the steps change nothing.
void popScale(const std::shared_ptr<host::Agent>& agent, const std::shared_ptr<host::Node>& node, double peak,
              double up, double down, std::function<void()> done) {
    using velm::transition::linearInter;
    std::weak_ptr<host::Node> weak = node;
    auto scaleTo = [weak](double from, double to) {
        return [weak, from, to](double p, double, double) {
            if (auto n = weak.lock()) n->setScale(linearInter(from, to, p));
        };
    };
    std::weak_ptr<host::Agent> weakAgent = agent;
    velm::transition::timePeriod(
        agent, up, scaleTo(1, peak), [weakAgent, scaleTo, peak, down, done](const velm::transition::Handle&) {
            auto a = weakAgent.lock();
            // An agent that was removed may still be held by someone, so a successful lock alone
            // is not enough.
            if (!a || a->isRemoved()) return;
            velm::transition::timePeriod(a, down, scaleTo(peak, 1), [done](const velm::transition::Handle&) {
                // The default done is empty, and calling an empty std::function throws.
                if (done) done();
            });
        });
}

}  // namespace game
