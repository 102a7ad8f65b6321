// Scene analytics on the director's scene events.
#include "velm/runtime/flurry_ex.h"

#include "velm/runtime/context.h"

namespace velm::flurry {

namespace {

// Turns the director's scene signals into timed analytics events. loadFlurryEx stores the binding
// in the library context and adds its two listeners once. They look the binding up at each event,
// so a later load swaps it without adding listeners again.
struct FlurryState {
    std::shared_ptr<Binding> binding;
    bool listening = false;
};
FlurryState& state() { return context().states.get<FlurryState>(); }

std::string sceneName(const Value& module) {
    return module.isString() ? module.asString() : module.toString();
}

}  // namespace

std::shared_ptr<Binding> loadFlurryEx(std::shared_ptr<Binding> hostBinding, std::string_view platform) {
    auto& s = state();
    // The base class, whose operations are empty, serves as the stub. It also stands in for a null
    // host binding, so the result is not null.
    s.binding = platform == "win32" || !hostBinding ? std::make_shared<Binding>() : std::move(hostBinding);
    if (!s.listening) {
        s.listening = true;
        auto& d = context().director;
        d.enterModule.add([](const Value& module, const Director::AgentPtr&) {
            if (auto b = state().binding) b->logEvent(sceneName(module), b->args, true);
        });
        d.leavingModule.add([](const Value& module, const Director::AgentPtr&) {
            if (auto b = state().binding) {
                // Clearing happens on leaving, before the next script runs, so arguments which
                // that script sets are still there when enterModule logs its event.
                b->args = Value();
                b->endTimedEvent(sceneName(module));
            }
        });
    }
    return s.binding;
}

std::shared_ptr<Binding> flurry() { return state().binding; }

}  // namespace velm::flurry
