// Spending gems and gold on shop entries: the price is checked and taken, then the rewards applied.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/services/record.h"

namespace game::shopping {

/// A reward: a record operation by name and up to two values.
struct Reward {
    std::string trigger;
    std::vector<double> args;
};

/// What paying reads of a shop entry (entries are constant data; the units bought are an argument).
struct Entry {
    std::string costType;  // "gem" or "gold"
    double costNum = 0;    // the price of one unit
    std::vector<Reward> get;
};

enum class Outcome { Paid, NotEnough, Refused };

/// Called with "ok" after a purchase; `payGold` also calls it with nothing when it fails.
using Callback = std::function<void(std::optional<std::string_view> result)>;

/// Pays `shopnum` units with gems. Rewards without values get (petindex, petid), as many as the
/// operation takes. Nothing is taken, and the callback is not called, unless the purchase goes through.
Outcome payGem(const Entry& entry, int shopnum, const Callback& callback, std::optional<double> petindex = {},
               std::optional<double> petid = {}, Record& record = game::record());
/// Pays `shopnum` units with gold; rewards without values are called with none.
Outcome payGold(const Entry& entry, int shopnum, const Callback& callback, Record& record = game::record());

}  // namespace game::shopping
