// The pack-backed scene tests' world.
#include "game/screens/pack_screens_support.h"

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <optional>

#include "game/screens/base/dialogs.h"
#include "game/screens/screens.h"
#include "game/services/backspace.h"
#include "game/services/debugcfg.h"
#include "game/services/guide/guidemanager.h"
#include "game/services/helpers.h"
#include "game/services/record/record.h"
#include "game/services/rescache.h"
#include "host/audio.h"
#include "host/display.h"
#include "host/guard.h"
#include "host/texture.h"
#include "velm/gameui3/gameui3.h"
#include "velm/runtime/audio_manager.h"
#include "velm/runtime/content_ex.h"
#include "velm/runtime/director.h"
#include "velm/runtime/display_ex.h"
#include "velm/ui/touch.h"

namespace testsupport {

namespace fs = std::filesystem;

namespace {

PackScreensTest* g_test = nullptr;

/// One copy of the built pack's interface folders per test program; tests add level files to it.
const fs::path& packCopy() {
    // The static is built on the first call and shared afterwards, so the copying is paid once per
    // program. The process id in the name keeps programs that run side by side apart.
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("velm_pack_screens_" + std::to_string(::getpid()));
        fs::remove_all(d);
        fs::create_directories(d);
        const fs::path pack = fs::path(VELM_BINARY_DIR) / "src/game/app/res";
        // A folder the pack does not have is skipped, not treated as an error.
        for (const char* sub : {"ani", "font", "data"})
            if (fs::exists(pack / sub)) fs::copy(pack / sub, d / sub, fs::copy_options::recursive);
        // writeLevel opens files here and would not create the folder, so it must exist even when
        // the pack brings no levels.
        fs::create_directories(d / "data/levels");
        return d;
    }();
    return dir;
}

// Removes the copy when the program ends. It builds the path again because calling packCopy()
// would first make the copy in a program that never needed it, and it uses the error code overload
// so that the destructor does not throw.
struct RemovePackCopy {
    ~RemovePackCopy() {
        std::error_code ec;
        fs::remove_all(fs::temp_directory_path() / ("velm_pack_screens_" + std::to_string(::getpid())), ec);
    }
} g_removeCopy;

// Registers a scene that only notes its name and arguments in `requests` and gives back an empty
// value, so a test can see a load without the real scene. The name is captured by value because
// the handler outlives this call.
void standInScene(const std::string& name) {
    velm::scenes().add(name, [name](const std::shared_ptr<host::Agent>&, const velm::Values& args) {
        if (g_test) g_test->requests.push_back({name, args});
        return velm::Value();
    });
}

}  // namespace

// Builds a fresh world for each test. The file roots, audio and view size are set before the
// record, the toolkit and the screens that are put on top of them.
void PackScreensTest::SetUp() {
    g_test = this;
    quiet_ = std::make_unique<host::ConsoleCapture>();
    res = packCopy();
    // The folder carries the process id and the test's name, and anything left in it is removed,
    // so each test starts without saved progress.
    data = fs::temp_directory_path() / ("velm_pack_data_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(data);
    fs::create_directories(data);
    oldRoots_ = host::fileRoots();
    host::setFileRoots({res, data});
    audio = std::make_shared<host::RecordingAudio>();
    host::setAudio(audio);
    velm::audioManager().resetSoundPool();
    // The view has exactly the design size, so the points given to tap and drag need no scaling.
    host::display().setViewSize(720, 1280);
    velm::content::setContentMode("fitHeight", 720, 1280);
    velm::ui::gesture().reset();
    velm::ui::install();
    // The clock reads `now` at each call, so a test moves the record's time just by changing that
    // field. The load follows setFileRoots because progress is kept in the data folder set there.
    game::setRecord(std::make_unique<game::Record>(
        game::Record::load({[this] { return now; }, [](std::string_view name) { game::playSound(name); },
                            [] { return false; }})));
    game::resetHelpers();
    game::resetGuideManager();
    game::GuideManager::Hooks hooks;
    // Reads the debug setting at each call, so a test may change it after SetUp.
    hooks.noguide = [] { return game::debugcfg().noguide; };
    hooks.playSound = [](std::string_view name, double vol) { game::playSound(name, vol); };
    game::guideManager().setHooks(std::move(hooks));
    velm::gameui3::setPlaySound([](const std::string& name, double vol) { game::playSound(name, vol); });
    // Baked armature sheets stay in the cache from test to test: they never change.
    game::rescache().setHooks({});
    game::rescache().registerAllLoaders();
    game::installLayoutToolkit();
    game::registerScreens();
    game::installCloudTransition();
    for (const char* scene : {"ui.pet_ingame", "ui.pet_home", "ui.raffle_home", "ui.endless_ingame"})
        standInScene(scene);
    for (const char* dialog : {game::kShop, game::kPetLevelUp, game::kBuyPetTips})
        game::dialogs().add(
            dialog, [dialog](const std::shared_ptr<host::Agent>&, std::shared_ptr<game::ScreenArgs> a) {
                // Keeps the shared arguments themselves, so a test can call `unlock` or
                // `updateView` later, as the real dialog would.
                if (g_test) g_test->dialogsOpened.emplace_back(dialog, a);
            });
    game::backspace().clear();
    // Errors are collected as "what: message" instead of going to the former reporter, which
    // TearDown puts back.
    oldReporter_ = host::setErrorReporter([this](std::string_view what, std::string_view message) {
        errors.push_back(std::string(what) + ": " + std::string(message));
    });
}

void PackScreensTest::TearDown() {
    velm::director().reset();
    game::backspace().clear();
    game::resetGuideManager();
    game::setCloudFin({});
    game::debugcfgForTests() = game::DebugConfig{};
    velm::ui::gesture().reset();
    velm::display::clearStages();
    velm::audioManager().stopMusic();
    host::setErrorReporter(oldReporter_);
    host::setAudio(nullptr);
    velm::audioManager().resetSoundPool();
    host::setFileRoots(oldRoots_);
    for (const auto& [file, before] : levelsBefore_) {
        std::error_code ec;
        // A stored value is the file's former content, written back byte for byte; no value means
        // the test created the file, so it is removed.
        if (before)
            std::ofstream(file, std::ios::binary | std::ios::trunc) << *before;
        else
            fs::remove(file, ec);
    }
    levelsBefore_.clear();
    quiet_.reset();
    fs::remove_all(data);
    g_test = nullptr;
}

void PackScreensTest::run(int frames) { loop.run(frames); }

// Checks the condition before each frame and once more after the last, so at most `maxFrames`
// frames run and a condition that already holds costs none.
bool PackScreensTest::runUntil(const std::function<bool()>& until, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (until()) return true;
        loop.step();
    }
    return until();
}

