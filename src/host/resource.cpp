// Loadable resources and the makers of each kind.
#include "host/resource.h"

#include <utility>

#include "host/audio.h"

namespace host {

// Moves a resource one way from idle through loading to loaded or failed, and picks the maker that
// creates one. The loading state is set before startLoading runs, because that call may finish at
// once and the finish methods ignore a resource that is not loading.
void Resource::load() {
    if (state_ != State::idle) return;
    state_ = State::loading;
    startLoading();
}

void Resource::reportProgress(double progress) {
    if (state_ != State::loading) return;
    progress_ = progress;
    onProgress.dispatch(progress);
}

void Resource::finishLoaded() {
    if (state_ != State::loading) return;
    state_ = State::loaded;
    progress_ = 1;
    onLoaded.dispatch();
}

void Resource::finishFailed(std::string message) {
    if (state_ != State::loading) return;
    state_ = State::failed;
    // State and message are stored before the signal goes out, so a listener already sees the
    // final values.
    error_ = std::move(message);
    onFailed.dispatch(error_);
}

namespace {

class UnloadableResource final : public Resource {
public:
    explicit UnloadableResource(std::string_view uri) : Resource(std::string(uri)) {}

private:
    void startLoading() override { finishFailed("no loader for this kind of resource"); }
};

ResourceMaker& maker(ResourceKind kind) {
    static ResourceMaker textures;
    static ResourceMaker sounds;
    return kind == ResourceKind::texture ? textures : sounds;
}

}  // namespace

ResourceMaker setResourceMaker(ResourceKind kind, ResourceMaker m) {
    ResourceMaker old = std::move(maker(kind));
    maker(kind) = std::move(m);
    return old;
}

std::shared_ptr<Resource> makeResource(ResourceKind kind, std::string_view uri) {
    // An installed maker wins over the built-in choice; its result is returned as it is.
    if (auto& m = maker(kind)) return m(uri);
    if (kind == ResourceKind::sound) return audio().newSoundResource(uri);
    return std::make_shared<UnloadableResource>(uri);
}

}  // namespace host
