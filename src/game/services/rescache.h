// The preloader and the armature-sheet cache.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "host/agent.h"
#include "velm/gfx/armature/csa_bake.h"

namespace game {

/// A baked armature sheet as the cache hands it out. `csaSheetName` is the key it was first
/// requested with ("xiongmao1", or "3" for an index); absent for sheets loaded by the preload.
struct CsaSheet {
    velm::csa::ArmatureSheet sheet;
    std::optional<std::string> csaSheetName;
};
using CsaSheetPtr = std::shared_ptr<const CsaSheet>;

class Rescache {
public:
    /// What the preload calls outside itself: the layout toolkit's cache and the armature reader.
    struct Hooks {
        std::function<void(const std::string& uri)> loadCCBFile;
        std::function<velm::csa::ArmatureSheets(const std::string& uri)> loadArmature;
        /// loadArmature's two halves (the file read and decoded; its tree baked), which the preload
        /// spreads over two frames for the rows it loads at once; without both it calls
        /// loadArmature in one frame.
        std::function<velm::Value(const std::string& uri)> readArmature;
        std::function<velm::csa::ArmatureSheets(const velm::Value& tree, const std::string& uri)>
            bakeArmature;
    };
    using Progress = std::function<void(std::optional<double> percent)>;

    /// 9 textures + 0 sounds + 8 layouts + 2 property lists + 48 armature rows.
    static int total();

    Rescache();
    void setHooks(Hooks hooks);

    /// Starts the preload and returns at once: progress(percent) after each counted item,
    /// progress() once at the end. The armature stage runs on `rtAgent` and stops with it.
    void startLoad(Progress progress, std::shared_ptr<host::Agent> rtAgent);
    /// Puts every armature row in the cache as a loader (the debug start without the preload).
    void registerAllLoaders();

    /// The sheet of a type and key (name, or the index of enemies and map seasons), loading it
    /// on the first request; nothing for a type or key the lists do not hold.
    CsaSheetPtr getCsaSheet(const std::string& type, const std::string& key);
    CsaSheetPtr getCsaSheet(const std::string& type, int index) {
        return getCsaSheet(type, std::to_string(index));
    }

    /// Forgets the cache (tests).
    void reset();

private:
    struct Entry {
        std::function<std::shared_ptr<CsaSheet>()> loader;  // a new sheet on each call; empty once loaded
        CsaSheetPtr sheet;
    };
    /// Puts a row in the cache; loadNow loads a row of the preload's early types at once, from
    /// `tree` (the row's file read by readArmature) where given.
    void registerRow(std::size_t row, bool loadNow, const velm::Value* tree = nullptr);

    Hooks hooks_;
    std::map<std::string, std::map<std::string, Entry>> cache_;
};

/// The current game context's preloader and sheet cache.
Rescache& rescache();

}  // namespace game
