// Scene tests' world and the layout builder that reads the layout sources.
#include "game/screens/screens_support.h"

#include <unistd.h>

#include <fstream>
#include <iterator>

#include "game/services/record/record.h"
#include "game/services/rescache.h"
#include "host/display.h"
#include "velm/runtime/content_ex.h"
#include "velm/runtime/display_ex.h"
#include "velm/runtime/json.h"
#include "velm/ui/shapes.h"
#include "velm/ui/touch.h"

namespace testsupport {

namespace fs = std::filesystem;

namespace {

// Points to the running test's list of built layouts and is null between tests. The builders stay
// installed after a test, so buildFromSource checks it before each use.
std::vector<std::string>* g_built = nullptr;

fs::path sourceOf(const std::string& uri) {
    const std::string prefix = "res://ani/";
    if (uri.rfind(prefix, 0) != 0 || uri.size() < 4 || uri.substr(uri.size() - 4) != ".ccb")
        throw velm::Error("not a layout URI: " + uri);
    std::string rel = uri.substr(prefix.size(), uri.size() - prefix.size() - 4) + ".json";
    fs::path a = fs::path(VELM_SOURCE_DIR) / "res-src/ani" / rel;
    if (fs::exists(a)) return a;
    return fs::path(VELM_SOURCE_DIR) / "tests/game/screens/layouts" / rel;
}

// Builds a record's node and then its children beneath it, so positions are relative to the
// parent. Missing fields fall back to position 0, scale 1 and visible. A name used twice keeps the
// node built last.
void buildNode(const velm::Value& rec, const std::shared_ptr<host::Node>& parent, game::ScreenLayout& out,
               const std::shared_ptr<host::Agent>& agent) {
    auto node = parent->newNode();
    node->setPosition(rec["x"].numberOr(0), rec["y"].numberOr(0));
    node->setScale(rec["scalex"].numberOr(1), rec["scaley"].numberOr(1));
    node->setVisible(rec["visible"].boolOr(true));
    if (rec["name"].isString()) (*out.symbols)[rec["name"].asString()] = velm::KeyframeTarget{node};
    if (rec["selector"].isString()) {
        // Nodes with the same selector share one dispatcher, so a tap on any of them reaches the
        // same listeners.
        auto& d = (*out.selectors)[rec["selector"].asString()];
        if (!d) d = std::make_shared<game::Dispatcher>();
        // The tap handler holds the dispatcher weakly: it doesn't keep the layout's selectors
        // alive, and a tap after they are gone does nothing.
        std::weak_ptr<game::Dispatcher> weak = d;
        velm::ui::gesture()
            .registerNode(agent, node)
            ->withShape(
                velm::ui::RectShape::newWithSize(rec["width"].numberOr(100), rec["height"].numberOr(100)))
            .catchTap([weak](velm::ui::TouchNode&, const velm::ui::TapInfo&) {
                if (auto dd = weak.lock()) dd->dispatch({});
            });
    }
    if (auto childs = rec["childs"]; childs.isTable())
        for (const auto& c : childs.asTable()->listPart()) buildNode(c, node, out, agent);
}

}  // namespace

void SourceLayout::remove() {
    ++removed;
    // The touch node is looked up by the root's address, so it is removed while the root is still
    // in place.
    if (auto tn = velm::ui::gesture().touchNodeOf(root_.get())) tn->remove();
    root_->remove();
}

game::ScreenLayout buildFromSource(const velm::LayoutRequest& request) {
    fs::path path = sourceOf(request.uri);
    std::ifstream in(path, std::ios::binary);
    if (!in) throw velm::Error("Cannot open uri " + request.uri);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    velm::Value doc = velm::parseJson(bytes, path.string());
    game::ScreenLayout out;
    std::shared_ptr<host::Node> father = request.father;
    // A request without a father gets a stage of its own, which the returned layout carries;
    // otherwise the layout joins the caller's node and `stage` stays unset.
    if (!father) {
        out.stage = velm::display::newStage2D();
        father = out.stage->root();
    }
    buildNode(doc["root"], father, out, request.agent);
    // The father may already have children, and the node just built is the last of them.
    auto root = father->children().back();
    // A root with a selector was registered by buildNode, so the existing touch node is reused in
    // that case.
    velm::ui::gesture().getOrRegisterNode(request.agent, root);
    out.ccb = std::make_shared<SourceLayout>(root);
    if (g_built) g_built->push_back(request.uri);
    return out;
}

FreshContexts::FreshContexts()
    : host_(host::createContext()), library_(velm::createContext()), game_(game::createContext()) {}

// The contexts go in the reverse of the order the constructor lists: the game's first, the host's
// last.
FreshContexts::~FreshContexts() {
    game::destroyContext(game_);
    velm::destroyContext(library_);
    host::destroyContext(host_);
}

void ScreensTest::SetUp() {
    // The process id and the test's name keep tests that run at the same time in separate folders.
    // Anything left by an earlier run under the same name is deleted below, so each test starts
    // without a save.
    dir_ = fs::temp_directory_path() / ("velm_screens_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "data");
    host::setFileRoots({fs::path(VELM_SOURCE_DIR) / "res-src", dir_ / "data"});
    host::display().setViewSize(720, 1280);
    velm::content::setContentMode("fitHeight", 720, 1280);
    velm::ui::install();
    host::ConsoleCapture quiet;  // a first run reports the missing save files
    game::setRecord(std::make_unique<game::Record>(
        game::Record::load({[] { return 1.7e9; }, [](std::string_view) {}, [] { return false; }})));
    g_built = &builtLayouts;
    // Layouts built through velm get an empty selector table; the layout's real selectors reach
    // only those who use the screen builder set below.
    velm::setLayoutBuilder([](const velm::LayoutRequest& r) {
        auto l = buildFromSource(r);
        return velm::LayoutBuild{l.ccb, l.symbols, std::make_shared<velm::Selectors>()};
    });
    game::setScreenLayoutBuilder(buildFromSource);
    game::Rescache::Hooks hooks;
    hooks.loadCCBFile = [](const std::string&) {};
    // Names one sheet after the file without its last four characters, so "a/fox.csb" gives "fox",
    // and lists the URI as its texture. No file is read.
    hooks.loadArmature = [](const std::string& uri) {
        velm::csa::ArmatureSheets sheets;
        std::string name = uri.substr(uri.rfind('/') + 1);
        sheets[name.substr(0, name.size() - 4)].textures.push_back(uri);
        return sheets;
    };
    game::rescache().setHooks(hooks);
}

void ScreensTest::TearDown() {
    // builtLayouts belongs to the fixture, so the global pointer must be cleared before the
    // fixture goes.
    g_built = nullptr;
    fs::remove_all(dir_);
}

std::size_t ScreensTest::stageCount() const { return host::display().renderList().stages().size(); }

void ScreensTest::tap(double x, double y) {
    // The time carries over from tap to tap, so touches never go back in time: starting from 0,
    // the first tap is down at 0.05 and up at 0.10, and the next is down at 0.15.
    touchTime_ += 0.05;
    velm::ui::gesture().touch(1, "down", x, y, touchTime_);
    touchTime_ += 0.05;
    velm::ui::gesture().touch(1, "up", x, y, touchTime_);
}

}  // namespace testsupport
