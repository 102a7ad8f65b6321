// The cloud transition.
#include "game/screens/base/stage_change.h"

#include <utility>

#include "host/heap.h"
#include "velm/gfx/effect_tables.h"
#include "velm/runtime/display_ex.h"
#include "velm/runtime/value.h"
#include "velm/ui/shapes.h"
#include "velm/ui/touch.h"

namespace game {

std::shared_ptr<StageChange> StageChange::create() { return std::shared_ptr<StageChange>(new StageChange()); }

void StageChange::fin(const std::shared_ptr<host::Agent>& rtAgent, std::function<void()> callback) {
    auto agent = rtAgent->createChild();
    auto stage = velm::display::newStage2D();
    // The newest root is offered touches first, so this one takes every touch while the clouds close.
    velm::ui::gesture().registerRoot(agent)->withShape(velm::ui::ScreenMask::create()).catchTap();
    auto action = velm::Action::create(agent, stage, velm::loadEffectTable(kCloudTable));
    std::weak_ptr<velm::Action> weakAction = action;
    action->playAction("fin", [weakAction, agent, stage, callback = std::move(callback)] {
        auto a = weakAction.lock();
        if (!a) return;
        a->playAction("fwait", [agent, stage, callback] {
            agent->remove();
            velm::display::removeStage(stage.get());
            if (callback) callback();
        });
    });
}

std::shared_ptr<host::Stage2D> StageChange::init(const std::shared_ptr<host::Agent>& rtAgent,
                                                 StagesCallback callback) {
    rtAgent_ = rtAgent->createChild();
    stage1_ = velm::display::newStage2D();
    stage15_ = velm::display::newStage2D();
    stage2_ = velm::display::newStage2D();
    action_ = velm::Action::create(rtAgent_, stage2_, velm::loadEffectTable(kCloudTable));
    std::weak_ptr<StageChange> weak = weak_from_this();
    action_->playAction("fwait", [weak, callback = std::move(callback)] {
        auto self = weak.lock();
        if (self && callback) callback(self->stage1_, self->stage15_);
    });
    return stage1_;
}

void StageChange::open(std::function<void()> callback) {
    if (!action_) throw velm::Error("StageChange.open: no cloud player (init was not called)");
    auto self = shared_from_this();
    action_->playAction("fout", [self, callback = std::move(callback)] {
        self->rtAgent_->remove();
        velm::display::removeStage(self->stage2_.get());
        // The new scene stands built: what the old one left free and the new one did not take
        // goes back to the system. Asked only now, the scene's building reused those pages
        // instead of faulting fresh ones in.
        host::returnFreeMemorySoon();
        if (callback) callback();
    });
}

}  // namespace game
