// The library's context: the director and scene registry, the class registry, the load queue,
// the error log, the audio wrapper and the resource monitor, and the states of the library's other modules
// (stage registry, gesture layer, caches, hooks), made and ended explicitly like the host's.
#pragma once

#include <memory>

#include "host/context.h"
#include "velm/runtime/audio_manager.h"
#include "velm/runtime/class.h"
#include "velm/runtime/director.h"
#include "velm/runtime/loading.h"
#include "velm/runtime/log.h"
#include "velm/runtime/memory.h"

namespace velm {

/// Members are destroyed in the reverse order of their declaration; the module states go first.
struct Context {
    Context() = default;
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    /// The resource monitor, when the configuration step started one: declared first, so that it
    /// still reports what the rest of the context releases as it ends.
    std::unique_ptr<ResourceMonitor> monitor;
    ClassRegistry classes;
    SceneRegistry scenes;
    Log errorLog;
    Loading loading;
    /// Made on first use, over the host backend and input of that moment (start-up installs the
    /// backend before any sound plays).
    std::unique_ptr<AudioManager> audio;
    Director director;
    /// The states of the runtime's smaller modules and of ui, gfx and gameui3, by type.
    host::StateSet states;
};

/// The current library context: the one made current last, else the program's default one
/// (made on first use, on the host context current then, and never destroyed).
Context& context();
/// Makes a library context on the current host context and makes it current.
Context* createContext();
/// Ends a context (while it is current); when it was the current one, the default serves again.
void destroyContext(Context* ctx);
/// The context made current explicitly, or null while the default one serves.
Context* currentContext();
void setCurrentContext(Context* ctx);

}  // namespace velm
