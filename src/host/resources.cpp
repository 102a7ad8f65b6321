// Resource hooks.
#include "host/resources.h"

#include <cstdlib>
#include <malloc.h>

namespace host {

namespace {
ResourceFilter& filter() {
    static ResourceFilter f;
    return f;
}
}  // namespace

ResourceFilter setResourceFilter(ResourceFilter f) {
    ResourceFilter old = std::move(filter());
    filter() = std::move(f);
    return old;
}

ResourceVariant filterResource(std::string_view uri) {
    if (auto& f = filter()) return f(uri);
    return {std::string(uri), std::nullopt};
}

Signal<const ResourceInfo&>& resourceLoaded() {
    static Signal<const ResourceInfo&> s;
    return s;
}

Signal<const ResourceInfo&>& resourceUnloaded() {
    static Signal<const ResourceInfo&> s;
    return s;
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
