// The scale-and-fade tweens.
#include "game/services/transition_ex.h"

namespace game::transition_ex {

namespace {

using velm::transition::linearInter;

void apply(const velm::transition::Member& m, double v) {
    if (m.set) m.set(v);
}

// Adapts a plain callback to the tween module's form, which also passes a handle. An empty
// callback stays empty, since wrapping it would make the ending call an empty std::function, which
// throws.
velm::transition::Callback ending(std::function<void()> callback) {
    if (!callback) return {};
    return [callback = std::move(callback)](const velm::transition::Handle&) { callback(); };
}

}  // namespace

velm::transition::Handle scalexyAlpha(const std::shared_ptr<host::Agent>& rtAgent, ScaleAlpha node, double time,
                                      Range scale, Range alpha, std::function<void()> callback) {
    // The period's last progress is exactly 1, and linearInter(a, b, 1) is exactly b.
    auto work = [node, scale, alpha](double x, double, double) {
        double s = linearInter(scale.from, scale.to, x);
        apply(node.scaleX, s);
        apply(node.scaleY, s);
        apply(node.alpha, linearInter(alpha.from, alpha.to, x));
    };
    return velm::transition::timePeriod(rtAgent, time, work, ending(std::move(callback)));
}

// Drives only the two scale members; node.alpha is left untouched.
velm::transition::Handle scalexy(const std::shared_ptr<host::Agent>& rtAgent, ScaleAlpha node, double time,
                                 double from, double to, std::function<void()> callback) {
    auto work = [node, from, to](double x, double, double) {
        // Each half is stretched to its own 0 to 1. With from 1 and to 2, progress 0.25 gives 1.5,
        // 0.5 gives 2 and 0.75 gives 1.5 again.
        double s = x < 0.5 ? linearInter(from, to, x * 2) : linearInter(to, from, x * 2 - 1);
        // The last step uses from itself, not an interpolated value.
        if (x >= 1) s = from;
        apply(node.scaleX, s);
        apply(node.scaleY, s);
    };
    return velm::transition::timePeriod(rtAgent, time, work, ending(std::move(callback)));
}

}  // namespace game::transition_ex
