// Debug keys.
#include "velm/runtime/input_key_ex.h"

#include "host/console.h"
#include "velm/runtime/director.h"

namespace velm::inputKeyEx {

namespace {
double g_rate = 1;
bool g_paused = false;
}  // namespace

double timeRate() { return g_rate; }

void reset() {
    g_rate = 1;
    g_paused = false;
}

void onKey(std::string_view type, std::string_view name) {
    if (type != "down") return;
    if (name == "space") {
        auto agent = director().currentRuntimeAgent();
        if (!agent)
            throw Error(
                "can not get rtAgent from function director.currentRuntimeAgent \n "
                "无法从函数director.currentRuntimeAgent中获取rtAgent");
        if (g_paused) {
            agent->resume();
            host::print("rtAgent:已恢复");
        } else {
            agent->pause();
            host::print("rtAgent:已暂停");
        }
        g_paused = !g_paused;
        return;
    }
    if (name.size() == 1 && name[0] >= '1' && name[0] <= '9')
        g_rate = name[0] - '0';
    else if (name == "-")
        g_rate *= 0.8;
    else if (name == "+")
        g_rate /= 0.8;
    else
        return;
    if (auto agent = director().currentRuntimeAgent()) agent->setTimeRate(g_rate);
    host::print("设置时间倍率:" + Value(g_rate).toString());
}

}  // namespace velm::inputKeyEx
