// Costs and rewards of shop entries and offers: a currency and price, and save-record operations by name.
#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace game::data {

struct Cost {
    std::string_view type;  // the save-record currency that pays: "gem" or "gold"
    int num;                // price of one unit
};

/// A save-record operation named by data, with its numeric arguments: none, {n} or {id, n}.
struct Reward {
    std::string_view trigger;
    std::vector<int> args;
};

/// The operation call a reward makes.
struct RewardCall {
    std::string_view trigger;
    std::vector<double> args;
    bool operator==(const RewardCall&) const = default;
};

/// Units of one buy: absent (or below 1) counts 1.
inline int unitsOf(int shopnum) { return shopnum < 1 ? 1 : shopnum; }

/// The call of a reward for `shopnum` units: {a} gives a x n, {a, b} gives a and b x n; a reward
/// without arguments takes `passThrough` (the pet dialog's column and position, or nothing).
RewardCall rewardCall(const Reward& reward, int shopnum, std::span<const double> passThrough = {});

/// Price of `shopnum` units.
inline long long priceOf(const Cost& cost, int shopnum) {
    return static_cast<long long>(cost.num) * unitsOf(shopnum);
}

}  // namespace game::data
