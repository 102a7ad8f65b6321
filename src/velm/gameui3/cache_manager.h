// `cacheManager`: preloads data modules, layout documents and sprite sheets one item per frame.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "velm/gameui3/gameui3.h"

namespace velm {
class Animation;
}

namespace velm::gameui3 {

/// Each operation takes one item per frame on the host's root agent, from its next frame, and
/// calls `callback` right after the last one (an empty list calls back on the next frame).
class CacheManager {
public:
    using CCBCache = std::map<std::string, LoadHandle>;
    using AniCache = std::map<std::string, std::shared_ptr<Animation>>;

    CacheManager();

    /// Keeps each data module ready (later loads by name copy it instead of reading the file),
    /// printing "~~~~~~~~~~~loadedScripts" and the name, then `onLoad` (name). A name already
    /// kept still takes its frame.
    void cacheScripts(std::vector<std::string> names, std::function<void()> callback = {},
                      std::function<void(const std::string&)> onLoad = {});
    /// Converts each layout document not loaded yet through the toolkit's `loadCCBFile`, keeps
    /// the handle and passes it to `onLoad`; documents already loaded take no frame.
    void cacheCCB(std::vector<std::string> uris, std::function<void()> callback = {},
                  std::function<void(const LoadHandle&)> onLoad = {});
    /// Starts a fresh cache; `loadedCCB` keeps the old one.
    void clearCCBCache();
    /// Makes each sheet (URI to the frame-rate value) an animation of grouped actions, keeps it and
    /// passes it to `onLoad`.
    void cacheAni(std::map<std::string, double> files, std::function<void()> callback = {},
                  std::function<void(const std::shared_ptr<Animation>&)> onLoad = {});
    void clearAniCache();

    /// The caches as the module published them when it was loaded.
    std::shared_ptr<CCBCache> loadedCCB;
    std::shared_ptr<AniCache> loadedAni;

private:
    std::shared_ptr<CCBCache> ccb_;
    std::shared_ptr<AniCache> ani_;
};

/// The module, made on first use.
CacheManager& cacheManager();

}  // namespace velm::gameui3
