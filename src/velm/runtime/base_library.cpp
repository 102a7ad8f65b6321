// The base library's wiring.
#include "velm/runtime/base_library.h"

#include "velm/runtime/class.h"
#include "velm/runtime/director.h"
#include "velm/runtime/stdlib_ex.h"

namespace velm {

void loadBaseLibrary() {
    static bool loaded = false;
    if (loaded) return;
    loaded = true;
    director().enterModule.add(
        [](const Value&, const Director::AgentPtr&) { classes().releaseUnusedClasses(); });
    setCurrentAgentProvider([] { return director().currentRuntimeAgent(); });
}

}  // namespace velm
