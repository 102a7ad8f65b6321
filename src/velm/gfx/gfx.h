// The graphics library's presentations, registered by name in one call.
#pragma once

#include "host/presentation.h"

namespace velm::gfx {

/// Registers the host's image, the primitives, the baked armature, the texts and the sprites.
void registerLibraryPresentations(host::PresentationRegistry& registry = host::presentations());

}  // namespace velm::gfx
