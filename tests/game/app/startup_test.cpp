// Start-up from a fresh data folder: the steps, the save files, the logo timeline, the helpers.
#include "game/app/startup.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "game/services/backspace.h"
#include "game/services/debugcfg.h"
#include "game/services/record/record.h"
#include "host/console.h"
#include "host/display.h"
#include "host/files.h"
#include "host/recording_audio.h"
#include "velm/runtime/context.h"
#include "velm/runtime/director.h"
#include "velm/runtime/display_ex.h"

namespace {

namespace fs = std::filesystem;

// The run is driven through a manual loop, so the scene change happens at a known frame time, and
// save files, sound and console output all go to places the test can inspect.
TEST(Startup, FreshRunCreatesSavesAndLogoLeadsToLoadingAfterTwoPointTwoSeconds) {
    fs::path dir = fs::temp_directory_path() / ("velm_startup_" + std::to_string(::getpid()));
    // The process id keeps parallel runs apart, but ids are reused, so a leftover folder is
    // emptied first; old save files would make the existence checks below pass without start-up
    // having written anything.
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    host::setFileRoots({fs::path(VELM_BINARY_DIR) / "src/game/app/res", dir / "data"});
    auto audio = std::make_shared<host::RecordingAudio>();
    host::setAudio(audio);
    // The audio wrapper is made afresh over this backend (one made by an earlier test holds its
    // own); the earlier one comes back when the test ends, however it ends.
    struct KeepAudioWrapper {
        std::unique_ptr<velm::AudioManager> old = std::move(velm::context().audio);
        // The assignment also destroys the wrapper made during the test.
        ~KeepAudioWrapper() { velm::context().audio = std::move(old); }
    } keepWrapper;
    host::display().setViewSize(540, 960);

    host::ManualLoop loop;
    // A negative time means the loading scene has not been entered; the stepping loop below stops
    // as soon as this changes.
    double loadingAt = -1;
    host::ConsoleCapture cap;
    game::config();
    // This must run before the scene is added below, because the main step registers its own
    // loading scene under the same name and would otherwise replace the recording one.
    game::mainStep();
    // Stands in for the loading scene that the main step registered.
    velm::scenes().add("ui.loading", [&](const std::shared_ptr<host::Agent>&, const velm::Values&) {
        loadingAt = loop.root()->time();
        return velm::Value();
    });
    EXPECT_TRUE(fs::exists(dir / "data/user.dat"));
    EXPECT_TRUE(fs::exists(dir / "data/config.dat"));
    EXPECT_EQ(velm::director().currentModule(), velm::Value("logo.logo"));
    auto& stages = host::display().renderList().stages();
    ASSERT_EQ(stages.size(), 2u);  // the white background and the logo's stage
    // A back-key handler registered during a scene leaves with it.
    auto back = game::makeBackHandler([] {});
    game::backspace().registerHandler(back);
    EXPECT_TRUE(game::backspace().contains(back));
    // The 200 steps are a bound of about 3.3 s at 60 frames a second, comfortably past the
    // expected 2.2 s, so a logo that never ends fails the checks instead of hanging the test.
    for (int i = 0; i < 200 && loadingAt < 0; ++i) loop.step();
    EXPECT_GE(loadingAt, 2.2);
    // Eight frames of slack, about 0.13 s, cover the scene changes around the timeline, so the
    // accepted window runs from 2.2 s to roughly 2.33 s.
    EXPECT_LT(loadingAt, 2.2 + 8.0 / 60);
    EXPECT_FALSE(game::backspace().contains(back));

    // playSound follows the sound setting from the next call on.
    audio->clear();
    game::playSound("ui_open");
    game::record().setSoundOn(0);
    game::playSound("ui_open");
    game::record().setSoundOn(1);
    game::playSound("ui_close");
    auto log = audio->log();
    int plays = 0;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test,
    // and its true or false result is added as 1 or 0.
    for (auto& l : log) plays += l.rfind("sound.play", 0) == 0;
    // Of the three calls, the middle one falls while the setting is 0, which leaves the first
    // "ui_open" and the final "ui_close".
    EXPECT_EQ(plays, 2);
    EXPECT_NE(std::find(log.begin(), log.end(), "sound.play res://audio/sound/ui_close.ogg 1"), log.end());

    // The same music again does not restart it.
    audio->clear();
    game::playMusic("music_map");
    game::playMusic("music_map");
    int starts = 0;
    for (auto& l : audio->log()) starts += l.rfind("music.start", 0) == 0;
    EXPECT_EQ(starts, 1);
    velm::director().reset();
    velm::display::clearStages();
    host::setAudio(nullptr);
    fs::remove_all(dir);
}

TEST(Startup, RegisterSelectorsCreatesMissingAndReportsUnhandled) {
    game::Selectors selectors;
    // This dispatcher exists beforehand but gets no handler, so dispatching it exercises the
    // report for unhandled selectors, while "btt_open" is absent and has to be created.
    selectors["btt_close"] = std::make_shared<game::Dispatcher>();
    int opened = 0;
    game::registerSelectors(selectors, {{"btt_open", [&](const velm::Values&) { ++opened; }}});
    ASSERT_TRUE(selectors.count("btt_open"));
    selectors["btt_open"]->dispatch({});
    EXPECT_EQ(opened, 1);
    host::ConsoleCapture cap;
    selectors["btt_close"]->dispatch({});
    EXPECT_EQ(cap.text(), "selectors:\tbtt_close\n");
}

TEST(Startup, LoadWithCloudNeedsTheCloudModule) {
    host::ManualLoop loop;
    // An empty function stands for the cloud module being absent; the hook outlives a single test,
    // so it is cleared here as well as at the end.
    game::setCloudFin({});
    EXPECT_THROW(game::directorLoadWithCloud("ui.mode_main"), velm::Error);
    std::string loaded;
    velm::scenes().add("t.cloudy", [&](const std::shared_ptr<host::Agent>&, const velm::Values&) {
        loaded = "t.cloudy";
        return velm::Value();
    });
    // The hook receives the agent and a continuation, and the scene is loaded when that
    // continuation is called. Delaying it by 0.5 s makes the wait observable.
    game::setCloudFin([](const std::shared_ptr<host::Agent>& agent, std::function<void()> cb) {
        agent->setTimeout(cb, 0.5);
    });
    game::directorLoadWithCloud("t.cloudy");
    // At 60 frames a second, 20 frames are about 0.33 s, short of the 0.5 s delay; the next 20
    // reach about 0.67 s and pass it.
    loop.run(20);
    EXPECT_TRUE(loaded.empty());
    loop.run(20);
    EXPECT_EQ(loaded, "t.cloudy");
    game::setCloudFin({});
    velm::director().reset();
}

}  // namespace

