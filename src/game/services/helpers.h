// The global helpers every screen calls: sounds, music, selectors and the cloud scene change.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "host/agent.h"
#include "velm/runtime/dispatcher.h"
#include "velm/runtime/value.h"

namespace game {

/// The library's dispatcher and selector map, by their short names in the game's code.
using velm::Dispatcher;
using velm::Selectors;
using Handlers = std::map<std::string, std::function<void(const velm::Values&)>>;

/// Plays "res://audio/sound/" + name + ".ogg" while the sound setting is on.
void playSound(std::string_view name, double vol = 1);
/// Plays the looping "res://audio/music/" + name + ".ogg" while the music setting is on.
void playMusic(std::string_view name, double vol = 1);
void stopMusic();

/// Binds handlers to a selector map: missing dispatchers are created; selectors without a
/// handler print "selectors:" and their name when fired. While the switch `debug` is set, the
/// map is first handed to the debugSelectors hook.
void registerSelectors(Selectors& selectors, const Handlers& onselectors);
/// The hook `registerSelectors` calls under the `debug` switch; by default it prints
/// "debugSelectors:" and the names of the map. Returns the previous hook.
using DebugSelectorsHook = std::function<void(Selectors&)>;
DebugSelectorsHook setDebugSelectors(DebugSelectorsHook hook);

/// Closes the cloud transition, then loads the scene with the arguments.
void directorLoadWithCloud(const std::string& scene, velm::Values args = {});
/// The cloud transition's closing: fin(rtAgent, callback). The cloud module installs it;
/// without it `directorLoadWithCloud` raises an error naming the missing module.
using CloudFin =
    std::function<void(const std::shared_ptr<host::Agent>& rtAgent, std::function<void()> callback)>;
void setCloudFin(CloudFin fin);

/// The long-lived agent every cloud transition runs under.
std::shared_ptr<host::Agent> cloudAgent();
/// Makes a new cloud agent on the current scheduler's root and resets `netData` (the main step).
void resetHelpers();

/// `netData`: a placeholder the level map shows.
struct NetData {
    int energy = 10;
    int gold = 1;
    int star = 1;
    int gem = 1;
};
const NetData& netData();

}  // namespace game
