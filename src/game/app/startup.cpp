// The configuration and main steps.
#include "game/app/startup.h"

#include <charconv>
#include <memory>
#include <vector>

#include "game/core/core_parts.h"
#include "game/screens/play/ingame.h"
#include "game/screens/screens.h"
#include "game/services/backspace.h"
#include "game/services/context.h"
#include "game/services/guide/guidemanager.h"
#include "game/services/record/record.h"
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
#include "velm/runtime/context.h"
#include "velm/runtime/director.h"
#include "velm/runtime/log.h"
#include "velm/runtime/memory.h"
#include "velm/runtime/stdlib_ex.h"
#include "velm/ui/touch.h"

namespace game {

const std::vector<host::Display::EmulatedScreen>& desktopScreens() {
    static const std::vector<host::Display::EmulatedScreen> screens{
        {640, 960, 1}, {360, 640, 1}, {540, 960, 1}};
    return screens;
}

std::string screenList() {
    std::string out;
    const auto& screens = desktopScreens();
    for (std::size_t i = 0; i < screens.size(); ++i)
        out += (i ? ", " : "") + std::to_string(i + 1) + " " + std::to_string(screens[i].width) + "x" +
               std::to_string(screens[i].height);
    return out;
}

std::optional<std::pair<int, int>> windowSize(const host::HostOptions& options, std::string* error) {
    if (!options.screen) return std::pair{options.width, options.height};
    const auto& screens = desktopScreens();
    auto n = static_cast<std::size_t>(*options.screen);
    if (n < 1 || n > screens.size()) {
        if (error)
            *error = "--size " + std::to_string(*options.screen) +
                     ": there is no such emulated screen; they are " + screenList();
        return std::nullopt;
    }
    return std::pair{screens[n - 1].width, screens[n - 1].height};
}

void config() {
    // Errors caught at the frame loop's boundary go to the console and the error log.
    host::setErrorReporter([](std::string_view what, std::string_view message) {
        host::print("Error in " + std::string(what) + ": " + std::string(message));
        velm::errorLog().error(message, std::string(what) + ": " + std::string(message));
    });
    // The desktop's emulated screen sizes are the window sizes `--size N` can ask for.
    if (std::string_view(host::platformName) == "win32" && host::display().emulatedScreens().empty())
        for (const auto& screen : desktopScreens())
            host::display().addEmulatedScreen(screen.width, screen.height, screen.flag);
    velm::setGlobal("Width", 720);
    velm::setGlobal("Height", 1280);
    velm::setGlobal("debugcfg", velm::Value::table());
    host::rng().seed(static_cast<std::uint64_t>(host::epochSeconds()));
    velm::context().monitor = std::make_unique<velm::ResourceMonitor>();
}

std::optional<DeveloperOptions> parseDeveloperArguments(const std::vector<std::string>& args,
                                                        std::string* error) {
    DeveloperOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--level") {
            if (error) *error = "unknown argument " + args[i];
            return std::nullopt;
        }
        int level = 0;
        const std::string value = i + 1 < args.size() ? args[++i] : "";
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), level);
        if (ec != std::errc() || end != value.data() + value.size() || level < 1 || level > kMaxLevel) {
            if (error) *error = "--level needs a level number from 1 to " + std::to_string(kMaxLevel);
            return std::nullopt;
        }
        o.level = level;
    }
    return o;
}

void applyDeveloperOptions(const DeveloperOptions& options) {
    if (options.level) editDebugcfg().startGame = options.level;
}

namespace {

// `--level N`: a level that cannot be played ends the run with why and a failing status (the
// option serves developers and scripts, which read the status), before any cloud closes.
void startLevelAtOnce(int level) {
    try {
        IngameArgs args;
        args.level = level;
        Ingame::levelSetup(args);
    } catch (const velm::Error& e) {
        context().exitRequest =
            ExitRequest{1, "level " + std::to_string(level) + " cannot be played: " + e.what()};
        return;
    }
    directorLoadWithCloud("ui.pet_ingame", {velm::makeTable({{"level", level}})});
}

}  // namespace

void mainStep() {
    velm::loadBaseLibrary();
    loadDebugSwitches();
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
    resetHelpers();
    registerStartupScenes();
    registerScreens();
    // The puzzle core's parts of a level: pets, enemies, blasts, obstacles, props, hint, win.
    core::registerCoreParts();
    installLayoutToolkit();
    installCloudTransition();
    const DebugConfig& d = debugcfg();
    // Without the preload, sheets still load on first request.
    // The preload hands its layout documents to the toolkit's cache.
    Rescache::Hooks hooks;
    hooks.loadCCBFile = [](const std::string& uri) { velm::gameui3::loadCCBFile(uri); };
    rescache().setHooks(hooks);
    if (d.noLoading || d.startGame) rescache().registerAllLoaders();
    if (d.test)
        velm::director().load("test");
    else if (d.startGame)
        startLevelAtOnce(*d.startGame);
    else
        velm::director().load("logo.logo");
}

}  // namespace game
