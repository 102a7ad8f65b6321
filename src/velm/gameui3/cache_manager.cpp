// The preloading module.
#include "velm/gameui3/cache_manager.h"

#include "host/console.h"
#include "velm/gameui3/looks.h"
#include "velm/gfx/animation.h"
#include "velm/gfx/effect_tables.h"
#include "velm/runtime/context.h"
#include "velm/runtime/transition.h"

namespace velm::gameui3 {

namespace {

// Loads scripts, layouts and sprite sheets ahead of use, spread over frames. Each cache call
// copies its input into a shared list and gives perFrame a step, which a transition on the root
// agent runs until the list ends. Layout and sheet batches capture their cache pointer at the
// start, so clearing swaps in a new map for later batches while a running one goes on filling the
// old map. The manager itself sits in a slot of the library context.
struct CacheManagerSlot {
    std::unique_ptr<CacheManager> manager;
};

/// Runs `step` (item index) for items 0..n-1 on the root agent's frames, from the next one:
/// `step` answers whether the item took its frame; items that did not are followed at once by
/// the next one. `callback` runs right after the last item.
void perFrame(std::size_t n, std::function<bool(std::size_t)> step, std::function<void()> callback) {
    auto next = std::make_shared<std::size_t>(0);
    // The callback must reach its own transition, which is known only once startTransition
    // returns; the weak pointer keeps the callback from owning it.
    auto self = std::make_shared<std::weak_ptr<transition::Transition>>();
    *self = transition::startTransition(host::rootAgent(), [n, next, self, step, callback](double, double) {
        // With two cached layouts followed by two new ones, the first frame handles three items
        // and the second handles the last and finishes.
        while (*next < n) {
            bool took = step((*next)++);
            if (took && *next < n) return;
            if (took) break;
        }
        // Without this cancel the next frame would skip the loop and call back again.
        if (auto h = self->lock()) h->cancel();
        if (callback) callback();
    });
}

}  // namespace

CacheManager::CacheManager()
    : loadedCCB(std::make_shared<CCBCache>()),
      loadedAni(std::make_shared<AniCache>()),
      ccb_(loadedCCB),
      ani_(loadedAni) {}

void CacheManager::cacheScripts(std::vector<std::string> names, std::function<void()> callback,
                                std::function<void(const std::string&)> onLoad) {
    auto list = std::make_shared<std::vector<std::string>>(std::move(names));
    perFrame(
        list->size(),
        [list, onLoad](std::size_t i) {
            const std::string& name = (*list)[i];
            if (!isPrecompiled(name)) {
                host::print("~~~~~~~~~~~loadedScripts\t" + name);
                precompileDataModule(name);
                if (onLoad) onLoad(name);
            }
            return true;
        },
        std::move(callback));
}

void CacheManager::cacheCCB(std::vector<std::string> uris, std::function<void()> callback,
                            std::function<void(const LoadHandle&)> onLoad) {
    auto list = std::make_shared<std::vector<std::string>>(std::move(uris));
    auto cache = ccb_;
    perFrame(
        list->size(),
        [list, cache, onLoad](std::size_t i) {
            const std::string& uri = (*list)[i];
            // The key is the URI as given, so two spellings of one document are separate entries,
            // while a repeat in the list is skipped.
            if (cache->count(uri)) return false;
            LoadHandle handle = loadCCBFile(uri);
            (*cache)[uri] = handle;
            if (onLoad) onLoad(handle);
            return true;
        },
        std::move(callback));
}

void CacheManager::clearCCBCache() { ccb_ = std::make_shared<CCBCache>(); }

void CacheManager::cacheAni(std::map<std::string, double> files, std::function<void()> callback,
                            std::function<void(const std::shared_ptr<Animation>&)> onLoad) {
    auto list = std::make_shared<std::vector<std::pair<std::string, double>>>(files.begin(), files.end());
    auto cache = ani_;
    perFrame(
        list->size(),
        [list, cache, onLoad](std::size_t i) {
            const auto& [uri, fps] = (*list)[i];
            // There is no check for a kept sheet: it is requested again, its entry is replaced and
            // onLoad still runs.
            auto animation = animationOf(uri, fps, 1);
            (*cache)[uri] = animation;
            if (onLoad) onLoad(animation);
            return true;
        },
        std::move(callback));
}

void CacheManager::clearAniCache() { ani_ = std::make_shared<AniCache>(); }

CacheManager& cacheManager() {
    auto& slot = context().states.get<CacheManagerSlot>();
    if (!slot.manager) slot.manager = std::make_unique<CacheManager>();
    return *slot.manager;
}

}  // namespace velm::gameui3
