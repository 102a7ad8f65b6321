// The game's context: the services every screen reaches (save record, preloader and sheet cache,
// back key, tutorial runner, debug switches) and the states of the game's other modules, made and
// ended explicitly like the host's and the library's.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "game/services/backspace.h"
#include "game/services/debugcfg.h"
#include "game/services/guide/guidemanager.h"
#include "game/services/record/record.h"
#include "game/services/rescache.h"
#include "host/context.h"

namespace game {

/// The game's request to end the run: the frame loop stops and the executable prints `why`
/// and exits with `status`.
struct ExitRequest {
    int status = 1;
    std::string why;
};

/// Members are destroyed in the reverse order of their declaration; the module states go first.
struct Context {
    /// Back-key handlers registered without an agent follow the director's current scene.
    Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    DebugConfig debugcfg;
    /// Read from the save files on first use unless start-up set one.
    std::unique_ptr<Record> record;
    Rescache rescache;
    /// Handlers leave with the director's scene of their registration.
    BackKeyRegistry backspace;
    /// Made on first use on the current frame loop (and again when that loop has ended).
    std::unique_ptr<GuideManager> guide;
    /// The states of the helpers, the screens and start-up, by type.
    host::StateSet states;
    /// Set when the run is to end (a level given to `--level` that cannot be played).
    std::optional<ExitRequest> exitRequest;
};

/// The current game context: the one made current last, else the program's default one (made
/// on first use and never destroyed).
Context& context();
/// Makes a game context and makes it current.
Context* createContext();
/// Ends a context (while it is current); when it was the current one, the default serves again.
void destroyContext(Context* ctx);
/// The context made current explicitly, or null while the default one serves.
Context* currentContext();
void setCurrentContext(Context* ctx);

}  // namespace game
