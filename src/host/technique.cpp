// Loading a render technique for the host's render target.
#include "host/technique.h"

namespace host {

// Looks up the host's target, refuses it at the first check that fails, and copies it into a new
// technique that no longer depends on the description.
std::shared_ptr<Technique> Technique::load(const TechniqueDescription& description, std::string* error) {
    auto it = description.targets.find(renderTarget);
    if (it == description.targets.end()) {
        if (error) *error = std::string("technique has no target \"") + renderTarget + "\"";
        return nullptr;
    }
    // At least one pass is required because `pass()` takes the front of the list unchecked.
    if (it->second.passes.empty()) {
        if (error) *error = "technique has no pass";
        return nullptr;
    }
    for (auto& pass : it->second.passes) {
        if (pass.vs.empty() || pass.ps.empty()) {
            if (error) *error = "technique pass lacks a vertex or pixel program";
            return nullptr;
        }
    }
    auto t = std::make_shared<Technique>();
    t->target_ = it->second;
    return t;
}

}  // namespace host