// Touch times come from a counter of their own, 0.05 s from down to up, and no frame runs in
// between. A test that needs frames between two taps must call run itself.
void PackScreensTest::tap(double x, double y) {
    touchTime_ += 0.05;
    velm::ui::gesture().touch(1, "down", x, y, touchTime_);
    touchTime_ += 0.05;
    velm::ui::gesture().touch(1, "up", x, y, touchTime_);
}

// Runs one frame before each move and one before the release, so ten steps take eleven frames.
void PackScreensTest::drag(double x, double y, double dx, double dy, int steps) {
    velm::ui::gesture().touch(1, "down", x, y, touchTime_ += 0.016);
    for (int i = 1; i <= steps; ++i) {
        loop.step();
        // Each point is worked out from the start, not added to the last one, so the final move
        // lands exactly on the end: with dx 100 and 10 steps, x grows by 10, 20 and so on up to
        // 100.
        velm::ui::gesture().touch(1, "move", x + dx * i / steps, y + dy * i / steps, touchTime_ += 0.016);
    }
    loop.step();
    velm::ui::gesture().touch(1, "up", x + dx, y + dy, touchTime_ += 0.016);
}

host::Vec2 PackScreensTest::screenOf(const host::Node& node) { return node.localToWorld({0, 0}); }

void PackScreensTest::writeLevel(int level, int theme, int step,
                                 const std::vector<std::pair<int, int>>& mission) {
    std::string m;
    // Joins the pairs in the given order, for example "[10005, 12], [10001, 25]"; repeated codes
    // are kept, since tests rely on them.
    for (auto [code, count] : mission)
        m += (m.empty() ? "" : ", ") + ("[" + std::to_string(code) + ", " + std::to_string(count) + "]");
    const fs::path file = res / "data/levels" / ("level_" + std::to_string(level) + ".json");
    // The pack copy is shared by the program's tests: the first write of a test keeps what was
    // there (or that nothing was), and TearDown puts it back.
    if (!levelsBefore_.count(file)) {
        std::optional<std::string> before;
        // A file that cannot be opened leaves `before` without a value, which differs from an
        // existing empty file.
        if (std::ifstream in{file, std::ios::binary})
            before = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        levelsBefore_.emplace(file, std::move(before));
    }
    // The stream is a temporary that closes at the end of the statement, so the whole file is on
    // disk before a screen reads it.
    std::ofstream(file) << "{\"theme\": " << theme << ", \"step\": " << step << ", \"mission\": [" << m
                        << "]}";
}

void PackScreensTest::completeGuides(const std::vector<int>& ids) {
    for (int id : ids) game::record().setGuideCompleted(id);
}

// Clears every entry first, then fills them from the front, so levels beyond `stars` have no
// entry. `stars` must not be longer than the record's list, as the index is not checked.
void PackScreensTest::setLevels(const std::vector<int>& stars, bool lastNewlyOpened) {
    auto& levels = game::record().getLevels();
    for (auto& e : levels) e.reset();
    for (std::size_t i = 0; i < stars.size(); ++i) {
        game::LevelEntry e;
        e.star = stars[i];
        // Only the last given entry gets the flag: with three star counts that is index 2.
        if (lastNewlyOpened && i + 1 == stars.size()) e.unlock = 1;
        levels[i] = e;
    }
    game::record().saveProgress();
}

std::vector<std::string> PackScreensTest::takeSounds() {
    std::vector<std::string> out;
    const std::string prefix = "sound.play res://audio/sound/";
    for (const auto& line : audio->take())
        if (line.rfind(prefix, 0) == 0)
            out.push_back(line.substr(prefix.size(), line.find(".ogg") - prefix.size()));
    return out;
}

}  // namespace testsupport
