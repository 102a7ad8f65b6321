// Every presentation of the host and the library, registered in one call.
#include "velm/gfx/gfx.h"

#include "velm/gfx/animation.h"
#include "velm/gfx/armature/csa_player.h"
#include "velm/gfx/primitives/presentations.h"
#include "velm/gfx/text/text.h"

namespace velm::gfx {

void registerLibraryPresentations(host::PresentationRegistry& registry) {
    host::registerHostPresentations(registry);
    registerPresentations(registry);
    csa::registerPresentations(registry);
    registerTextPresentations(registry);
    registerSpritePresentations(registry);
}

}  // namespace velm::gfx
