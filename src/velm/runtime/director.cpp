// The scene director.
#include "velm/runtime/director.h"

#include "velm/runtime/context.h"
#include "velm/runtime/display_ex.h"

namespace velm {

// Looks scenes up by name and switches from one to the next. Both load overloads build a Request
// and pass it to run, which lets one enter happen at a time and parks a load made meanwhile. enter
// tears the old scene down, runs the new script and fires the three signals in a fixed order. The
// registry and the director belong to the current library context.
const SceneFn* SceneRegistry::find(const std::string& name) const {
    auto it = scenes_.find(name);
    return it == scenes_.end() ? nullptr : &it->second;
}

SceneRegistry& scenes() { return context().scenes; }
Director& director() { return context().director; }

Value Director::load(const std::string& name, Values args) {
    const SceneFn* fn = scenes().find(name);
    if (!fn) throw Error("module '" + name + "' not found: no scene of that name");
    // The request takes its own copy of the scene function, so registering that name again while
    // the scene runs does not replace the function being executed.
    return run(Request{Value(name), *fn, std::move(args)});
}

namespace {
// A scene given as a function is its own module argument.
class SceneHandle final : public Opaque {
public:
    std::string_view kind() const override { return "function"; }
};
}  // namespace

Value Director::load(SceneFn fn, Values args) {
    return run(Request{Value(std::shared_ptr<Opaque>(std::make_shared<SceneHandle>())), std::move(fn),
                       std::move(args)});
}

Value Director::run(Request req) {
    // busy_ also covers the signal listeners, so a load made from any of them is parked like one
    // made by the script.
    if (busy_) {
        pending_ = std::move(req);
        return Value(true);
    }
    busy_ = true;
    try {
        enter(req);
    } catch (...) {
        // A failed scene leaves the director idle; a load it queued is dropped with it.
        busy_ = false;
        pending_.reset();
        throw;
    }
    busy_ = false;

    if (pending_) {
        // The slot is emptied before the next run, otherwise the moved-from request would be found
        // again after it. The caller then gets the result of the last scene in the chain.
        Request next = std::move(*pending_);
        pending_.reset();
        return run(std::move(next));
    }
    return module_;
}

void Director::enter(const Request& req) {
    if (agent_) {
        // Listeners still find the old agent, module and stages here, since all teardown comes
        // after this dispatch.
        leavingModule.dispatch(module_, agent_);
        // Moving the pointer out leaves agent_ null while the old agent is removed.
        AgentPtr old = std::move(agent_);
        old->remove();
    }
    display::clearStages();
    enteringModule.dispatch(req.module);

    agent_ = host::rootAgent()->createChild();
    // Set before the script runs, so the script already sees itself as the current module. If it
    // throws, module_ and agent_ stay set and the next load sends leavingModule for them.
    module_ = req.module;
    AgentPtr agent = agent_;
    Value result = req.fn(agent, req.args);
    if (result.truthy()) module_ = result;
    enterModule.dispatch(module_, agent_);
}

void Director::reset() {
    if (agent_) agent_->remove();
    agent_.reset();
    module_ = Value();
    busy_ = false;
    pending_.reset();
}

}  // namespace velm
