// The preloader: textures, layouts and armature rows spread over frames, with progress.
#include "game/services/rescache.h"

#include <utility>

#include "game/data/reslist.h"
#include "game/services/context.h"
#include "host/console.h"
#include "velm/gfx/armature/csa_player.h"
#include "velm/gfx/armature/csb.h"
#include "velm/runtime/async.h"
#include "velm/runtime/loading.h"

namespace game {

namespace {

using velm::async::Callback;

// Held by shared_ptr in the stage callbacks of startLoad, so one count runs on from stage to stage
// after startLoad itself has returned.
struct Counter {
    int done = 0;
    Rescache::Progress progress;
    void step() {
        ++done;
        // The 100.0 makes the division a floating one: with a total of 200, the 50th step reports
        // 25.0.
        if (progress) progress(done * 100.0 / Rescache::total());
    }
};

/// Runs `body(i)` for i = 0..n-1, one call per frame of `agent`, then calls `done` on the next
/// frame. A body that returns false is called for the same i on the next frame; one that raises
/// goes on with the next i.
void perFrame(const std::shared_ptr<host::Agent>& agent, std::size_t n, std::function<bool(std::size_t)> body,
              std::function<void()> done) {
    auto next = std::make_shared<std::size_t>(0);
    // The listener needs its own id to remove itself, but the id exists only once add has
    // returned; the shared cell lets it be filled in afterwards.
    auto id = std::make_shared<host::ListenerId>(0);
    // The listener is stored in the agent, so a strong pointer in it would keep the agent alive
    // through itself.
    std::weak_ptr<host::Agent> weak = agent;
    *id = agent->onFrame.add([weak, next, id, n, body, done](double, double) {
        // With n = 2 the first two frames run body(0) and body(1) and the third ends the loop;
        // with n = 0 the first frame does.
        if (*next < n) {
            // The index moves on before the body runs, which is what lets a raising body skip to
            // the next row; a false result then sets it back.
            std::size_t i = (*next)++;
            if (!body(i)) *next = i;
            return;
        }
        if (auto a = weak.lock()) a->onFrame.remove(*id);
        done();
    });
}

}  // namespace

int Rescache::total() {
    return static_cast<int>(data::reslistPng().size() + data::reslistAudio().size() +
                            data::reslistCcb().size() + data::reslistPlist().size() +
                            data::reslistCsb().size());
}

Rescache::Rescache() { setHooks({}); }

// The test looks at loadArmature alone. Without it all three armature hooks are set to the
// defaults, even if the caller gave a read or bake hook. With it the other two stay as given, so a
// custom loader is not bypassed by the default halves. loadCCBFile is kept as passed, empty or
// not.
void Rescache::setHooks(Hooks hooks) {
    if (!hooks.loadArmature) {
        hooks.loadArmature = [](const std::string& uri) {
            return velm::csa::load(uri, velm::csa::viewBakeOptions());
        };
        hooks.readArmature = [](const std::string& uri) { return velm::csb::load(uri); };
        hooks.bakeArmature = [](const velm::Value& tree, const std::string& uri) {
            return velm::csa::loadTree(tree, uri, velm::csa::viewBakeOptions());
        };
    }
    hooks_ = std::move(hooks);
}

Rescache& rescache() { return context().rescache; }

// This drops the loaders along with the sheets, so getCsaSheet gives null until the rows are
// registered again.
void Rescache::reset() { cache_.clear(); }

namespace {

/// The rows the preload loads at once; the others wait for their first request.
bool loadsEarly(const data::CsbRow& row) {
    // A row with an index waits even when its type is one of these four.
    return !row.index &&
           (row.type == "candy" || row.type == "barrier" || row.type == "level" || row.type == "appraise");
}

/// The row's own armature of its file's sheets.
std::shared_ptr<CsaSheet> sheetOfRow(velm::csa::ArmatureSheets sheets, const data::CsbRow& row) {
    auto it = sheets.find(row.name);
    if (it == sheets.end()) throw velm::Error(row.uri + ": no armature named " + row.name);
    auto sheet = std::make_shared<CsaSheet>();
    // The map came in by value, so moving the sheet out empties only this local copy.
    sheet->sheet = std::move(it->second);
    return sheet;
}

}  // namespace

// Files one row under its type and key, either with a loader for later or with its sheet ready.
// The tree is used only for a row that loads early; null means the loader reads the file itself. A
// later row of the same type and key replaces the earlier one.
void Rescache::registerRow(std::size_t index, bool loadNow, const velm::Value* tree) {
    const data::CsbRow& row = data::reslistCsb()[index];
    // A row with index 7 is found under "7", not under its name; the name still picks the armature
    // inside the file.
    std::string key = row.index ? std::to_string(*row.index) : row.name;
    auto loadArmature = hooks_.loadArmature;
    Entry entry;
    // The row and the hook are captured by copy, so a later setHooks does not change loaders
    // already registered.
    entry.loader = [row, loadArmature]() { return sheetOfRow(loadArmature(row.uri), row); };
    if (loadNow && loadsEarly(row)) {
        entry.sheet = tree ? sheetOfRow(hooks_.bakeArmature(*tree, row.uri), row) : entry.loader();
        entry.loader = nullptr;
    }
    // Storing comes last, so a load that raises leaves the cache as it was for this key.
    cache_[row.type][key] = std::move(entry);
}

// Nothing is loaded here. Entries already present are replaced, so a sheet loaded before is loaded
// anew on its next request.
void Rescache::registerAllLoaders() {
    for (std::size_t i = 0; i < data::reslistCsb().size(); ++i) registerRow(i, false);
}

// Gives null for an unknown type or key; otherwise the first request runs the loader and later
// ones return the same sheet.
CsaSheetPtr Rescache::getCsaSheet(const std::string& type, const std::string& key) {
    auto t = cache_.find(type);
    if (t == cache_.end()) return nullptr;
    auto e = t->second.find(key);
    if (e == t->second.end()) return nullptr;
    Entry& entry = e->second;
    if (entry.loader) {
        // Each load makes a sheet of its own: named in place, not copied.
        auto named = entry.loader();
        named->csaSheetName = key;
        entry.sheet = named;
        // The loader is cleared only after it has succeeded, so a request that raises can be tried
        // again.
        entry.loader = nullptr;
    }
    return entry.sheet;
}

// Runs the stages one after another, each handing over by calling done. The progress callback gets
// percentages on the way and an empty value at the end.
void Rescache::startLoad(Progress progress, std::shared_ptr<host::Agent> rtAgent) {
    auto counter = std::make_shared<Counter>();
    counter->progress = progress;
    std::weak_ptr<host::Agent> weakAgent = rtAgent;
    velm::async::series({
                            [counter](Callback done) {
                                velm::loading().startLoad(
                                    data::reslistPng(),
                                    [counter, done](std::optional<int> position) {
                                        // A position means one more item is in; an empty one means
                                        // the list is finished, and only that ends the stage.
                                        if (position)
                                            counter->step();
                                        else
                                            done({}, {});
                                    },
                                    true);
                            },
                            [](Callback done) {
                                velm::loading().addLoad(data::reslistAudio(), [done](std::optional<int> p) {
                                    if (!p) done({}, {});
                                });
                            },
                            [this, counter](Callback done) {
                                // This stage runs on the root agent, so it goes on even if the
                                // caller's agent is removed meanwhile.
                                perFrame(
                                    host::rootAgent(), data::reslistCcb().size(),
                                    [this, counter](std::size_t i) {
                                        // Without the hook the row still counts as a step, so
                                        // progress moves on all the same.
                                        if (hooks_.loadCCBFile) hooks_.loadCCBFile(data::reslistCcb()[i]);
                                        counter->step();
                                        return true;
                                    },
                                    [done] { done({}, {}); });
                            },
                            [this, counter, weakAgent](Callback done) {
                                auto agent = weakAgent.lock();
                                // Because done is not called, the series halts here and the
                                // closing empty progress value is never sent.
                                if (!agent || agent->isRemoved())
                                    return;  // the armature stage stops with its agent
                                // A row loaded at once takes two frames where its file can be
                                // read in one and baked in the next: for the candies' file, each
                                // half is most of a frame's time.
                                auto tree = std::make_shared<std::optional<velm::Value>>();
                                perFrame(
                                    agent, data::reslistCsb().size(),
                                    [this, counter, tree](std::size_t i) {
                                        const data::CsbRow& row = data::reslistCsb()[i];
                                        bool halves = hooks_.readArmature && hooks_.bakeArmature;
                                        // An early row 3 is read in one frame and returns false;
                                        // the next frame calls with 3 again, finds the tree filled
                                        // and bakes it. Other rows only get a loader and take a
                                        // single frame.
                                        if (!*tree && halves && loadsEarly(row)) {
                                            *tree = hooks_.readArmature(row.uri);
                                            return false;
                                        }
                                        // The tree is emptied before registerRow runs. If baking
                                        // raised with it still filled, the next row would be baked
                                        // from the wrong file.
                                        auto read = std::exchange(*tree, std::nullopt);
                                        registerRow(i, true, read ? &*read : nullptr);
                                        counter->step();
                                        return true;
                                    },
                                    [done] { done({}, {}); });
                            },
                        },
                        [progress](const velm::Value&, const velm::Values&) {
                            if (progress) progress(std::nullopt);
                        });
}

}  // namespace game
