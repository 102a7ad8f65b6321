// Debug keys.
#include "velm/runtime/input_key_ex.h"

#include "host/console.h"
#include "velm/runtime/context.h"
#include "velm/runtime/director.h"

namespace velm::inputKeyEx {

namespace {
// The debug keys' time rate and pause, in the library context.
struct DebugKeys {
    double rate = 1;
    bool paused = false;
};
DebugKeys& keys() { return context().states.get<DebugKeys>(); }
}  // namespace

double timeRate() { return keys().rate; }

// Only the stored values change; a running agent keeps its present pause state and rate.
void reset() {
    keys().rate = 1;
    keys().paused = false;
}

void onKey(std::string_view type, std::string_view name) {
    // Acting on the press alone keeps the release of the same key from toggling the pause a second
    // time.
    if (type != "down") return;
    if (name == "space") {
        auto agent = director().currentRuntimeAgent();
        if (!agent)
            throw Error(
                "can not get rtAgent from function director.currentRuntimeAgent \n "
                "无法从函数director.currentRuntimeAgent中获取rtAgent");
        if (keys().paused) {
            agent->resume();
            host::print("rtAgent:已恢复");
        } else {
            agent->pause();
            host::print("rtAgent:已暂停");
        }
        keys().paused = !keys().paused;
        return;
    }
    // The digits 1 to 9 set the rate outright, while 0 falls through to the ignored keys. Minus
    // and plus scale the present rate by inverse factors: from 1, minus gives 0.8 and plus gives
    // 1.25, and one undoes the other apart from rounding.
    if (name.size() == 1 && name[0] >= '1' && name[0] <= '9')
        keys().rate = name[0] - '0';
    else if (name == "-")
        keys().rate *= 0.8;
    else if (name == "+")
        keys().rate /= 0.8;
    else
        return;
    // Unlike space, the rate keys work without a scene: the new rate is stored and printed, and
    // just the call on the agent is left out.
    if (auto agent = director().currentRuntimeAgent()) agent->setTimeRate(keys().rate);
    host::print("设置时间倍率:" + Value(keys().rate).toString());
}

}  // namespace velm::inputKeyEx
