// Loads the base of the runtime library: wires the class registry and listeners to the director.
#pragma once

namespace velm {

/// Idempotent. Subscribes releaseUnusedClasses to the director's enterModule and lets
/// addModuleListener find the current scene's agent.
void loadBaseLibrary();

}  // namespace velm
