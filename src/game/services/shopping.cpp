// Paying for shop entries through the record's dispatch table of operations.
#include "game/services/shopping.h"

#include <algorithm>
#include <span>

#include "game/services/record/record_ops.h"
#include "host/console.h"

namespace game::shopping {

namespace {

// Works out every reward's call and checks it against the dispatch table, before anything is paid.
std::optional<std::vector<data::RewardCall>> plan(const data::ShopEntry& entry, int shopnum,
                                                  const std::vector<double>& bare) {
    std::vector<data::RewardCall> calls;
    for (const data::Reward& r : entry.get) {
        if (r.args.size() > 2) {
            host::print("shopping: \"" + std::string(r.trigger) + "\" is given more than two values");
            return std::nullopt;
        }
        // A reward without values takes as many of (petindex, petid) as its operation takes.
        std::span<const double> pass(bare);
        if (const RecordOp* op = findRecordOp(r.trigger); op && r.args.empty())
            pass = pass.first(std::min(pass.size(), static_cast<std::size_t>(op->arity)));
        data::RewardCall c = data::rewardCall(r, shopnum, pass);
        if (auto why = checkRecordCall(c.trigger, c.args.size())) {
            host::print("shopping: " + *why);
            return std::nullopt;
        }
        calls.push_back(std::move(c));
    }
    return calls;
}

Outcome pay(const data::ShopEntry& entry, int shopnum, bool gems, const std::vector<double>& bare,
            const Callback& callback, Record& record) {
    auto calls = plan(entry, shopnum, bare);
    if (!calls) return Outcome::Refused;
    double total = static_cast<double>(data::priceOf(entry.cost, shopnum));
    if (total > (gems ? record.getgem() : record.getgold())) return Outcome::NotEnough;
    SaveBatch batch(record);
    if (gems)
        record.addgem(-total);
    else
        record.addgold(-total);
    for (const data::RewardCall& c : *calls) callRecordOp(record, c.trigger, c.args);
    if (callback) callback("ok");
    return Outcome::Paid;
}

}  // namespace

Outcome payGem(const data::ShopEntry& entry, int shopnum, const Callback& callback,
               std::optional<double> petindex, std::optional<double> petid, Record& record) {
    std::vector<double> bare;
    if (petindex) {
        bare.push_back(*petindex);
        if (petid) bare.push_back(*petid);
    }
    return pay(entry, shopnum, true, bare, callback, record);
}

Outcome payGold(const data::ShopEntry& entry, int shopnum, const Callback& callback, Record& record) {
    Outcome out = pay(entry, shopnum, false, {}, callback, record);
    // The prop screen locks its input before paying and unlocks it in the callback.
    if (out != Outcome::Paid && callback) callback(std::nullopt);
    return out;
}

}  // namespace game::shopping
