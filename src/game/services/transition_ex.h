// Two scale-and-fade tweens of the game's screens, on the tween module's timed period.
#pragma once

#include <concepts>
#include <functional>
#include <memory>

#include "host/agent.h"
#include "velm/runtime/transition.h"

namespace game::transition_ex {

struct Range {
    double from;
    double to;
};

/// The members a scale-and-fade tween drives; any of them may be left empty.
struct ScaleAlpha {
    velm::transition::Member scaleX;
    velm::transition::Member scaleY;
    velm::transition::Member alpha;
};

/// The members of a shared node with setScaleX, setScaleY and setAlpha; setting does nothing
/// once the node is gone.
template <class Node>
    requires requires(Node& n, double v) {
        n.setScaleX(v);
        n.setScaleY(v);
        n.setAlpha(v);
    }
ScaleAlpha membersOf(const std::shared_ptr<Node>& node) {
    using velm::transition::setter;
    std::weak_ptr<Node> weak = node;
    auto on = [weak](void (*apply)(Node&, double)) {
        return setter([weak, apply](double v) {
            if (auto n = weak.lock()) apply(*n, v);
        });
    };
    return {on([](Node& n, double v) { n.setScaleX(v); }), on([](Node& n, double v) { n.setScaleY(v); }),
            on([](Node& n, double v) { n.setAlpha(v); })};
}

/// Over `time` seconds both scale axes go linearly from scale.from to scale.to and the alpha from
/// alpha.from to alpha.to; the last step sets the end values exactly, then `callback` (if any).
velm::transition::Handle scalexyAlpha(const std::shared_ptr<host::Agent>& rtAgent, ScaleAlpha node, double time,
                                      Range scale, Range alpha, std::function<void()> callback = {});

/// A pulse: the first half of `time` scales both axes from `from` to `to`, the second half back;
/// at the end both are `from` exactly, then `callback` (if any).
velm::transition::Handle scalexy(const std::shared_ptr<host::Agent>& rtAgent, ScaleAlpha node, double time,
                                 double from, double to, std::function<void()> callback = {});

}  // namespace game::transition_ex
