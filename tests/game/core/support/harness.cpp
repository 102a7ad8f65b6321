// The headless play harness.
#include "harness.h"

#include <unistd.h>

#include "game/core/candy.h"
#include "game/core/core_parts.h"
#include "game/core/flow.h"
#include "game/core/game_endless.h"
#include "game/services/guide/guidemanager.h"
#include "game/services/record/record.h"
#include "game/services/rescache.h"
#include "host/display.h"
#include "host/files.h"
#include "velm/gameui3/gameui3.h"
#include "velm/runtime/content_ex.h"
#include "velm/runtime/display_ex.h"
#include "velm/ui/touch.h"

namespace testsupport {

namespace fs = std::filesystem;

// Plays one level without a window: the constructor points process-wide services (audio log, file
// roots, random generator, display, gesture layer, guides, save record, parts registry) at a fresh
// world and creates the game on a manual clock. Touches turn cells into screen points and pass
// through the shared gesture layer. Time moves when `step` advances the loop by a frame, after
// which the invariants are checked and broken ones collected for the test to compare. As this
// state belongs to the process, harnesses must live one after another, never side by side. The
// audio backend is installed once, on the first call, and stays.
std::shared_ptr<host::RecordingAudio> harnessAudio() {
    static std::shared_ptr<host::RecordingAudio> audio = [] {
        auto a = std::make_shared<host::RecordingAudio>();
        host::setAudio(a);
        return a;
    }();
    return audio;
}

namespace {
// A single slot for the roots that the destructor puts back, which is one reason for having one
// harness at a time.
host::FileRoots g_savedRoots;
int g_worlds = 0;
}  // namespace

PlayHarness::PlayHarness(GameData data, HarnessOptions options) : options_(options) {
    // Process id and counter keep parallel test processes and successive harnesses apart, as in
    // "velm_core_4242_1"; a directory left by an earlier process with the same id is emptied
    // first.
    dir_ = fs::temp_directory_path() /
           ("velm_core_" + std::to_string(::getpid()) + "_" + std::to_string(++g_worlds));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    g_savedRoots = host::fileRoots();
    host::setFileRoots({fs::path(VELM_PACK_DIR), dir_});
    // The generator is shared, so without this seed the draws would depend on the tests that ran
    // before.
    host::rng().seed(options.seed);
    loop_ = std::make_unique<host::ManualLoop>();
    console_ = std::make_unique<host::ConsoleCapture>();
    harnessAudio()->clear();
    host::display().setViewSize(720, 1280);
    velm::content::setContentMode("fitHeight", 720, 1280);
    velm::ui::gesture().reset();
    velm::ui::install();
    game::resetGuideManager();
    game::setRecord(std::make_unique<game::Record>(
        game::Record::load({[] { return 1.7e9; }, [](std::string_view) {}, [] { return false; }})));
    // A static initialiser runs once per process, so later harnesses reuse the loaders registered
    // by the first.
    static bool loaders = [] {
        game::rescache().setHooks({});
        game::rescache().registerAllLoaders();
        return true;
    }();
    (void)loaders;
    coreLog().clear();
    installDoubles();
    // The order decides who wins: doubles first, then the real parts over them, then the caller's
    // own changes over both.
    if (options.real) registerCoreParts();
    velm::gameui3::installLayoutBuilder();
    if (options.parts) options.parts(coreParts());
    if (options.guidesDone)
        for (int guide : {3, 4, 5, 6, 8, 12}) game::record().setGuideCompleted(guide);
    // Runs after the guides are marked, so the caller can still change them, and before the game
    // is created from this state.
    if (options.record) options.record(game::record());

    ui_ = std::make_shared<RecordingUi>(options.thresholds);
    stage_ = velm::display::newStage2D();
    GameArgs args;
    args.item = options.item;
    args.level = options.level;
    args.rtAgent = loop_->root();
    args.stage = stage_->root();
    args.gameData = std::make_shared<const GameData>(std::move(data));
    args.uiEvs = ui_;
    game_ = options.endless ? GameEndless::create(std::move(args)) : Game::create(std::move(args));
    // The screen is an argument of the game, so it can learn of the game only now; its pointer is
    // weak, so the two do not keep each other alive.
    ui_->game = game_;
    // The fault count runs on from earlier games in the process, so only its change counts; it is
    // read before `start` so that faults during the start are caught too.
    faultsAtStart_ = continuationFaults();
    if (options.start) game_->start();
}

// The game goes first, while its loop, stage and files still exist; the directory goes last, with
// an error code so that a failed deletion does not throw from the destructor.
PlayHarness::~PlayHarness() {
    game_->remove();
    game_.reset();
    velm::ui::gesture().reset();
    velm::display::clearStages();
    stage_.reset();
    game::resetGuideManager();
    loop_.reset();
    console_.reset();
    host::setFileRoots(g_savedRoots);
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

double PlayHarness::now() const { return loop_->clock().now(); }

void PlayHarness::step() {
    loop_->step(1.0 / 60);
    ++frame_;
    if (options_.checkInvariants) checkInvariants();
}

void PlayHarness::run(int frames) {
    for (int i = 0; i < frames; ++i) step();
}

// Rounds to the nearest frame: 0.33 s is 19.8 frames, plus 0.5 is 20.3, so 20 frames run.
void PlayHarness::runSeconds(double seconds) { run(static_cast<int>(seconds * 60 + 0.5)); }

// Asks before each frame and once more after the last, so a condition that already holds costs no
// frame and one met on the final frame still counts.
bool PlayHarness::runUntil(const std::function<bool()>& done, double seconds) {
    int frames = static_cast<int>(seconds * 60);
    for (int i = 0; i < frames; ++i) {
        if (done()) return true;
        step();
    }
    return done();
}

bool PlayHarness::boardOpen() const { return game_->phase() == Phase::waiting && board().lockCount() == 0; }

bool PlayHarness::ended() const {
    Phase p = game_->phase();
    return p == Phase::won || p == Phase::outOfSteps || p == Phase::lost || p == Phase::ranked;
}

host::Vec2 PlayHarness::screenPoint(int cell) const { return screenPoint(cellCentre(cell)); }

host::Vec2 PlayHarness::screenPoint(Point p) const { return board().stage->localToScreen({p.x, p.y}); }

void PlayHarness::touchDown(int cell) {
    lastTouch_ = screenPoint(cell);
    velm::ui::gesture().touch(1, "down", lastTouch_.x, lastTouch_.y, now());
}

void PlayHarness::touchMove(int cell) {
    lastTouch_ = screenPoint(cell);
    velm::ui::gesture().touch(1, "move", lastTouch_.x, lastTouch_.y, now());
}

void PlayHarness::touchUp() { velm::ui::gesture().touch(1, "up", lastTouch_.x, lastTouch_.y, now()); }

// Each point gets its own frame, so three cells take three frames. None follows the lift: the
// caller must step on to see the chain play out.
void PlayHarness::drawChain(const std::vector<int>& cells) {
    if (cells.empty()) return;
    touchDown(cells.front());
    step();
    for (std::size_t i = 1; i < cells.size(); ++i) {
        touchMove(cells[i]);
        step();
    }
    touchUp();
}

void PlayHarness::tap(int cell) { tapAt(cellCentre(cell)); }

void PlayHarness::tapAt(Point at) {
    auto p = screenPoint(at);
    velm::ui::gesture().touch(1, "down", p.x, p.y, now());
    step();
    velm::ui::gesture().touch(1, "up", p.x, p.y, now());
}

// Empties the whole audio log, so lines other than sounds are dropped as well. A line with
// "pop.ogg" after the prefix yields "pop"; without ".ogg" the rest of the line is kept.
std::vector<std::string> PlayHarness::takeSounds() {
    std::vector<std::string> out;
    const std::string prefix = "sound.play res://audio/sound/";
    for (const auto& line : harnessAudio()->take()) {
        if (line.rfind(prefix, 0) != 0) continue;
        auto end = line.find(".ogg", prefix.size());
        out.push_back(line.substr(prefix.size(), end - prefix.size()));
    }
    return out;
}

std::string PlayHarness::boardText() const {
    std::string out;
    for (int i = 1; i <= kCells; ++i) {
        auto box = board().getBox(i);
        if (!box)
            out += ".";
        else if (Candy* c = box->asCandy())
            out += std::to_string(c->candyIndex);
        else
            out += std::string(box->className());
        out += columnOf(i) == kColumns ? "\n" : " ";
    }
    return out;
}

void PlayHarness::checkInvariants() {
    auto fail = [&](const std::string& what) {
        // The cap keeps a fault that repeats on every frame from flooding the report.
        if (violations_.size() < 50) violations_.push_back("frame " + std::to_string(frame_) + ": " + what);
    };
    const Board& b = board();
    int lock = b.lockCount();
    if (lock < 0) fail("board lock count " + std::to_string(lock));
    if (lock == 0 && game_->phase() != Phase::waiting)
        fail("board open in phase " + std::string(phaseName(game_->phase())));
    if (b.boxAttackNumber < 0) fail("attack counter below 0");
    if (b.petAttackNumber < 0) fail("pet attack counter below 0");
    // An occupant standing in two cells names at most one of them as its own, so the check of
    // its cell finds it too, without a search for duplicates on every frame.
    for (int i = 1; i <= kCells + kColumns; ++i) {
        const auto& box = b.getBox(i);
        if (!box) continue;
        if (box->boxIndex != i) {
            int own = box->boxIndex;
            // The range test comes first so that a wild index never reaches `getBox`. If cell 13
            // holds an occupant naming 14, the message says "two cells" when 14 holds the same
            // one, otherwise that 13 holds an occupant of 14.
            bool twice = own >= 1 && own <= kCells + kColumns && b.getBox(own) == box;
            fail(twice ? "an occupant in two cells: " + std::to_string(i) + " and " + std::to_string(own)
                       : "cell " + std::to_string(i) + " holds an occupant of " + std::to_string(own));
        }
        if (box->removed) fail("cell " + std::to_string(i) + " holds a removed occupant");
    }
    if (game_->faults()) fail("round sequence faults: " + std::to_string(game_->faults()));
    if (continuationFaults() != faultsAtStart_) fail("a continuation called twice");
    const auto& r = game_->record();
    if (r.total != r.candySum())
        fail("total " + std::to_string(r.total) + " is not the colour counters' sum");
}

}  // namespace testsupport
