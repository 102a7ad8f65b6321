// The current host context and the typed state set.
#include "host/context.h"

namespace host {

StateSet::~StateSet() {
    // One at a time from the newest: a destructor may still ask for an older state.
    while (!entries_.empty()) {
        Entry e = entries_.back();
        entries_.pop_back();
        e.destroy(e.state);
    }
}

Context& context() { return CurrentContext<Context>::get(); }
Context* createContext() { return CurrentContext<Context>::create(); }
void destroyContext(Context* ctx) { CurrentContext<Context>::destroy(ctx); }
Context* currentContext() { return CurrentContext<Context>::current(); }
void setCurrentContext(Context* ctx) { CurrentContext<Context>::set(ctx); }

}  // namespace host
