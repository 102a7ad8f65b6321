// The base library's wiring.
#include "velm/runtime/base_library.h"

#include "velm/runtime/class.h"
#include "velm/runtime/context.h"
#include "velm/runtime/director.h"
#include "velm/runtime/stdlib_ex.h"

namespace velm {

namespace {
// Connects class release and agent lookup to the director once per library context, with a flag in
// the context's states blocking repeats.
struct BaseLibrary {
    bool loaded = false;
};
}  // namespace

void loadBaseLibrary() {
    bool& loaded = context().states.get<BaseLibrary>().loaded;
    if (loaded) return;
    // Set before the wiring, so a nested call returns at once.
    loaded = true;
    {
        GlobalAlertExemption exempt;
        setGlobal("_STDLIB_EX_VER", kStdlibExVersion);
    }
    director().enterModule.add(
        [](const Value&, const Director::AgentPtr&) { classes().releaseUnusedClasses(); });
    setCurrentAgentProvider([] { return director().currentRuntimeAgent(); });
}

}  // namespace velm
