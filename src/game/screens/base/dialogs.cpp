// The dialogs opened by name.
#include "game/screens/base/dialogs.h"

#include "game/services/context.h"
#include "host/console.h"

namespace game {

// The arguments are moved only on the branch that returns, so the fallback below can still use
// them to unlock the opener; a call without arguments has nothing to unlock.
void DialogRegistry::open(const std::string& name, const std::shared_ptr<host::Agent>& rtAgent,
                          std::shared_ptr<ScreenArgs> args) const {
    auto it = dialogs_.find(name);
    if (it != dialogs_.end()) return it->second(rtAgent, std::move(args));
    host::print("The dialog " + name + " is not in this build");
    if (args) unlockOpener(*args, std::nullopt);
}

DialogRegistry& dialogs() { return context().states.get<DialogRegistry>(); }

}  // namespace game
