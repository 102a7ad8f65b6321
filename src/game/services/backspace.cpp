// The back-key registry.
#include "game/services/backspace.h"

#include <algorithm>

#include "game/services/context.h"
#include "host/agent.h"

namespace game {

// Keeps the back-key handlers in order of first registration and calls them when the key is
// released. Handlers are compared by pointer, so a caller must keep the one made here to remove it
// later. Each registration gets a fresh number, which ties it to the scene agent whose destruction
// ends it.
BackHandler makeBackHandler(std::function<void()> fn) {
    return std::make_shared<const std::function<void()>>(std::move(fn));
}

// Shared so that destroy listeners on agents can watch the state weakly and do nothing once the
// registry is gone.
BackKeyRegistry::BackKeyRegistry() : state_(std::make_shared<State>()) {}

void BackKeyRegistry::registerHandler(const BackHandler& handler, host::Agent* sceneAgent) {
    if (!handler) return;
    // Example: a handler registered under scene A gets 1, then under scene B gets 2. When A is
    // destroyed its listener looks for 1, finds 2 and leaves the entry alone.
    std::uint64_t reg = ++state_->lastRegistration;
    auto it = std::find_if(state_->entries.begin(), state_->entries.end(),
                           [&](const Entry& e) { return e.handler == handler; });
    // A repeated registration keeps its old place in the calling order.
    if (it != state_->entries.end())
        it->registration = reg;
    else
        state_->entries.push_back(Entry{handler, reg});
    if (!sceneAgent) return;
    // Only this registration is undone: a handler removed and registered again under another
    // scene stays. Weak captures, so neither the registry nor the handler is kept alive.
    std::weak_ptr<State> weakState = state_;
    std::weak_ptr<const std::function<void()>> weakHandler = handler;
    sceneAgent->onDestroy.add([weakState, weakHandler, reg] {
        auto st = weakState.lock();
        auto h = weakHandler.lock();
        if (!st || !h) return;
        std::erase_if(st->entries, [&](const Entry& e) { return e.handler == h && e.registration == reg; });
    });
}

void BackKeyRegistry::registerHandler(const BackHandler& handler) {
    // Without a provider, or when it gives null, the handler stays until remove or clear.
    registerHandler(handler, provider_ ? provider_() : nullptr);
}

void BackKeyRegistry::remove(const BackHandler& handler) {
    std::erase_if(state_->entries, [&](const Entry& e) { return e.handler == handler; });
}

void BackKeyRegistry::clear() { state_->entries.clear(); }

bool BackKeyRegistry::contains(const BackHandler& handler) const {
    return std::any_of(state_->entries.begin(), state_->entries.end(),
                       [&](const Entry& e) { return e.handler == handler; });
}

std::size_t BackKeyRegistry::size() const { return state_->entries.size(); }

void BackKeyRegistry::dispatch() {
    // The snapshot holds the handlers themselves, so removal during the walk frees nothing early.
    std::vector<BackHandler> snapshot;
    snapshot.reserve(state_->entries.size());
    for (const Entry& e : state_->entries) snapshot.push_back(e.handler);
    // Dereferencing is valid because registerHandler refuses null handlers.
    for (const BackHandler& h : snapshot) (*h)();
}

void BackKeyRegistry::setSceneAgentProvider(std::function<host::Agent*()> provider) {
    provider_ = std::move(provider);
}

BackKeyRegistry& backspace() { return context().backspace; }

void onKeyEvent(std::string_view key, std::string_view type) {
    if (key == "back" && type == "up") backspace().dispatch();
}

}  // namespace game
