// Resource events (loaded and released, with size, type and URI), the resource-name filter hook,
// and loadable resources (sounds, textures) made by kind.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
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

// ---- loadable resources

/// A resource by URI that loads on request. The end (loaded or failed) comes once, during
/// `load` or on a later frame; the events fire when it happens and the state stays.
class Resource {
public:
    enum class State { idle, loading, loaded, failed };

    virtual ~Resource() = default;
    Resource(const Resource&) = delete;
    Resource& operator=(const Resource&) = delete;

    /// Starts loading; later calls do nothing.
    void load();

    const std::string& uri() const { return uri_; }
    State state() const { return state_; }
    bool isLoaded() const { return state_ == State::loaded; }
    bool hasFailed() const { return state_ == State::failed; }
    /// Loaded or failed.
    bool isDone() const { return isLoaded() || hasFailed(); }
    /// Why it failed; empty otherwise.
    const std::string& error() const { return error_; }
    /// Last reported progress, 0 to 1.
    double progress() const { return progress_; }

    Signal<double> onProgress;
    Signal<> onLoaded;
    Signal<const std::string&> onFailed;

protected:
    explicit Resource(std::string uri) : uri_(std::move(uri)) {}
    /// Does the loading; it ends with `finishLoaded` or `finishFailed`, now or later.
    virtual void startLoading() = 0;
    void reportProgress(double progress);
    void finishLoaded();
    void finishFailed(std::string message);

private:
    std::string uri_;
    std::string error_;
    State state_ = State::idle;
    double progress_ = 0;
};

enum class ResourceKind { texture, sound };

using ResourceMaker = std::function<std::shared_ptr<Resource>(std::string_view uri)>;
/// Installs the maker of one kind of resource; returns the previous one. Sounds default to the
/// current audio backend's sound resources, textures to the host's texture loader.
ResourceMaker setResourceMaker(ResourceKind kind, ResourceMaker maker);
/// A new resource of that kind, not loading yet. Without a maker its load fails.
std::shared_ptr<Resource> makeResource(ResourceKind kind, std::string_view uri);

}  // namespace host
