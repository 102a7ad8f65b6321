// The whole-game driver.
#include "driver.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "game/screens/base/toolkit.h"
#include "game/screens/map/map_controller.h"
#include "game/screens/map/map_widgets.h"
#include "game/screens/map/mode_main.h"
#include "game/services/guide/guidemanager.h"
#include "host/clock.h"
#include "host/display.h"
#include "host/input_script.h"
#include "velm/runtime/content_ex.h"
#include "velm/runtime/director.h"
#include "velm/ui/shapes.h"
#include "velm/ui/touch.h"

namespace e2e {

// The name may hold several levels, as in "save_kill/group1", since missing parents are created
// too. What an earlier run left in the folder stays, so a caller that needs a clean start removes
// it itself.
fs::path artifactDir(const std::string& name) {
    fs::path dir = fs::path(VELM_BINARY_DIR) / "tests" / "e2e" / name;
    fs::create_directories(dir);
    return dir;
}

fs::path gameBinary() { return fs::path(VELM_BINARY_DIR) / "src/game/app/velmgame"; }

// An unreadable file and an empty one give the same result, so a caller that must tell them apart
// checks for the file first, as the kill test does.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The tests that launch the executable build its command line from these values, so a recorded
// script replays on the same surface and seed. They dereference `seed` unchecked, so it must stay
// set.
host::HostOptions runOptions() {
    host::HostOptions o;
    o.headless = true;
    o.fixedStep = true;
    o.width = kWidth;
    o.height = kHeight;
    o.seed = kSeed;
    return o;
}

Driver::Driver(Start start)
    : data_(std::move(start.data)), failureShot_(std::move(start.failureShot)), fail_(std::move(start.fail)) {
    if (!fail_) fail_ = [](const std::string& what) { std::fprintf(stderr, "e2e: %s\n", what.c_str()); };
    // Deletes the whole folder recursively, so `data` must name a folder that belongs to the run
    // alone.
    if (!start.keepData) fs::remove_all(data_);
    fs::create_directories(data_);
    ::setenv("VELM_DATA", data_.c_str(), 1);
    std::string error;
    run_ = game::GameRun::open(runOptions(), gameBinary().parent_path(), std::nullopt, &error,
                               start.beforeStart);
    // `run_` is still null here, so `fail` reports the error without taking a picture. `started()`
    // then stays false and the frame and touch calls do nothing.
    if (!run_) {
        fail("the game did not start: " + error);
        return;
    }
    // Drawing is most of a frame's cost on the software renderer; the game does not depend on it.
    run_->setDrawing(start.drawEveryFrame);
    // Every layout the screens build, from now on.
    auto built = built_;
    // The builder to wrap is known only once ours has replaced it, so the lambda holds a shared
    // slot that is filled right after the call. It captures `built` rather than `this`, so the
    // list lives as long as the lambda does.
    auto real = std::make_shared<game::ScreenLayoutBuilder>();
    previous_ = game::setScreenLayoutBuilder([built, real](const velm::LayoutRequest& request) {
        game::ScreenLayout layout = (*real)(request);
        // Dropping the dead entries on each build keeps the list from growing over a long run.
        std::erase_if(*built, [](const Built& b) { return b.ccb.expired(); });
        built->push_back({request.uri, layout.ccb, layout.symbols});
        return layout;
    });
    *real = previous_;
}

Driver::~Driver() {
    // `previous_` is set only when the run opened, so a failed start has nothing to put back. The
    // builder is restored before the run is torn down.
    if (run_) game::setScreenLayoutBuilder(previous_);
    run_.reset();
}

void Driver::fail(const std::string& what) {
    if (failed_) return;  // the first failure is the one that says what went wrong
    failed_ = true;
    fail_(what);
    // Goes straight to the run, because `Driver::frame` does nothing once `failed_` is set.
    if (run_ && !failureShot_.empty()) run_->frame([&] { run_->writeScreenshot(failureShot_.string()); });
}

void Driver::frame(const std::function<void()>& beforeSwap) {
    if (!run_ || failed_) return;
    if (!timer_) {
        run_->frame(beforeSwap);
        return;
    }
    // The CPU clocks and the renderer's counter are running totals, so each is read before the
    // frame and subtracted afterwards to give that frame's share.
    run_->timeRenderer(true);
    double process = host::processCpuSeconds();
    double thread = host::threadCpuSeconds();
    double renderer = run_->rendererSeconds();
    run_->frame(beforeSwap);
    timer_({host::processCpuSeconds() - process, host::threadCpuSeconds() - thread,
            run_->rendererSeconds() - renderer});
}

void Driver::frames(int n) {
    for (int i = 0; i < n && run_ && !failed_; ++i) frame();
}

// The condition is tested only after a frame, so at least one runs even if it already holds. After
// an earlier failure no frame runs and the result is false, with the first message kept.
bool Driver::until(const std::function<bool()>& done, int maxFrames, const std::string& what) {
    for (int i = 0; i < maxFrames && run_ && !failed_; ++i) {
        frame();
        if (done()) return true;
    }
    fail("not within " + std::to_string(maxFrames) + " frames (frame " +
         std::to_string(run_ ? run_->frames() : 0) + ", scene " + scene() + "): " + what);
    return false;
}

// With a single point the move loop of `drag` has nothing to do, which leaves only the down and
// the up.
void Driver::tap(host::Vec2 p) { drag({p}, 2); }

// Each point, the last included, is held for `framesPerPoint` frames before the next event. Three
// points at the default 3 take 3 + 3 + 3 frames, then 2 after the finger lifts: 11 in all.
void Driver::drag(const std::vector<host::Vec2>& points, int framesPerPoint) {
    if (!run_ || failed_ || points.empty()) return;
    auto event = [](host::TouchPhase phase, host::Vec2 p) {
        host::ScriptEvent e;
        e.kind = host::ScriptEvent::Kind::touch;
        e.phase = phase;
        e.index = 1;
        e.x = p.x;
        e.y = p.y;
        return e;
    };
    run_->inject(event(host::TouchPhase::down, points.front()));
    frames(framesPerPoint);
    for (std::size_t i = 1; i < points.size(); ++i) {
        run_->inject(event(host::TouchPhase::move, points[i]));
        frames(framesPerPoint);
    }
    run_->inject(event(host::TouchPhase::up, points.back()));
    frames(2);
}

void Driver::back() {
    if (!run_ || failed_) return;
    host::ScriptEvent e;
    e.kind = host::ScriptEvent::Kind::back;
    run_->inject(e);
    frames(2);
}

std::string Driver::scene() {
    velm::Value m = velm::director().currentModule();
    return m.isString() ? m.asString() : "";
}

namespace {

// One hidden or fully transparent ancestor is enough to hide the node, so the whole parent chain
// is walked before its stage is looked up in the render list.
bool drawn(const host::Node& node) {
    for (const host::Node* n = &node; n; n = n->parent())
        if (!n->isVisible() || n->alpha() <= 0) return false;
    auto stage = node.stage();
    return stage && host::display().renderList().contains(stage.get());
}

}  // namespace

std::vector<Driver::Shown> Driver::shownLayouts() const {
    std::vector<Shown> out;
    for (auto it = built_->rbegin(); it != built_->rend(); ++it) {
        // Both parts must still be alive. The locked pointers go into the result, so a layout
        // cannot vanish while the caller holds the list.
        auto ccb = it->ccb.lock();
        auto symbols = it->symbols.lock();
        if (ccb && symbols && ccb->node() && drawn(*ccb->node())) out.push_back({it->uri, ccb, symbols});
    }
    return out;
}

bool Driver::shows(const std::string& uri) const {
    for (const Shown& s : shownLayouts())
        if (s.uri == uri) return true;
    return false;
}

// A rectangle from -40 to 60 across gives a local x of 10. A node with no touch node, or with a
// shape other than a rectangle, is touched at its own origin.
host::Vec2 Driver::pointOf(const host::Node& node) {
    host::Vec2 local{0, 0};
    if (auto touch = velm::ui::gesture().touchNodeOf(&node))
        if (auto* rect = dynamic_cast<const velm::ui::RectShape*>(touch->shape().get()))
            local = {(rect->l + rect->r) / 2, (rect->t + rect->b) / 2};
    return screenToDesign(node.localToScreen(local));
}

// If the newest layout of that uri lacks the symbol, older shown ones are tried. The point
// returned on failure is harmless to tap, since `drag` ignores a failed driver.
host::Vec2 Driver::symbolPoint(const std::string& uri, const std::string& symbol) {
    for (const Shown& s : shownLayouts()) {
        if (s.uri != uri) continue;
        auto it = s.symbols->find(symbol);
        if (it != s.symbols->end() && it->second.node) return pointOf(*it->second.node);
    }
    fail("no shown layout " + uri + " has the symbol " + symbol);
    return {};
}

namespace {

/// The first drawn widget under `w` (itself included) whose button fires `selector`.
const host::Node* buttonOf(const velm::gameui3::UIBase& w, const std::string& selector) {
    // A widget that is not drawn rules out its whole subtree, while one without a node is still
    // searched through its children.
    if (w.node && !drawn(*w.node)) return nullptr;
    if (w.fields.selector == selector && w.node) return w.node.get();
    for (const auto& child : w.childs)
        if (child)
            if (const host::Node* found = buttonOf(*child, selector)) return found;
    return nullptr;
}

}  // namespace

host::Vec2 Driver::selectorPoint(const std::string& uri, const std::string& selector) {
    for (const Shown& s : shownLayouts()) {
        auto* toolkit = s.uri == uri ? dynamic_cast<const game::ToolkitLayout*>(s.ccb.get()) : nullptr;
        if (!toolkit || !toolkit->ccb()) continue;
        if (const host::Node* button = buttonOf(*toolkit->ccb(), selector)) return pointOf(*button);
    }
    fail("no shown layout " + uri + " has a button for " + selector);
    return {};
}

void Driver::tapSelector(const std::string& uri, const std::string& selector) {
    tap(selectorPoint(uri, selector));
}

host::Vec2 Driver::levelPoint(int n) {
    auto main = game::Modemain::latest().lock();
    // The main screen, its map controller and the level's button may each be absent, and all of
    // these end in the same failure below.
    auto level = main && main->mapController ? main->mapController->levelButton(n) : nullptr;
    if (level) {
        auto it = level->layout.symbols->find("bt_layer");
        if (it != level->layout.symbols->end() && it->second.node && drawn(*it->second.node))
            return pointOf(*it->second.node);
    }
    fail("the map shows no button of level " + std::to_string(n));
    return {};
}

void Driver::tapLevel(int n) { tap(levelPoint(n)); }

void Driver::tapSymbol(const std::string& uri, const std::string& symbol) { tap(symbolPoint(uri, symbol)); }

// Unlike `levelPoint`, this does not ask whether the node is drawn, so the caller waits until the
// tutorial shows it.
host::Vec2 Driver::guidePoint(const std::string& set, const std::string& symbol) {
    if (auto symbols = game::guideManager().symbols(set)) {
        auto it = symbols->find(symbol);
        if (it != symbols->end() && it->second.node) return pointOf(*it->second.node);
    }
    fail("no tutorial set " + set + " has the symbol " + symbol);
    return {};
}

void Driver::tapGuide(const std::string& set, const std::string& symbol) { tap(guidePoint(set, symbol)); }

void Driver::screenshot(const fs::path& file) {
    if (!run_ || failed_) return;
    fs::create_directories(file.parent_path());
    bool written = false;
    // The picture is taken inside the frame, before the swap, so each screenshot also moves the
    // game on by one frame.
    frame([&] { written = run_->writeScreenshot(file.string()); });
    if (!written) fail("cannot write " + file.string());
}

host::Vec2 Driver::screenToDesign(host::Vec2 screen) {
    host::Vec2 content = host::display().screenToContent(screen);
    // Only x is shifted, by the left edge of the content: with an edge of -20, a content x of 50
    // becomes 30.
    return {content.x + velm::content::leftEdge(), content.y};
}

}  // namespace e2e
