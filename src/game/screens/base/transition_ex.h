// Two scale-and-fade tweens of the game's screens, on the tween module's timed period.
#pragma once

#include <functional>
#include <memory>

#include "host/agent.h"
#include "host/scene.h"
#include "velm/runtime/transition.h"

namespace game::transition_ex {

struct Range {
    double from;
    double to;
};

/// Over `time` seconds both scale axes of the node go linearly from scale.from to scale.to and
/// its alpha from alpha.from to alpha.to; the last step sets the end values exactly, then
/// `callback` (if any). A node that is gone meanwhile is left alone; the callback still comes.
velm::transition::Handle scalexyAlpha(const std::shared_ptr<host::Agent>& rtAgent,
                                      const std::shared_ptr<host::Node>& node, double time, Range scale,
                                      Range alpha, std::function<void()> callback = {});

/// A pulse: the first half of `time` scales both axes from `from` to `to`, the second half back;
/// at the end both are `from` exactly, then `callback` (if any).
velm::transition::Handle scalexy(const std::shared_ptr<host::Agent>& rtAgent,
                                 const std::shared_ptr<host::Node>& node, double time, double from, double to,
                                 std::function<void()> callback = {});

}  // namespace game::transition_ex
