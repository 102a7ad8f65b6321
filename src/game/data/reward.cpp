// Reward calls scaled by the units bought.
#include "game/data/reward.h"

namespace game::data {

RewardCall rewardCall(const Reward& reward, int shopnum, std::span<const double> passThrough) {
    const double n = unitsOf(shopnum);
    // Only the amount is scaled: {7, 1} with shopnum 3 gives 7 and 3, since the first of two
    // arguments is an id. Passed-through values stay unscaled too.
    RewardCall call{reward.trigger, {}};
    if (reward.args.empty())
        call.args.assign(passThrough.begin(), passThrough.end());
    else if (reward.args.size() == 1)
        call.args = {reward.args[0] * n};
    else
        call.args = {static_cast<double>(reward.args[0]), reward.args[1] * n};
    return call;
}

}  // namespace game::data
