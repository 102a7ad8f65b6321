// The shop tables. Prop-tab entries take the icon, name image and text of the prop they sell; the
// egg and energy prices are those the pet and energy dialogs show.
#include "game/data/shop.h"

#include <string>

#include "game/data/item.h"
#include "game/data/pet.h"
#include "host/console.h"

namespace game::data {

namespace {

ShopTable build() {
    ShopTable t;
    const ItemTable& items = itemTable();
    // shopPos -> {prop, gems}; positions 7 to 9 sell the props no in-game button offers.
    constexpr std::array<std::array<int, 2>, 9> props{
        {{1, 60}, {3, 20}, {4, 40}, {5, 30}, {7, 30}, {9, 50}, {2, 90}, {6, 30}, {8, 40}}};
    for (int pos = 1; pos <= 9; ++pos) {
        const auto [prop, gems] = props[pos - 1];
        const ItemRecord& r = items.records[prop - 1];
        t.item.push_back({20000 + pos,
                          pos,
                          ShopInfo{prop, r.icon, r.name, r.txt},
                          {"gem", gems},
                          {{"additem", {prop, 1}}},
                          10});
    }
    const PetTable& pets = petTable();
    for (int c = 1; c <= kPetColumns; ++c)
        for (int p = 1; p <= static_cast<int>(pets.list[c - 1].size()); ++p)
            t.buypet[c - 1].push_back({40000 + c * 10 + p,
                                       std::nullopt,
                                       std::nullopt,
                                       {"gem", p == 1 ? 500 : 600},
                                       {{"buyPet", {}}},
                                       std::nullopt});
    t.energy = {
        {50001, std::nullopt, std::nullopt, {"gem", 240}, {{"setEnergyFull", {}}}, std::nullopt},
        {50002, std::nullopt, std::nullopt, {"gem", 250}, {{"addlife", {5}}}, std::nullopt},
    };
    auto pack = [&](int shopid, int gems, std::string_view op, int amount) {
        t.stuff.push_back(
            {shopid, std::nullopt, std::nullopt, {"gem", gems}, {{op, {amount}}}, std::nullopt});
    };
    // The packs of the buttons btt_buystuff1_260 ... btt_buystuff2_600, a little below the
    // shortfall price of the same amount.
    pack(60001, 40, "addstuff1", 260);
    pack(60002, 80, "addstuff1", 600);
    pack(60003, 120, "addstuff1", 990);
    pack(60004, 100, "addstuff2", 240);
    pack(60005, 160, "addstuff2", 400);
    pack(60006, 200, "addstuff2", 600);
    return t;
}

}  // namespace

const ShopEntry* ShopTable::getItemFromPosition(int pos) const {
    for (const auto& e : item)
        if (e.shopPos == pos) return &e;
    return nullptr;
}

const ShopEntry* ShopTable::getItemFromShopid(int shopid) const {
    host::print("shopid:\t" + std::to_string(shopid));
    for (const auto& e : item)
        if (e.shopid == shopid) return &e;
    return nullptr;
}

const ShopEntry* ShopTable::buyPetEntry(int column, int position) const {
    if (column < 1 || column > static_cast<int>(buypet.size())) return nullptr;
    const auto& col = buypet[column - 1];
    if (position < 1 || position > static_cast<int>(col.size())) return nullptr;
    return &col[position - 1];
}

const ShopTable& shopTable() {
    static const ShopTable table = build();
    return table;
}

std::string_view currencyFrame(std::string_view type) {
    return type == "gold" ? "ui_main_chip.png" : "ui_public_gem.png";
}

const GemPrices& gemPrices() {
    static const GemPrices table{{240, 250}};
    return table;
}

}  // namespace game::data
