// Resource events and the resource-name filter.
#include "host/resources.h"

namespace host {

namespace {
ResourceFilter& currentFilter() {
    static ResourceFilter f;
    return f;
}
}  // namespace

// Never destroyed: textures held by other statics fire their release while the program ends.
Signal<const ResourceInfo&>& resourceLoaded() {
    static auto* s = new Signal<const ResourceInfo&>();
    return *s;
}

Signal<const ResourceInfo&>& resourceReleased() {
    static auto* s = new Signal<const ResourceInfo&>();
    return *s;
}

ResourceFilter setResourceFilter(ResourceFilter filter) {
    ResourceFilter old = std::move(currentFilter());
    currentFilter() = std::move(filter);
    return old;
}

ResourceVariant filterResource(std::string_view uri) {
    if (currentFilter()) {
        if (auto v = currentFilter()(uri)) return *v;
    }
    return ResourceVariant{std::string(uri), std::nullopt};
}

}  // namespace host
