// Paying for shop entries through the record's dispatch table of operations.
#include "game/services/shopping.h"

#include <cmath>

#include "game/services/record_ops.h"
#include "host/console.h"

namespace game::shopping {

namespace {

struct Call {
    std::string_view trigger;
    std::vector<double> args;
};

// Works out every reward's call and checks it against the dispatch table, before anything is paid.
std::optional<std::vector<Call>> plan(const Entry& entry, int n, const std::vector<double>& bare) {
    std::vector<Call> calls;
    for (const Reward& r : entry.get) {
        Call c{r.trigger, {}};
        if (r.args.size() == 1) {
            c.args = {r.args[0] * n};
        } else if (r.args.size() == 2) {
            c.args = {r.args[0], r.args[1] * n};
        } else if (r.args.empty()) {
            const RecordOp* op = findRecordOp(r.trigger);
            std::size_t want = op ? static_cast<std::size_t>(op->arity) : 0;
            if (want > bare.size()) {
                host::print("shopping: \"" + r.trigger + "\" needs values that this purchase does not give");
                return std::nullopt;
            }
            c.args.assign(bare.begin(), bare.begin() + static_cast<long>(want));
        } else {
            host::print("shopping: \"" + r.trigger + "\" is given more than two values");
            return std::nullopt;
        }
        if (auto why = checkRecordCall(c.trigger, c.args.size())) {
            host::print("shopping: " + *why);
            return std::nullopt;
        }
        calls.push_back(std::move(c));
    }
    return calls;
}

Outcome pay(const Entry& entry, int shopnum, bool gems, const std::vector<double>& bare, const Callback& callback,
            Record& record) {
    if (shopnum < 1 || !std::isfinite(entry.costNum)) {
        host::print("shopping: refused a purchase of " + std::to_string(shopnum) + " units");
        return Outcome::Refused;
    }
    auto calls = plan(entry, shopnum, bare);
    if (!calls) return Outcome::Refused;
    double total = entry.costNum * shopnum;
    if (total > (gems ? record.getgem() : record.getgold())) return Outcome::NotEnough;
    if (gems) record.addgem(-total);
    else record.addgold(-total);
    for (const Call& c : *calls) callRecordOp(record, c.trigger, c.args);
    if (callback) callback("ok");
    return Outcome::Paid;
}

}  // namespace

Outcome payGem(const Entry& entry, int shopnum, const Callback& callback, std::optional<double> petindex,
               std::optional<double> petid, Record& record) {
    std::vector<double> bare;
    if (petindex) {
        bare.push_back(*petindex);
        if (petid) bare.push_back(*petid);
    }
    return pay(entry, shopnum, true, bare, callback, record);
}

Outcome payGold(const Entry& entry, int shopnum, const Callback& callback, Record& record) {
    Outcome out = pay(entry, shopnum, false, {}, callback, record);
    // The prop screen locks its input before paying and unlocks it in the callback.
    if (out != Outcome::Paid && callback) callback(std::nullopt);
    return out;
}

}  // namespace game::shopping
