// `data.item.item`: the ten props, the in-game prop buttons and the level-start offers.
#pragma once

#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "game/data/reward.h"

namespace game::data {

struct ItemRecord {
    int id;                                  // 1..10; the save record counts ids 1..9
    std::string_view cls;                    // `class`, the key name
    std::optional<std::string_view> verify;  // in-game check that enables its button; absent: always
    std::string_view trigger;                // in-game operation that applies it
    std::string_view icon;
    bool delay;             // waits for a target cell
    std::string_view name;  // image of the prop's name
    std::string_view txt;   // description; "\n" breaks lines
};

struct ItemGameButton {
    int itemid;
    std::optional<int> shopid;  // the shop's prop-tab entry that sells it; none for a prop not sold
};

struct OfferInfo {
    std::string_view icon;
    std::string_view name;
    std::string_view txt;
};

/// A prop bought with gold before a level.
struct ReadyOffer {
    int shopid;
    OfferInfo info;
    Cost cost;
    int getId;       // `get.id`: the prop
    int limitLevel;  // `limit.level`: first level at which it is offered
};

struct ItemTable {
    std::vector<ItemRecord> records;      // by id
    std::vector<ItemGameButton> buttons;  // in button order
    std::vector<ReadyOffer> ready;        // by level-start slot

    /// Prints "id:" and the id, then gives the prop of that id, or nothing.
    const ItemRecord* getItemFromIndex(int id) const;
    /// The props keyed by `class`.
    const std::map<std::string_view, const ItemRecord*>& getItems() const;
    const std::vector<ItemGameButton>& getItemGame() const { return buttons; }
    const std::vector<ReadyOffer>& getItemReady() const { return ready; }

    std::map<std::string_view, const ItemRecord*> byClass;
};

const ItemTable& itemTable();

}  // namespace game::data
