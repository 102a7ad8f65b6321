// The current library context.
#include "velm/runtime/context.h"

namespace velm {

// Forwards the library's context operations to the host's CurrentContext template, which creates,
// selects and ends Context instances and supplies the default one.
Context& context() { return host::CurrentContext<Context>::get(); }
Context* createContext() { return host::CurrentContext<Context>::create(); }
void destroyContext(Context* ctx) { host::CurrentContext<Context>::destroy(ctx); }
Context* currentContext() { return host::CurrentContext<Context>::current(); }
void setCurrentContext(Context* ctx) { host::CurrentContext<Context>::set(ctx); }

}  // namespace velm
