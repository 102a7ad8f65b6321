// Resource events, the resource-name filter and loadable resources by kind.
#include "host/resources.h"

#include <malloc.h>

#include <cstdlib>
#include <utility>

#include "host/agent.h"
#include "host/audio.h"
#include "host/context.h"
#include "host/texture.h"

namespace host {

// Keeps the resource hooks in the shared context and runs loadable resources from request to end.
// A resource leaves idle once, and only a loading one accepts progress or an end, so the first end
// wins and later reports are dropped. Makers installed per kind take precedence over the built-in
// texture and sound resources.
Signal<const ResourceInfo&>& resourceLoaded() { return context().resourceLoaded; }
Signal<const ResourceInfo&>& resourceReleased() { return context().resourceReleased; }

ResourceFilter setResourceFilter(ResourceFilter filter) {
    return std::exchange(context().resourceFilter, std::move(filter));
}

ResourceVariant filterResource(std::string_view uri) {
    if (const ResourceFilter& filter = context().resourceFilter) {
        // A filter that returns nothing leaves the URI unchanged, just as if none were installed.
        if (auto v = filter(uri)) return *v;
    }
    return ResourceVariant{std::string(uri), std::nullopt};
}

std::string localeName() {
    // The order is the usual precedence of these variables. Unset, empty, "C" and "POSIX" values
    // name no language, so the search goes on to the next one.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v || !*v || std::string_view(v) == "C" || std::string_view(v) == "POSIX") continue;
        std::string s(v);
        // Cuts territory, encoding and modifier: "zh_CN.UTF-8" becomes "zh".
        auto cut = s.find_first_of("_.@");
        return cut == std::string::npos ? s : s.substr(0, cut);
    }
    return "en";
}

std::size_t memoryInUse() {
    struct mallinfo2 mi = mallinfo2();
    // The two fields are disjoint: bytes allocated from the arenas, and bytes in blocks that
    // malloc mapped separately.
    return mi.uordblks + mi.hblkhd;
}

void Resource::load() {
    if (state_ != State::idle) return;
    // Set before startLoading, which may finish during the call; in the idle state its result
    // would be ignored.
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

// A texture read and decoded on the frame after its load starts, so that a list of them is
// spread over frames instead of stalling one; it stays shared while the resource holds it.
class TextureResource final : public Resource {
public:
    explicit TextureResource(std::string_view uri) : Resource(std::string(uri)) {}

private:
    void startLoading() override {
        // Without a scheduler there is no later frame to wait for, so the texture is decoded
        // during load itself.
        if (!Scheduler::current()) {
            decode();
            return;
        }
        // The timer may fire after this resource is gone. The flag dies with the resource, so the
        // callback's lock then fails and the captured pointer is not used.
        std::weak_ptr<bool> alive = alive_;
        rootAgent()->setTimeout([this, alive] {
            if (alive.lock()) decode();
        });
    }
    void decode() {
        texture_ = Texture::fromUri(uri());
        if (texture_->ready())
            finishLoaded();
        else
            finishFailed(texture_->error());
    }
    std::shared_ptr<Texture> texture_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Returns a reference into the context, so callers can both read and replace the stored maker.
ResourceMaker& maker(ResourceKind kind) {
    Context& ctx = context();
    return kind == ResourceKind::texture ? ctx.textureMaker : ctx.soundMaker;
}

}  // namespace

ResourceMaker setResourceMaker(ResourceKind kind, ResourceMaker m) {
    ResourceMaker old = std::move(maker(kind));
    maker(kind) = std::move(m);
    return old;
}

std::shared_ptr<Resource> makeResource(ResourceKind kind, std::string_view uri) {
    if (auto& m = maker(kind)) return m(uri);
    if (kind == ResourceKind::sound) return audio().newSoundResource(uri);
    if (kind == ResourceKind::texture) return std::make_shared<TextureResource>(uri);
    return std::make_shared<UnloadableResource>(uri);
}

}  // namespace host
