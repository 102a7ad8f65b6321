// Resource events and the resource-name filter.
#include "host/resources.h"

#include <cstdlib>
#include <malloc.h>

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

std::string localeName() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v || !*v || std::string_view(v) == "C" || std::string_view(v) == "POSIX") continue;
        std::string s(v);
        auto cut = s.find_first_of("_.@");
        return cut == std::string::npos ? s : s.substr(0, cut);
    }
    return "en";
}

std::size_t memoryInUse() {
    struct mallinfo2 mi = mallinfo2();
    return mi.uordblks + mi.hblkhd;
}

}  // namespace host