#include "host/guard.h"

namespace {

TEST(Startup, FrameErrorsGoToTheConsoleAndTheErrorLog) {
    fs::path dir = fs::temp_directory_path() / ("velm_errlog_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    auto old = host::fileRoots();
    host::setFileRoots({dir, dir});
    host::ManualLoop loop;
    // The error log depends on this call having set up the error reporter, so it comes after the
    // file roots are redirected and before the failing step.
    game::config();
    host::ConsoleCapture cap;
    // The guard catches the exception and returns false, so an error in a frame does not escape to
    // the caller.
    EXPECT_FALSE(host::runGuarded("frame", [] { throw velm::Error("broken step"); }));
    EXPECT_TRUE(cap.contains("Error in frame: broken step"));
    // A missing log becomes an empty string, so the search below fails as an ordinary expectation
    // rather than through an empty optional.
    std::string log = host::readBytes("@data://velmlog.log").value_or("");
    EXPECT_NE(log.find("ERROR:  broken step"), std::string::npos);
    // The reporter is shared by the whole process; clearing it keeps errors in later tests from
    // being logged through this one's setup.
    host::setErrorReporter({});
    host::setFileRoots(old);
    fs::remove_all(dir);
}

}  // namespace

#include <cstdio>

#include "velm/gfx/text/ttffont.h"

namespace {

TEST(Startup, TheEmulatedScreensAreRegisteredAndSizeChoosesAmongThem) {
    host::ManualLoop loop;
    game::config();
    const auto& screens = host::display().emulatedScreens();
    ASSERT_EQ(screens.size(), 3u);
    EXPECT_EQ(screens[1].width, 360);
    EXPECT_EQ(screens[1].height, 640);
    EXPECT_EQ(screens[1].flag, 1);
    game::config();
    EXPECT_EQ(host::display().emulatedScreens().size(), 3u);  // once, however often configured

    host::HostOptions o;
    o.width = 90, o.height = 160;
    // With no screen chosen, the explicit width and height are used as given.
    EXPECT_EQ(game::windowSize(o, nullptr), (std::pair{90, 160}));
    o.screen = 3;
    // A chosen screen wins over the 90 by 160 still set in the options. Numbers start at 1 while
    // the list starts at 0, so 3 selects screens[2], which is 540 by 960.
    EXPECT_EQ(game::windowSize(o, nullptr), (std::pair{540, 960}));
    o.screen = 4;
    std::string error;
    // An unknown number gives an empty result, and the reason is written through the pointer; the
    // calls above show that the pointer may be null when no message is wanted.
    EXPECT_FALSE(game::windowSize(o, &error));
    EXPECT_EQ(error, "--size 4: there is no such emulated screen; they are 1 640x960, 2 360x640, 3 540x960");
    host::setErrorReporter({});

    // The game itself says which sizes exist.
    std::string cmd = "'" + std::string(VELM_BINARY_DIR) + "/src/game/app/velmgame' --size list";
    FILE* out = ::popen(cmd.c_str(), "r");
    ASSERT_TRUE(out);
    char line[256] = {};
    ASSERT_TRUE(std::fgets(line, sizeof line, out));
    // Closing the pipe waits for the program and returns its status; zero shows that listing the
    // sizes counts as a successful run.
    EXPECT_EQ(::pclose(out), 0);
    EXPECT_STREQ(line, "velmgame: the emulated screens (--size N): 1 640x960, 2 360x640, 3 540x960\n");
}

TEST(Startup, TheDebugSwitchHandsSelectorMapsToItsHook) {
    game::Selectors selectors;
    selectors["btt_close"] = std::make_shared<game::Dispatcher>();
    {
        host::ConsoleCapture cap;
        game::registerSelectors(selectors, {});
        EXPECT_FALSE(cap.contains("debugSelectors:"));  // the switch is off
    }
    // The switch is global state, so it has to be turned off again before the test ends.
    game::debugcfgForTests().debug = true;
    {
        host::ConsoleCapture cap;
        game::registerSelectors(selectors, {});
        EXPECT_TRUE(cap.contains("debugSelectors:\tbtt_close"));
    }
    std::size_t seen = 0;
    // Setting a hook returns the previous one, which is kept so that it can be put back.
    auto old = game::setDebugSelectors([&](game::Selectors& s) { seen = s.size(); });
    game::registerSelectors(selectors, {{"btt_open", [](const velm::Values&) {}}});
    // The map held just "btt_close" when the hook ran; had the hook come after binding, "btt_open"
    // would have made it 2.
    EXPECT_EQ(seen, 1u);  // before binding
    game::setDebugSelectors(old);
    game::debugcfgForTests().debug = false;
}

TEST(Startup, TheTtfSwitchBecomesA24PixelTrueTypeFontOnA512By512Atlas) {
    auto old = host::fileRoots();
    host::setFileRoots({fs::path(VELM_BINARY_DIR) / "src/game/app/res", fs::temp_directory_path()});
    game::loadDebugSwitches();
    EXPECT_FALSE(game::debugcfg().ttfFont);  // off: nothing
    game::debugcfgForTests().ttf = true;
    // Setting the switch creates nothing by itself; the switches must be loaded again for the font
    // to be built.
    game::loadDebugSwitches();
    auto font = std::dynamic_pointer_cast<velm::ttffont::Font>(game::debugcfg().ttfFont);
    // A non-fatal check followed by a condition lets a missing font fail the test while the
    // switch, font and file roots below are still restored.
    EXPECT_TRUE(font);
    if (font) {
        EXPECT_EQ(font->pixelHeight(), 24);
        EXPECT_EQ(font->pixelWidth(), 24);
        EXPECT_TRUE(font->atlas() && font->atlas()->width() == 512 && font->atlas()->height() == 512);
        // The grid of glyph cells is cut from that texture.
        auto cell = font->cellSize();
        // The expected grid is computed from the font's own cell size, so the test holds whatever
        // that size is, provided at least one column fits.
        auto grid = velm::ttffont::atlasGrid(512, 512, cell.w, cell.h);
        EXPECT_GT(grid.w, 0);
        EXPECT_EQ(font->columns(), grid.w);
        EXPECT_EQ(font->rows(), grid.h);
    }
    game::debugcfgForTests().ttf = false;
    // The font stays in the shared settings after the switch goes off, so it is dropped
    // separately; otherwise a later test would still find it.
    game::debugcfgForTests().ttfFont.reset();
    host::setFileRoots(old);
}

TEST(DeveloperArguments, LevelStartsALevelAtOnceAndAnythingElseIsRefusedWithItsReason) {
    // An empty error means the arguments are accepted. Acceptance and a level are separate: no
    // arguments at all succeed with no level, whereas a refused list yields no options object.
    struct Case {
        std::vector<std::string> args;
        std::optional<int> level;
        std::string error;
    } cases[] = {{{}, std::nullopt, ""},
                 {{"--level", "7"}, 7, ""},
                 {{"--level", "60"}, 60, ""},
                 {{"--level"}, std::nullopt, "--level needs a level number from 1 to 60"},
                 {{"--level", "0"}, std::nullopt, "--level needs a level number from 1 to 60"},
                 {{"--level", "61"}, std::nullopt, "--level needs a level number from 1 to 60"},
                 {{"--level", "3x"}, std::nullopt, "--level needs a level number from 1 to 60"},
                 {{"--levels"}, std::nullopt, "unknown argument --levels"}};
    for (const auto& c : cases) {
        std::string error;
        auto o = game::parseDeveloperArguments(c.args, &error);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(o.has_value(), c.error.empty());
        if (o) EXPECT_EQ(o->level, c.level);
    }
}

}  // namespace
