// The stage registry (draw order is the order stages were added) and counted input locks.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "host/display.h"
#include "host/scene.h"

namespace velm::display {

/// Appends a stage to the render list; one already there moves to the top.
void addStage(std::shared_ptr<host::Stage> stage);
/// Takes a stage off the render list; one that is not there is left alone.
void removeStage(const host::Stage* stage);
void removeAllStages();
/// The same as removeAllStages; the director calls it at every scene change.
void clearStages();

/// A new 2D stage, added on top. Once a content mode is set, every new stage gets its camera and
/// sampler from the screen fitting.
std::shared_ptr<host::Stage2D> newStage2D();
/// A new background-colour stage, added on top.
std::shared_ptr<host::BgColorStage> newBgColorStage(host::Color color = {0, 0, 0, 1});

/// Called for every stage `newStage2D` makes (the screen fitting installs one).
void setStage2DDecorator(std::function<void(host::Stage2D&)> decorate);

/// Counted input locks of stages and nodes: every lock is matched by one unlock, and the object
/// takes touches again only when its count returns to 0. The gesture layer installs a hook that
/// disables and enables the object's touch node; it reads `lockCount` when it registers one, so
/// a lock taken earlier still holds.
void lock(const std::shared_ptr<const void>& object);
void unlock(const std::shared_ptr<const void>& object);
/// The counter, absent (nothing) until the first lock or unlock.
std::optional<int> lockCount(const void* object);
bool isLocked(const void* object);
/// hook(object, enabled): enable or disable the object's touch node, if it has one.
void setLockHook(std::function<void(const void* object, bool enabled)> hook);

}  // namespace velm::display
