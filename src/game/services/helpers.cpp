// The global helpers, the debug switches and the build profile.
#include "game/services/helpers.h"

#include "game/services/context.h"
#include "game/services/debugcfg.h"
#include "game/services/record/record.h"
#include "game/services/resource_uris.h"
#include "host/console.h"
#include "host/guard.h"
#include "velm/gfx/text/ttffont.h"
#include "velm/runtime/audio_manager.h"
#include "velm/runtime/director.h"

namespace game {

namespace {

// These helpers join the save record, the audio manager, the director and the debug switches
// behind plain functions. Their changing state lives in the current context, so each call looks it
// up again. Sounds and music take their on/off setting from the record at every call. A cloud
// scene change needs setCloudFin first, and resetHelpers supplies the agent it prefers to run
// under.
void printSelectors(Selectors& selectors) {
    std::string names;
    for (const auto& [name, d] : selectors) names += "\t" + name;
    host::print("debugSelectors:" + names);
}

struct HelperState {
    std::shared_ptr<host::Agent> cloudAgent;
    CloudFin cloudFin;
    NetData netData;
    // Starts with the printing hook, so the debug switch has an effect before setDebugSelectors is
    // called.
    DebugSelectorsHook debugSelectors = printSelectors;
};

HelperState& state() { return context().states.get<HelperState>(); }
DebugConfig& switches() { return context().debugcfg; }

}  // namespace

const DebugConfig& debugcfg() { return switches(); }
DebugConfig& debugcfgForTests() { return switches(); }
DebugConfig& editDebugcfg() { return switches(); }

// Built on first use and shared by the whole process, unlike the switches, which belong to the
// context.
const BuildProfile& buildProfile() {
    static const BuildProfile profile;
    return profile;
}

const NetData& netData() { return state().netData; }

std::shared_ptr<host::Agent> cloudAgent() { return state().cloudAgent; }

void setCloudFin(CloudFin fin) { state().cloudFin = std::move(fin); }

// The installed cloud transition and the selector hook are kept; only netData and the agent are
// renewed.
void resetHelpers() {
    state().netData = NetData{};
    state().cloudAgent = host::rootAgent()->createChild();
}

void playSound(std::string_view name, double vol) {
    auto& audio = velm::audioManager();
    // The setting is pushed before each play, so a change in the record counts from the next sound
    // on.
    audio.setSoundOn(record().isSoundOn());
    audio.playSound(soundUri(name), vol);
}

void playMusic(std::string_view name, double) {
    auto& audio = velm::audioManager();
    audio.setMusicOn(record().isMusicOn());
    audio.setMusic(musicUri(name));
}

void stopMusic() { velm::audioManager().stopMusic(); }

DebugSelectorsHook setDebugSelectors(DebugSelectorsHook hook) {
    // The old hook is moved out and returned, so a caller can put it back later. An empty hook is
    // allowed, as registerSelectors tests it before calling.
    auto old = std::move(state().debugSelectors);
    state().debugSelectors = std::move(hook);
    return old;
}

void loadDebugSwitches() {
    DebugConfig& d = switches();
    // The font is made only when the ttf switch is on and none is there yet, so repeated calls
    // cost nothing.
    if (!d.ttf || d.ttfFont) return;
    velm::ttffont::FontOptions options;
    options.uri = "res://font/exo.ttf";
    options.pixelHeight = 24;
    options.textureWidth = options.textureHeight = 512;
    d.ttfFont = velm::ttffont::Font::new_(options);
}

void registerSelectors(Selectors& selectors, const Handlers& onselectors) {
    // The hook runs before any dispatcher is created, so it sees the map as the caller passed it.
    if (debugcfg().debug)
        if (auto& hook = state().debugSelectors) hook(selectors);
    for (auto& [name, handler] : onselectors) {
        auto& d = selectors[name];
        if (!d) d = std::make_shared<Dispatcher>();
        // Handlers are added to whatever the dispatcher already has; registering the same map
        // twice makes them fire twice.
        d->add(handler);
    }
    for (auto& [name, d] : selectors) {
        if (onselectors.count(name) || !d) continue;
        // The lambda takes its own copy of the name, since it outlives this loop.
        d->add([name = name](const velm::Values&) { host::print("selectors:\t" + name); });
    }
}

void directorLoadWithCloud(const std::string& scene, velm::Values args) {
    auto& fin = state().cloudFin;
    if (!fin) throw velm::Error("module 'ui.StageChange' not found: the cloud transition is not built");
    // A cloud agent of an ended frame loop (a test's) is not used.
    auto& keep = state().cloudAgent;
    // Every transition gets a fresh child, so the long-lived agent itself is never handed to the
    // cloud player.
    auto agent = (keep && !keep->isRemoved() ? keep : host::rootAgent())->createChild();
    // The load runs at the end of the closing, inside the cloud player's frame: an unknown scene
    // is reported there and the running scene stays.
    fin(agent,
        [scene, args] { host::runGuarded("scene load", [&] { velm::director().load(scene, args); }); });
}

}  // namespace game
