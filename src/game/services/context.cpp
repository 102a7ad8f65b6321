// The current game context.
#include "game/services/context.h"

#include "velm/runtime/director.h"

namespace game {

// Joins the back-key registry to the director and passes the current-context calls on to the
// host's holder. The agent is looked up at each registration, so a handler binds to the scene
// running then.
Context::Context() {
    backspace.setSceneAgentProvider([] { return velm::director().currentRuntimeAgent().get(); });
}

Context& context() { return host::CurrentContext<Context>::get(); }
Context* createContext() { return host::CurrentContext<Context>::create(); }
void destroyContext(Context* ctx) { host::CurrentContext<Context>::destroy(ctx); }
Context* currentContext() { return host::CurrentContext<Context>::current(); }
void setCurrentContext(Context* ctx) { host::CurrentContext<Context>::set(ctx); }

}  // namespace game
