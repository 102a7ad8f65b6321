// The scene director: one scene at a time, loaded by name from a compiled-in registry.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "host/agent.h"
#include "host/signal.h"
#include "velm/runtime/value.h"

namespace velm {

/// A scene script: run with a fresh runtime agent and the load's further arguments; a truthy
/// result becomes the current module.
using SceneFn = std::function<Value(const std::shared_ptr<host::Agent>& agent, const Values& args)>;

/// Scenes by dotted name ("logo.logo", "ui.loading"). Later registration of a name wins.
class SceneRegistry {
public:
    void add(const std::string& name, SceneFn fn) { scenes_[name] = std::move(fn); }
    const SceneFn* find(const std::string& name) const;
    bool contains(const std::string& name) const { return find(name) != nullptr; }

private:
    std::map<std::string, SceneFn> scenes_;
};

/// The current library context's scene registry.
SceneRegistry& scenes();

/// Holds the running scene. A load requested while another runs waits in a single pending slot
/// (a later request replaces an earlier one) and runs right after the running load's
/// `enterModule`.
class Director {
public:
    using AgentPtr = std::shared_ptr<host::Agent>;

    /// (current module, current agent), before the old scene is torn down.
    host::Signal<const Value&, const AgentPtr&> leavingModule;
    /// (the module argument: a name, or a function handle), after the stages were cleared.
    host::Signal<const Value&> enteringModule;
    /// (new current module, new agent), after the scene script ran.
    host::Signal<const Value&, const AgentPtr&> enterModule;

    /// Switches to the scene of that name. Returns true when queued behind a running load,
    /// otherwise the new current module. An unknown name raises velm::Error before anything of
    /// the running scene is torn down; an error raised by the scene script leaves the director
    /// idle (not busy) and reaches the caller.
    Value load(const std::string& name, Values args = {});
    /// The same with a scene given as a function.
    Value load(SceneFn fn, Values args = {});

    AgentPtr currentRuntimeAgent() const { return agent_; }
    Value currentModule() const { return module_; }
    bool isBusy() const { return busy_; }

    /// Forgets the running scene without its events (end of the program, tests).
    void reset();

private:
    struct Request {
        Value module;
        SceneFn fn;
        Values args;
    };
    Value run(Request req);
    void enter(const Request& req);

    Value module_;
    AgentPtr agent_;
    bool busy_ = false;
    std::optional<Request> pending_;
};

/// The current library context's director.
Director& director();

}  // namespace velm
