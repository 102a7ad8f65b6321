// The material prompt and the material packs.
#include "game/screens/pets/stuff_prompt.h"

#include <algorithm>
#include <utility>

#include "game/data/point.h"
#include "game/data/shop.h"
#include "game/screens/base/guide_symbols.h"
#include "game/screens/pets/pet_common.h"
#include "game/screens/shop/tittle_control.h"
#include "game/services/checked_int.h"
#include "game/services/guide/guidemanager.h"
#include "game/services/record/record.h"
#include "game/services/shopping.h"
#include "host/console.h"

namespace game {

namespace {
// Sells the materials a pet's next level lacks. StuffPrompt prices the gap with stuffShortfall;
// paying takes gems and held materials and reports the changes to the opener's callback. Its close
// button opens BuyStuffTips instead, which sells fixed packs for gems and then refreshes its
// counts. The opener's unlock travels along this path: the prompt holds it first, and closeToPacks
// passes it to the packs.
constexpr int kStuffGuide = 14;
constexpr const char* kPackSelectors[] = {"btt_buystuff1_260", "btt_buystuff1_600", "btt_buystuff1_990",
                                          "btt_buystuff2_240", "btt_buystuff2_400", "btt_buystuff2_600"};
}  // namespace

// With a need of 10 and 4 held, 6 are missing and priced, and take1() gives 10 - 6 = 4. A level
// without a table row leaves both needs, and so both missing counts, at 0.
StuffShortfall stuffShortfall(const data::PetRecord& pet, int level) {
    StuffShortfall s;
    if (const data::PetLevelRow* row = pet.level(level)) {
        s.need1 = row->stuff1;
        s.need2 = row->stuff2;
    }
    const Record& r = record();
    // The floor at 0 keeps a surplus of one material from counting as a negative shortage.
    s.missing1 = std::max(0LL, s.need1 - checkedInt(r.getstuff1()));
    s.missing2 = std::max(0LL, s.need2 - checkedInt(r.getstuff2()));
    auto place = data::petTable().getPetArrayFromIndex(pet.id);
    // A pet id without a place in the table is priced as position 1.
    const int position = place ? place->position : 1;
    const auto& prices = data::stuffTable();
    s.price = prices.price(position, data::Material::stuff1, s.missing1) +
              prices.price(position, data::Material::stuff2, s.missing2);
    return s;
}

// ---- the prompt ------------------------------------------------------------------------------

std::shared_ptr<StuffPrompt> StuffPrompt::create(const std::shared_ptr<host::Agent>& rtAgent, Args args) {
    std::shared_ptr<StuffPrompt> prompt(new StuffPrompt());
    prompt->openerAgent_ = rtAgent;
    // The opener's unlock reaches it when the prompt closes by paying or by the back key; the
    // close button hands it on to the packs, so the opener stays locked until they close.
    prompt->openUnder(rtAgent, args.unlock);
    // Moved only after openUnder has received args.unlock; in the reverse order it would get an
    // emptied function.
    prompt->args_ = std::move(args);
    prompt->enter();
    return prompt;
}

void StuffPrompt::enter() {
    enterPanel<StuffPrompt>(
        {.uri = kStuffPromptLayout,
         .back = [](StuffPrompt& p) { p.exitAfterDispatch({"back"}); },
         .animate = [](StuffPrompt& p) { p.playAction("pauseAction", "shake"); },
         .ready =
             [](StuffPrompt& p) {
                 p.show();
                 p.registerEvent<StuffPrompt>(
                     *p.layout.selectors,
                     {{"btt_ok", [](StuffPrompt& s, const velm::Values&) { s.pay(); }},
                      {"btt_exit", [](StuffPrompt& s, const velm::Values&) { s.closeToPacks(); }}});
                 if (!record().isGuideCompleted(kStuffGuide)) {
                     // The symbols are registered before the guide check, so they are already in
                     // place when the guide runs.
                     registerGuideSymbols(p.rtAgent, "duihuan", p.layout);
                     guideManager().check(kStuffGuide);
                 }
             }});
}

void StuffPrompt::show() {
    shortfall_ = stuffShortfall(*args_.pet, args_.level);
    setLabel(layout, "font_stuff_num1", shortfall_.missing1);
    setLabel(layout, "font_stuff_num2", shortfall_.missing2);
    setLabel(layout, "font_gem_num", shortfall_.price);
}

void StuffPrompt::pay() {
    if (isClosed()) return;
    // Recomputed at the moment of payment, because the record may have changed since the panel
    // opened; the labels and the charge then rest on the same numbers.
    show();
    Record& r = record();
    // Too few gems leaves the prompt open and the record untouched. A price equal to the gems held
    // goes through.
    if (shortfall_.price > r.getgem()) return;
    const StuffShortfall s = shortfall_;
    exitAfterDispatch();
    SaveBatch batch(r);  // the gems, the materials and the level they buy: one write
    r.addgem(static_cast<double>(-s.price));
    r.addstuff1(static_cast<double>(-s.take1()));
    r.addstuff2(static_cast<double>(-s.take2()));
    // Runs while the batch is still in scope, so record changes made by the callback join that
    // write. With a need of 10 and 4 held, it gets -4 for that material, not -10.
    if (args_.callback) args_.callback(-s.price, -s.take1(), -s.take2());
}

void StuffPrompt::closeToPacks() {
    if (isClosed()) return;
    // Emptied before the exit, so that leaving the prompt does not fire it; the copy in args_ is
    // left for the packs.
    args->unlock = nullptr;
    exitAfterDispatch();
    BuyStuffTips::Args packs;
    packs.rtAgent = openerAgent_;
    packs.pet_tittle = args_.pet_tittle;
    // Holds its own copy of the unlock, so it still works once the prompt is gone. The wrapper
    // only drops the result argument, which the opener's function does not take.
    packs.unlock = [unlock = args_.unlock](const UnlockResult&) {
        if (unlock) unlock();
    };
    BuyStuffTips::create(std::move(packs));
}

// ---- the packs -------------------------------------------------------------------------------

std::shared_ptr<BuyStuffTips> BuyStuffTips::create(Args args) {
    std::shared_ptr<BuyStuffTips> packs(new BuyStuffTips());
    packs->openUnder(args.rtAgent, args.unlock);
    packs->args_ = std::move(args);
    packs->enter();
    return packs;
}

void BuyStuffTips::enter() {
    enterPanel<BuyStuffTips>(
        {.uri = kStuffPacksLayout,
         .back = [](BuyStuffTips& p) { p.close({"back"}); },
         .animate = [](BuyStuffTips& p) { p.playAction("shakeAction", "fin"); },
         .ready =
             [](BuyStuffTips& p) {
                 p.refresh();
                 UI::Handlers<BuyStuffTips> handlers{
                     {"btt_exit", [](BuyStuffTips& b, const velm::Values&) { b.close({"esc"}); }}};
                 // Each handler captures i by value and so keeps its own pack number; pack numbers
                 // start at 1, the selector array at 0.
                 for (int i = 1; i <= 6; ++i)
                     handlers[kPackSelectors[i - 1]] = [i](BuyStuffTips& b, const velm::Values&) {
                         b.buy(i);
                     };
                 p.registerEvent<BuyStuffTips>(*p.layout.selectors, handlers);
                 if (!record().isGuideCompleted(kStuffGuide)) guideManager().check(kStuffGuide);
             }});
}

void BuyStuffTips::refresh() {
    setLabel(layout, "stuff1_num", checkedInt(record().getstuff1()));
    setLabel(layout, "stuff2_num", checkedInt(record().getstuff2()));
    // The title bar is held weakly: if its screen has gone, only the two labels here are updated.
    if (auto bar = args_.pet_tittle.lock()) bar->setData();
}

void BuyStuffTips::buy(int pack) {
    const auto& packs = data::shopTable().stuff;
    // The upper bound comes from the shop table, so a table with fewer packs than buttons makes
    // the extra buttons do nothing.
    if (isClosed() || pack < 1 || pack > static_cast<int>(packs.size())) return;
    // The payment callback holds the panel weakly: if it runs after the panel is gone, the message
    // is still printed and the refresh is skipped.
    std::weak_ptr<BuyStuffTips> weak = std::static_pointer_cast<BuyStuffTips>(shared_from_this());
    shopping::payGem(packs[static_cast<std::size_t>(pack - 1)], 1, [weak](std::optional<std::string_view>) {
        host::print("购买材料成功");
        if (auto p = weak.lock()) p->refresh();
    });
}

void BuyStuffTips::close(const UnlockResult& result) { exitAfterDispatch(result); }

}  // namespace game
