// The cloud transition `StageChange`: close the clouds (fin), start a scene behind them (init), part them
// (open).
#pragma once

#include <functional>
#include <memory>

#include "host/agent.h"
#include "host/scene.h"
#include "velm/gfx/action.h"

namespace game {

/// One transition. Every user makes its own (`create`), so each transition keeps state of its own.
class StageChange : public std::enable_shared_from_this<StageChange> {
public:
    using StagesCallback = std::function<void(const std::shared_ptr<host::Stage2D>& stage1,
                                              const std::shared_ptr<host::Stage2D>& stage15)>;

    static std::shared_ptr<StageChange> create();

    /// Closes the clouds over whatever is drawn on a new top stage, swallowing every tap
    /// meanwhile, then removes its agent and stage and calls `callback`.
    void fin(const std::shared_ptr<host::Agent>& rtAgent, std::function<void()> callback);
    /// Makes `stage1`, `stage15` and `stage2` (in draw order) with the clouds standing closed on
    /// `stage2`; when they stand, calls `callback` with the two scene stages. Returns `stage1` at
    /// once, before the callback.
    std::shared_ptr<host::Stage2D> init(const std::shared_ptr<host::Agent>& rtAgent, StagesCallback callback);
    /// Parts the clouds of `init`, then removes its agent and `stage2` and calls `callback`.
    /// Raises velm::Error when `init` never ran.
    void open(std::function<void()> callback = {});

    const std::shared_ptr<host::Agent>& rtAgent() const { return rtAgent_; }
    const std::shared_ptr<host::Stage2D>& stage1() const { return stage1_; }
    const std::shared_ptr<host::Stage2D>& stage15() const { return stage15_; }
    const std::shared_ptr<host::Stage2D>& stage2() const { return stage2_; }
    const std::shared_ptr<velm::Action>& action() const { return action_; }

private:
    StageChange() = default;

    std::shared_ptr<host::Agent> rtAgent_;
    std::shared_ptr<host::Stage2D> stage1_, stage15_, stage2_;
    std::shared_ptr<velm::Action> action_;
};

/// The effect table of the clouds.
inline constexpr const char* kCloudTable = "cloud.cloundLock";

}  // namespace game
