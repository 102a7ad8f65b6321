// The image-rectangle patch for host builds 127 and later, which place an image's destination
// without its source's offset: the patched image moves its destination by the offset of the
// rectangle of the texture it shows.
#pragma once

#include "host/presentation.h"

namespace velm::gfx {

/// The image of the patched "newImageRect": after construction it prints its destination and
/// source, moves the destination by the source's left and top (keeping its size) and prints the
/// result; each setSrcRect moves the destination by the new source's left and top the same way.
class Build127ImageRect final : public host::ImageRect {
public:
    using host::ImageRect::ImageRect;
    using host::ImageRect::setSrcRect;
    void setSrcRect(const host::Rect& source) override;
    /// The destination moved by the source's left and top.
    void shiftBySource();
};

/// The global that tells the host's build number.
inline constexpr const char* kHostBuildGlobal = "_VELM_VER_BUILD";

/// Replaces "newImageRect" of the registry with the patched image when the global
/// _VELM_VER_BUILD is a number of at least 127; otherwise changes nothing. True when it did.
bool installImageRectBuild127(host::PresentationRegistry& registry = host::presentations());

}  // namespace velm::gfx
