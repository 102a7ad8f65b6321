// `data.shop.shop` (prop tab, pet eggs, energy offers, material packs) and `data.shop.gem`.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "game/data/reward.h"

namespace game::data {

struct ShopInfo {
    int itemid;  // a prop of `data.item.item`
    std::string_view icon;
    std::string_view name;  // image of the prop's name
    std::string_view txt;
};

/// A shop entry. Entries are shared and never written: the units of a buy (`shopnum`) travel as an
/// argument of `priceOf` and `rewardCall`.
struct ShopEntry {
    int shopid;                    // unique within its section
    std::optional<int> shopPos;    // place on the prop tab (prop-tab entries only)
    std::optional<ShopInfo> info;  // prop-tab entries only
    Cost cost;
    std::vector<Reward> get;
    std::optional<int> limitMax;  // `limit.max`: the most units one buy may take (prop tab)
};

struct ShopTable {
    std::vector<ShopEntry> item;                   // the prop tab
    std::array<std::vector<ShopEntry>, 5> buypet;  // [column][position] of the pet table
    std::vector<ShopEntry> energy;                 // 1 refill, 2 five more maximum
    std::vector<ShopEntry> stuff;                  // 1-3 yellow, 4-6 blue material packs

    /// The first prop-tab entry at that place, or nothing.
    const ShopEntry* getItemFromPosition(int pos) const;
    /// Prints "shopid:" and the id, then gives the first prop-tab entry with that id, or nothing.
    const ShopEntry* getItemFromShopid(int shopid) const;
    /// The pet egg entry of a column and position, or nothing where the pet table has no pet.
    const ShopEntry* buyPetEntry(int column, int position) const;
};

/// `data.shop.gem`: [1] the gems of an energy refill, [2] of five more maximum energy.
struct GemPrices {
    std::array<int, 2> prices;
};

const ShopTable& shopTable();
/// The frame of the interface sheet that pictures a currency of `Cost::type` ("gem" or "gold").
std::string_view currencyFrame(std::string_view type);
const GemPrices& gemPrices();

}  // namespace game::data
