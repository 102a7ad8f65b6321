// Resource events (loaded and released, with size, type and URI) and the resource-name filter hook.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/signal.h"

namespace host {

struct ResourceInfo {
    std::string uri;   // the URI asked for
    std::string type;  // "texture" ...
    std::size_t bytes = 0;
};

/// Fired when a resource's data is loaded, and when it is released.
Signal<const ResourceInfo&>& resourceLoaded();
Signal<const ResourceInfo&>& resourceReleased();

/// The variant of a resource to load instead of the URI asked for, and its scale factor.
struct ResourceVariant {
    std::string uri;
    std::optional<double> scale;  // absent: the resource's own scale (1)
};
/// Maps a URI to the variant to load; nothing means the URI itself at scale 1.
using ResourceFilter = std::function<std::optional<ResourceVariant>(std::string_view uri)>;
/// Installs the filter (an empty one removes it); returns the previous one.
ResourceFilter setResourceFilter(ResourceFilter filter);
/// The variant of a URI through the installed filter (the URI itself at scale 1 without one).
ResourceVariant filterResource(std::string_view uri);

/// The locale's name ("en", "zh" ...), from the environment.
std::string localeName();

/// Bytes of heap memory in use by the program.
std::size_t memoryInUse();

}  // namespace host
