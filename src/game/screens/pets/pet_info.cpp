// The pet information panel.
#include "game/screens/pets/pet_info.h"

#include <utility>

#include "game/screens/pets/pet_common.h"
#include "game/screens/pets/petmanager.h"
#include "host/console.h"
#include "velm/gfx/armature/csa_player.h"
#include "velm/gfx/effect_tables.h"

namespace game {

// Returns null when the pet isn't owned. The caller has locked the home by then and no panel will
// be there to unlock it on closing, so the callback is run here.
std::shared_ptr<petinfo> petinfo::create(const std::shared_ptr<host::Agent>& rtAgent, Args args) {
    auto owned = ownedPet(args.pos_id, args.pet_id);
    if (!owned) {
        if (args.unlockCCB) args.unlockCCB();
        return nullptr;
    }
    std::shared_ptr<petinfo> panel(new petinfo());
    panel->level_ = owned->level;
    panel->pet_ = petRecordAt(args.pos_id, args.pet_id);
    panel->form_ = panel->pet_->formForLevel(owned->level);
    // Takes the unlock callback before `args` is moved into the panel on the next line; swapped,
    // it would read a moved-from function.
    panel->openUnder(rtAgent, args.unlockCCB);
    panel->args_ = std::move(args);
    panel->enter();
    return panel;
}

// The exit button and the back action both end in close(). The labels and figure are filled in at
// the ready stage, together with the button's registration.
void petinfo::enter() {
    enterPanel<petinfo>({.uri = kPetInfoLayout,
                         .back = [](petinfo& p) { p.close(); },
                         .animate =
                             [](petinfo& p) {
                                 // The dialogs' "shake" animates layer_bg; this panel's is layer_levelup.
                                 velm::Value table = velm::loadEffectTable("shakeAction");
                                 // A copy of the symbol map, so that pointing "layer_bg" at
                                 // another node affects this animation and not the layout's own
                                 // lookups.
                                 auto symbols = std::make_shared<velm::KeyframeTargets>(*p.layout.symbols);
                                 (*symbols)["layer_bg"] = (*p.layout.symbols)["layer_levelup"];
                                 velm::setSymbols(table, symbols);
                                 velm::Action::create(p.rtAgent, nullptr, table)->playAction("shake");
                             },
                         .ready =
                             [](petinfo& p) {
                                 p.fill();
                                 p.registerEvent<petinfo>(
                                     *p.layout.selectors,
                                     {{"btt_exit", [](petinfo& i, const velm::Values&) { i.close(); }}});
                             }});
}

// Reads `pet_`, `level_` and `form_`, which create() must set before enter(). The figure's sheet
// follows the form worked out from the level, not the pet's grade.
void petinfo::fill() {
    auto holder = symbolNode(*layout.symbols, "pet_img");
    holder->setScale(1.5);
    velm::csa::newCSA(*holder, rtAgent, csaArmature(petSheet(*pet_, form_)), "wait");
    showSkillIcon(*symbolNode(*layout.symbols, "img_skill"), rtAgent, *pet_);
    showAttackIcon(*symbolNode(*layout.symbols, "img_atk"), rtAgent, *pet_);
    setLabel(layout, "fnt_petlevel", level_);
    setLabel(layout, "fnt_petname", pet_->name);
    setLabel(layout, "font_skill", pet_->skillIntroduction);
    setLabel(layout, "fnt_petinfo", pet_->petIntroduction);
    host::print("更新显示");
}

// Nothing is handed over here, because the unlock callback already went to openUnder.
void petinfo::close() { exitAfterDispatch(); }

}  // namespace game
