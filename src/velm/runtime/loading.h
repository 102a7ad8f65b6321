// The resource load queue: loads textures and sounds one after another across frames, reports
// progress and keeps what it loaded referenced.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/resources.h"

namespace velm {

class Loading {
public:
    /// callback(position) after each resource (with progress on), its 1-based position in the
    /// kept list; callback(nullopt) once at the end.
    using Callback = std::function<void(std::optional<int> position)>;
    using Release = std::function<void()>;
    using Resources = std::vector<std::shared_ptr<host::Resource>>;

    /// Loads the named resources (relative names under "res://"), replacing the kept list.
    /// Kinds come from the extension after the last dot: "png", "bmp", "jpg" are textures,
    /// "wav", "ogg" sounds; any other raises "Unknown extension: " + extension before anything
    /// starts. The wait runs on the root agent's frames from the next frame; a resource that
    /// fails is reported on the console and counts as done, so the queue goes on.
    void startLoad(const std::vector<std::string>& list, Callback callback = {}, bool progress = false);
    /// The same, appending to the kept list.
    void addLoad(const std::vector<std::string>& list, Callback callback = {}, bool progress = false);
    /// Loads into a list of its own; at the end callback(release), and release() drops the list.
    void addLoadLocal(const std::vector<std::string>& list, std::function<void(Release)> callback);

    const Resources& kept() const { return kept_; }

private:
    Resources kept_;
};

/// The current library context's load queue.
Loading& loading();

}  // namespace velm
