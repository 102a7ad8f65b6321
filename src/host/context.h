// The host context: everything the platform layer keeps for one run of the program, made and
// ended explicitly, and the typed state set that the contexts of the layers above build on.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/audio.h"
#include "host/display.h"
#include "host/files.h"
#include "host/input.h"
#include "host/presentation.h"
#include "host/random.h"
#include "host/resources.h"
#include "host/scene.h"
#include "host/signal.h"
#include "host/texture.h"

namespace host {

/// States by type, each made on first use and destroyed with the set in the reverse order of
/// making. A module keeps its private state here (`states.get<GestureState>()`) when the context
/// that holds the set cannot name the module's types.
class StateSet {
public:
    StateSet() = default;
    ~StateSet();
    StateSet(const StateSet&) = delete;
    StateSet& operator=(const StateSet&) = delete;

    template <class T>
    T& get() {
        const void* key = keyOf<T>();
        for (const Entry& e : entries_)
            if (e.key == key) return *static_cast<T*>(e.state);
        // Made before it is entered: its constructor may ask for other states.
        auto* state = new T();
        entries_.push_back(Entry{key, state, [](void* p) { delete static_cast<T*>(p); }});
        return *state;
    }

private:
    struct Entry {
        const void* key;
        void* state;
        void (*destroy)(void*);
    };
    template <class T>
    static const void* keyOf() {
        static const char key = 0;
        return &key;
    }
    std::vector<Entry> entries_;
};

/// The bookkeeping of one layer's current context `C`: explicitly made contexts, and a default
/// one, made on first use and never destroyed (objects that statics hold may still release
/// resources into it while the program ends).
template <class C>
class CurrentContext {
public:
    static C& get() {
        if (current_) return *current_;
        static C* fallback = new C();
        return *fallback;
    }
    static C* create() {
        current_ = new C();
        return current_;
    }
    /// Destroys `ctx` while it is current, so that what its members release finds it; when it was
    /// the current one, the default serves again.
    static void destroy(C* ctx) {
        if (!ctx) return;
        C* was = current_;
        current_ = ctx;
        delete ctx;
        current_ = was == ctx ? nullptr : was;
    }
    static C* current() { return current_; }
    static void set(C* ctx) { current_ = ctx; }

private:
    static inline C* current_ = nullptr;
};

/// The platform's state. Members are destroyed in the reverse order of their declaration: the
/// texture cache and the resource events outlive the display and audio that release resources.
struct Context {
    Context() = default;
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    FileRoots fileRoots;
    RealRoots realRoots;
    WriteFailHook writeFail = nullptr;
    Signal<const ResourceInfo&> resourceLoaded;
    Signal<const ResourceInfo&> resourceReleased;
    ResourceFilter resourceFilter;
    ResourceMaker textureMaker;
    ResourceMaker soundMaker;
    /// Textures by URI, shared while anyone holds them.
    std::map<std::string, std::weak_ptr<Texture>, std::less<>> textures;
    /// Textures by URI that nobody holds any more, kept decoded for a while (after `textures`
    /// and the resource events, so that they are released while both are still there).
    RecentTextures recentTextures;
    Random generator{1};
    Random* rng = &generator;  // the generator every draw uses; tests may install their own
    Input input;
    std::shared_ptr<Audio> audio;  // the silent backend until one is set
    PresentationRegistry presentations;
    /// Node removals waiting for the outermost SceneLock to end.
    int sceneLockDepth = 0;
    std::vector<std::shared_ptr<Node>> pendingRemovals;
    /// A scene change asked the frame loop to give the allocator's free memory back.
    bool freeMemoryWanted = false;
    Display display;
};

/// The current context: the one made current last, else the program's default one, made on
/// first use and never destroyed (every program and test that makes none runs on it).
Context& context();
/// Makes a context and makes it current.
Context* createContext();
/// Ends a context (while it is current, so that what its members release finds it); when it was
/// the current one, the default becomes current again.
void destroyContext(Context* ctx);
/// The context made current explicitly, or null while the default one serves.
Context* currentContext();
void setCurrentContext(Context* ctx);

}  // namespace host
