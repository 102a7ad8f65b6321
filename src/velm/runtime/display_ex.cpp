// The stage registry and counted input locks.
#include "velm/runtime/display_ex.h"

#include <map>

#include "velm/runtime/context.h"

namespace velm::display {

namespace {

// Keeps stages on the render list and counts input locks per object in the library context. New
// stages go through addStage, and 2D stages meet the decorator before that. lock and unlock change
// an entry's count and tell the hook when the object's input goes off or on. Entries are keyed by
// address and hold only a weak reference, so a lock does not keep its object alive.
struct LockEntry {
    std::weak_ptr<const void> owner;  // an entry whose object died is stale
    int count = 0;
};

struct StageRegistry {
    std::function<void(host::Stage2D&)> decorator;
    std::function<void(const void*, bool)> lockHook;
    std::map<const void*, LockEntry> locks;
};

StageRegistry& registry() { return context().states.get<StageRegistry>(); }
std::function<void(host::Stage2D&)>& decorator() { return registry().decorator; }
std::function<void(const void*, bool)>& lockHook() { return registry().lockHook; }
std::map<const void*, LockEntry>& locks() { return registry().locks; }

// Erases an expired entry on sight, because a new object may be allocated at the address of a dead
// one and must not inherit its count.
LockEntry* findLock(const void* object) {
    auto& m = locks();
    auto it = m.find(object);
    if (it == m.end()) return nullptr;
    if (it->second.owner.expired()) {
        m.erase(it);
        return nullptr;
    }
    return &it->second;
}

LockEntry& lockEntry(const std::shared_ptr<const void>& object) {
    if (LockEntry* e = findLock(object.get())) return *e;
    // Drop stale entries now and then so the map does not grow with dead objects.
    auto& m = locks();
    // The sweep walks the whole map, so it waits until there are more than 256 entries.
    if (m.size() > 256) std::erase_if(m, [](const auto& kv) { return kv.second.owner.expired(); });
    // A map's references survive later insertions, so the caller may go on using the entry until
    // it is erased.
    return m[object.get()] = LockEntry{object, 0};
}

}  // namespace

void addStage(std::shared_ptr<host::Stage> stage) { host::display().renderList().add(std::move(stage)); }

void removeStage(const host::Stage* stage) { host::display().renderList().remove(stage); }

void removeAllStages() { host::display().renderList().clear(); }

void clearStages() { removeAllStages(); }

std::shared_ptr<host::Stage2D> newStage2D() {
    auto stage = host::Stage2D::create();
    // Decorating comes first, so the stage reaches the render list with its setup done. Installing
    // a decorator later does not touch stages made before.
    if (auto& d = decorator()) d(*stage);
    addStage(stage);
    return stage;
}

std::shared_ptr<host::BgColorStage> newBgColorStage(host::Color color) {
    auto stage = host::BgColorStage::create(color);
    addStage(stage);
    return stage;
}

void setStage2DDecorator(std::function<void(host::Stage2D&)> decorate) { decorator() = std::move(decorate); }

void lock(const std::shared_ptr<const void>& object) {
    if (!object) return;
    // The hook runs at every lock, nested ones included, and before the count goes up, so a hook
    // that reads lockCount here sees the old value.
    if (auto& h = lockHook()) h(object.get(), false);
    LockEntry& e = lockEntry(object);
    // An unlock with no lock before it leaves the count at -1. Starting again from 0 makes the
    // next lock count as 1, so it still holds.
    if (e.count < 0) e.count = 0;
    ++e.count;
}

void unlock(const std::shared_ptr<const void>& object) {
    if (!object) return;
    LockEntry& e = lockEntry(object);
    --e.count;
    // After two locks the first unlock leaves 1 and stays silent; the second reaches 0 and enables
    // the object. The entry remains, so lockCount then gives 0 rather than nothing.
    if (e.count <= 0)
        if (auto& h = lockHook()) h(object.get(), true);
}

std::optional<int> lockCount(const void* object) {
    if (LockEntry* e = findLock(object)) return e->count;
    return std::nullopt;
}

bool isLocked(const void* object) {
    auto c = lockCount(object);
    return c && *c > 0;
}

void setLockHook(std::function<void(const void*, bool)> hook) { lockHook() = std::move(hook); }

}  // namespace velm::display
