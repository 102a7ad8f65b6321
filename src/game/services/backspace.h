// The back-key registry `backspace`: handlers that every release of the back key calls.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace host {
class Agent;
}

namespace game {

/// A handler; its identity is the pointer, so registering one twice holds it once.
using BackHandler = std::shared_ptr<const std::function<void()>>;
BackHandler makeBackHandler(std::function<void()> fn);

class BackKeyRegistry {
public:
    BackKeyRegistry();

    /// Adds the handler; it leaves the set again when `sceneAgent` (if any) is destroyed.
    void registerHandler(const BackHandler& handler, host::Agent* sceneAgent);
    /// Adds the handler, bound to the agent the scene provider gives (the current scene's).
    void registerHandler(const BackHandler& handler);
    void remove(const BackHandler& handler);
    void clear();
    bool contains(const BackHandler& handler) const;
    std::size_t size() const;

    /// Calls every handler held now, once, with no arguments. A handler added meanwhile waits
    /// for the next press; one removed meanwhile by an earlier handler still runs for this one.
    void dispatch();

    /// Where `registerHandler(handler)` finds the current scene's runtime agent.
    void setSceneAgentProvider(std::function<host::Agent*()> provider);

private:
    struct Entry {
        BackHandler handler;
        std::uint64_t registration;
    };
    struct State {
        std::vector<Entry> entries;
        std::uint64_t lastRegistration = 0;
    };
    std::shared_ptr<State> state_;
    std::function<host::Agent*()> provider_;
};

/// The current game context's registry; its handlers leave with the director's scene of their
/// registration.
BackKeyRegistry& backspace();
/// The host's key input: a release ("up") of the key "back" dispatches the registry.
void onKeyEvent(std::string_view key, std::string_view type);

}  // namespace game
