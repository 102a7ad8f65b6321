// The pet egg panel's opener.
#include "game/core/buy_pet_tips.h"

#include "game/services/context.h"
#include "host/console.h"

namespace game::core {

namespace {
// Keeps one replaceable opener in the current context's state, so the pet slots can open a dialog
// without depending on its code; while it is empty, `openBuyPetTips` itself reports the close.
struct BuyPetTipsState {
    BuyPetTipsOpener opener;
};
BuyPetTipsOpener& opener() { return context().states.get<BuyPetTipsState>().opener; }
}  // namespace

void setBuyPetTips(BuyPetTipsOpener o) { opener() = std::move(o); }

void openBuyPetTips(BuyPetTipsArgs args) {
    if (auto& o = opener()) {
        o(std::move(args));
        return;
    }
    host::print("BuyPetTips: no dialog registered");
    if (args.unlock) args.unlock(std::string("esc"));
}

}  // namespace game::core
