// Resource hooks of the host: the name filter that picks a variant to load, and load events.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/signal.h"

namespace host {

/// The variant of a resource to load, and its scale factor (absent: 1).
struct ResourceVariant {
    std::string uri;
    std::optional<double> scale;
};

using ResourceFilter = std::function<ResourceVariant(std::string_view uri)>;

/// Installs the filter every resource load asks; returns the previous one (empty: none).
ResourceFilter setResourceFilter(ResourceFilter filter);
/// What to load for a URI: the filter's answer, or the URI itself with no scale.
ResourceVariant filterResource(std::string_view uri);

struct ResourceInfo {
    std::string uri;
    std::string type;  // "texture", "sound" ...; empty when unknown
    std::size_t bytes = 0;
};

/// Fired when a resource was loaded and when it was released.
Signal<const ResourceInfo&>& resourceLoaded();
Signal<const ResourceInfo&>& resourceUnloaded();

/// The locale's name ("en", "zh" ...), from the environment.
std::string localeName();

/// Bytes of heap memory in use by the program.
std::size_t memoryInUse();

}  // namespace host
