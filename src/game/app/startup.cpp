// The configuration and main steps, and the global helpers.
#include "game/app/startup.h"

#include <memory>
#include <vector>

#include "game/app/debugcfg.h"
#include "game/screens/screens.h"
#include "game/services/backspace.h"
#include "game/services/guidemanager.h"
#include "game/services/record.h"
#include "game/services/rescache.h"
#include "host/agent.h"
#include "host/clock.h"
#include "host/console.h"
#include "host/guard.h"
#include "host/random.h"
#include "velm/gameui3/gameui3.h"
#include "velm/runtime/audio_manager.h"
#include "velm/runtime/base_library.h"
#include "velm/runtime/content_ex.h"
#include "velm/runtime/director.h"
#include "velm/runtime/log.h"
#include "velm/runtime/memory.h"
#include "velm/runtime/stdlib_ex.h"
#include "velm/ui/touch.h"

namespace game {

namespace {

struct StartupState {
    std::unique_ptr<velm::ResourceMonitor> monitor;
    std::shared_ptr<host::Agent> cloudAgent;
    CloudFin cloudFin;
    NetData netData;
};

StartupState& state() {
    static StartupState s;
    return s;
}

DebugConfig& switches() {
    static DebugConfig d;
    return d;
}

}  // namespace

const DebugConfig& debugcfg() { return switches(); }
DebugConfig& debugcfgForTests() { return switches(); }

const BuildProfile& buildProfile() {
    static const BuildProfile profile;
    return profile;
}

const NetData& netData() { return state().netData; }

std::shared_ptr<host::Agent> cloudAgent() { return state().cloudAgent; }

void setCloudFin(CloudFin fin) { state().cloudFin = std::move(fin); }

void config() {
    // Errors caught at the frame loop's boundary go to the console and the error log.
    host::setErrorReporter([](std::string_view what, std::string_view message) {
        host::print("Error in " + std::string(what) + ": " + std::string(message));
        velm::errorLog().error(message, std::string(what) + ": " + std::string(message));
    });
    // The desktop's emulated screen sizes are the window sizes `--size` can ask for.
    velm::setGlobal("Width", 720);
    velm::setGlobal("Height", 1280);
    velm::setGlobal("debugcfg", velm::Value::table());
    host::rng().seed(static_cast<std::uint64_t>(host::epochSeconds()));
    state().monitor = std::make_unique<velm::ResourceMonitor>();
}

void playSound(std::string_view name, double vol) {
    auto& audio = velm::audioManager();
    audio.setSoundOn(record().isSoundOn());
    audio.playSound("res://audio/sound/" + std::string(name) + ".ogg", vol);
}

void playMusic(std::string_view name, double) {
    auto& audio = velm::audioManager();
    audio.setMusicOn(record().isMusicOn());
    audio.setMusic("res://audio/music/" + std::string(name) + ".ogg");
}

void stopMusic() { velm::audioManager().stopMusic(); }

void registerSelectors(Selectors& selectors, const Handlers& onselectors) {
    for (auto& [name, handler] : onselectors) {
        auto& d = selectors[name];
        if (!d) d = std::make_shared<Dispatcher>();
        d->add(handler);
    }
    for (auto& [name, d] : selectors) {
        if (onselectors.count(name) || !d) continue;
        d->add([name = name](const velm::Values&) { host::print("selectors:\t" + name); });
    }
}

void directorLoadWithCloud(const std::string& scene, velm::Values args) {
    auto& fin = state().cloudFin;
    if (!fin) throw velm::Error("module 'ui.StageChange' not found: the cloud transition is not built");
    // A cloud agent of an ended frame loop (a test's) is not used.
    auto& keep = state().cloudAgent;
    auto agent = (keep && !keep->isRemoved() ? keep : host::rootAgent())->createChild();
    // The load runs at the end of the closing, inside the cloud player's frame: an unknown scene
    // is reported there and the running scene stays.
    fin(agent,
        [scene, args] { host::runGuarded("scene load", [&] { velm::director().load(scene, args); }); });
}

void mainStep() {
    velm::loadBaseLibrary();
    velm::ui::install();
    // Reads both save files, or creates them with their defaults; the record's sounds and the
    // `allLevel` switch come from here.
    setRecord(std::make_unique<Record>(
        Record::load({host::epochSeconds, [](std::string_view name) { playSound(name); },
                      [] { return debugcfg().allLevel; }})));
    velm::content::setContentMode("fitHeight", 720, 1280);
    // The tutorial runner, with its agent on this scheduler's root.
    resetGuideManager();
    GuideManager::Hooks guideHooks;
    guideHooks.noguide = [] { return debugcfg().noguide; };
    guideHooks.playSound = [](std::string_view name, double vol) { playSound(name, vol); };
    guideManager().setHooks(std::move(guideHooks));
    // The layout toolkit's button sounds.
    velm::gameui3::setPlaySound([](const std::string& name, double vol) { playSound(name, vol); });
    state().netData = NetData{};
    state().cloudAgent = host::rootAgent()->createChild();
    registerStartupScenes();
    registerScreens();
    installLayoutToolkit();
    installCloudTransition();
    // Back-key handlers leave with the scene that registered them.
    backspace().setSceneAgentProvider(
        []() -> host::Agent* { return velm::director().currentRuntimeAgent().get(); });
    const DebugConfig& d = debugcfg();
    // Without the preload, sheets still load on first request.
    if (d.noLoading || d.startGame) rescache().registerAllLoaders();
    if (d.test)
        velm::director().load("test");
    else if (d.startGame)
        directorLoadWithCloud("ui.pet_ingame", {velm::makeTable({{"level", *d.startGame}})});
    else
        velm::director().load("logo.logo");
}

}  // namespace game
