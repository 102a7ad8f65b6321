// `flurry_ex`: scene analytics through the analytics service's binding, a stub on the desktop.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/options.h"
#include "velm/runtime/value.h"

namespace velm::flurry {

/// The analytics service as the host binds it. The desktop has no service: its stub's
/// operations do nothing.
class Binding {
public:
    virtual ~Binding() = default;
    virtual void init(const std::string& key) {}
    virtual void logEvent(const std::string& name, const Value& args, bool timed) {}
    virtual void endTimedEvent(const std::string& name) {}
    virtual void setUserInfo(const Value& info) {}
    /// The event arguments the next scene's event carries; cleared when a scene is left.
    Value args;
};

/// Loads the module once per library context: publishes the host's binding (`hostBinding`),
/// replaced by the stub on "win32" (so loading never fails on the desktop), and logs a timed
/// event named after every scene entered, ended when that scene is left. Returns the binding.
std::shared_ptr<Binding> loadFlurryEx(std::shared_ptr<Binding> hostBinding = nullptr,
                                      std::string_view platform = host::platformName);
/// The published binding, or null before the module is loaded.
std::shared_ptr<Binding> flurry();

}  // namespace velm::flurry
