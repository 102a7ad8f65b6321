// The scale-and-fade tweens.
#include "game/screens/base/transition_ex.h"

namespace game::transition_ex {

namespace {

using velm::transition::linearInter;

// Fits a plain callback to the tween's completion type and drops the handle. An empty callback
// gives an empty Callback, since a wrapper around it would look set and throw
// std::bad_function_call when run.
velm::transition::Callback ending(std::function<void()> callback) {
    if (!callback) return {};
    return [callback = std::move(callback)](const velm::transition::Handle&) { callback(); };
}

}  // namespace

velm::transition::Handle scalexyAlpha(const std::shared_ptr<host::Agent>& rtAgent,
                                      const std::shared_ptr<host::Node>& node, double time, Range scale,
                                      Range alpha, std::function<void()> callback) {
    // The running tween holds the node weakly, so it does not prolong the node's life; each step
    // has to lock it again.
    std::weak_ptr<host::Node> weak = node;
    // The period's last progress is exactly 1, and linearInter(a, b, 1) is exactly b.
    auto work = [weak, scale, alpha](double x, double, double) {
        auto n = weak.lock();
        if (!n) return;
        n->setScale(linearInter(scale.from, scale.to, x));
        n->setAlpha(static_cast<float>(linearInter(alpha.from, alpha.to, x)));
    };
    return velm::transition::timePeriod(rtAgent, time, work, ending(std::move(callback)));
}

velm::transition::Handle scalexy(const std::shared_ptr<host::Agent>& rtAgent,
                                 const std::shared_ptr<host::Node>& node, double time, double from, double to,
                                 std::function<void()> callback) {
    std::weak_ptr<host::Node> weak = node;
    auto work = [weak, from, to](double x, double, double) {
        auto n = weak.lock();
        if (!n) return;
        // With from 1 and to 1.2, x = 0.25 gives 1.1, x = 0.5 starts the way back at 1.2, x = 0.75
        // gives 1.1 again, and x = 1 takes the first branch and sets 1.
        n->setScale(x >= 1    ? from
                    : x < 0.5 ? linearInter(from, to, x * 2)
                              : linearInter(to, from, x * 2 - 1));
    };
    return velm::transition::timePeriod(rtAgent, time, work, ending(std::move(callback)));
}

}  // namespace game::transition_ex
