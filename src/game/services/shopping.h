// Spending gems and gold on shop entries: the price is checked and taken, then the rewards applied.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/shop.h"
#include "game/services/record/record.h"

namespace game::shopping {

enum class Outcome { Paid, NotEnough, Refused };

/// Called with "ok" after a purchase; `payGold` also calls it with nothing when it fails.
using Callback = std::function<void(std::optional<std::string_view> result)>;

/// Pays `shopnum` units (below 1 counts 1) with gems. Rewards without values get (petindex, petid), as many
/// as the operation takes. Nothing is taken, and the callback is not called, unless the purchase goes
/// through.
Outcome payGem(const data::ShopEntry& entry, int shopnum, const Callback& callback,
               std::optional<double> petindex = {}, std::optional<double> petid = {},
               Record& record = game::record());
/// Pays `shopnum` units with gold; rewards without values are called with none.
Outcome payGold(const data::ShopEntry& entry, int shopnum, const Callback& callback,
                Record& record = game::record());

}  // namespace game::shopping
