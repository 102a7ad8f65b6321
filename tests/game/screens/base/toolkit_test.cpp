// The screens on the layout toolkit: the loading document and the clouds built from version-4 documents.
#include "game/screens/base/toolkit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/screens/base/stage_change.h"
#include "game/screens/screens.h"
#include "game/screens/screens_support.h"
#include "game/services/helpers.h"
#include "game/services/record/record.h"
#include "host/guard.h"
#include "velm/gameui3/support.h"
#include "velm/runtime/director.h"
#include "velm/runtime/display_ex.h"

namespace {

namespace fs = std::filesystem;
using gameui3_test::document;
using gameui3_test::node;
using gameui3_test::nums;
using gameui3_test::prop;

/// A layer filling its father, holding the given children.
std::string top(const std::string& children) {
    // The last number of contentSize selects the unit: with 1 the 100 by 100 is a share of the
    // father, while the loading layer below gives 720 by 1280 with 0.
    return node("CCLayer", "",
                prop("anchorPoint", nums({0, 0})) + prop("position", nums({0, 0, 0})) +
                    prop("contentSize", nums({100, 100, 1})),
                children);
}

// Unlike the tests on source layouts, these run the real layout toolkit. SetUp writes small
// documents into the test's own folder, points the file roots there and collects reported errors
// for the tests to check.
class ToolkitScreensTest : public testsupport::ScreensTest {
protected:
    void SetUp() override {
        // The base goes first because dir_ is needed on the next line, and because the file roots
        // and the toolkit set below must have the last word.
        ScreensTest::SetUp();
        const fs::path res = dir_ / "res";
        fs::create_directories(res / "ani/effect/loading");
        fs::create_directories(res / "ani/effect/action/cloud");
        // The data file is the real one from the source tree, while the layout beside it is
        // written by hand. The name "cloundLock" is spelled differently from "cloudLock.ccb", and
        // both spellings must stay.
        fs::copy_file(fs::path(VELM_SOURCE_DIR) / "res-src/ani/effect/action/cloud/cloundLock.dat",
                      res / "ani/effect/action/cloud/cloundLock.dat");
        write(res / "ani/effect/loading/loading.ccb",
              document(top(node("CCLayer", "layer_loading", prop("contentSize", nums({720, 1280, 0})),
                                node("CCNode", "img_loading", prop("visible", "<false/>"))))));
        std::string clouds;
        // The five names have to match the layers that the cloud transition looks for.
        for (const char* name :
             {"layer_bg", "layer_left_big", "layer_left_small", "layer_right_big", "layer_right_small"})
            clouds += node("CCNode", name, prop("position", nums({0, 0, 0})));
        write(res / "ani/effect/action/cloud/cloudLock.ccb", document(top(clouds)));
        host::setFileRoots({res, dir_ / "data"});
        game::installLayoutToolkit();
        game::registerScreens();
        // Added after registerScreens, so that the loading screen ends in this counting scene,
        // which builds no stage of its own.
        velm::scenes().add("ui.mode_main", [this](const std::shared_ptr<host::Agent>&, const velm::Values&) {
            ++mainEntered;
            return velm::Value();
        });
        game::installCloudTransition();
        // The reporter captures the fixture, so TearDown must put the old one back before the
        // fixture is destroyed.
        previousReporter_ = host::setErrorReporter(
            [this](std::string_view, std::string_view m) { errors.push_back(std::string(m)); });
    }
    void TearDown() override {
        host::setErrorReporter(previousReporter_);
        game::setCloudFin({});
        ScreensTest::TearDown();
    }
    // The temporary stream is closed at the end of the statement, so the file is complete when the
    // next line runs.
    static void write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

    std::vector<std::string> errors;
    int mainEntered = 0;

private:
    host::ErrorReporter previousReporter_;
};

TEST_F(ToolkitScreensTest, LoadingShowsItsBarAndLeavesThroughTheClouds) {
    // With the guide completed, the loading screen is expected to lead to ui.mode_main.
    game::record().setGuideCompleted(1);
    host::ConsoleCapture quiet;
    velm::director().load("ui.loading");
    EXPECT_EQ(stageCount(), 1u);
    // The second stage is the sign that the clouds have started. The limit of 400 frames turns a
    // bar that never finishes into a failure instead of an endless loop.
    for (int i = 0; i < 400 && stageCount() < 2; ++i) loop.step();
    ASSERT_EQ(stageCount(), 2u);  // the clouds close over the finished bar
    loop.run(60);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(mainEntered, 1);
    // Both the loading stage and the cloud stage must be gone; the counting scene adds none.
    EXPECT_EQ(stageCount(), 0u);
}

TEST_F(ToolkitScreensTest, TheCloudLayoutIsBuiltOnStageTwoAndRemovedWithIt) {
    auto agent = loop.root()->createChild();
    auto change = game::StageChange::create();
    bool ready = false;
    change->init(agent, [&](const auto&, const auto&) { ready = true; });
    // The layout is read before any frame has run, so init must build it during the call and not
    // on the way to its callback.
    auto root = change->action()->ccb()->node();
    EXPECT_EQ(root->stage(), change->stage2());
    loop.run(3);
    EXPECT_TRUE(ready);
    bool opened = false;
    change->open([&] { opened = true; });
    loop.run(40);
    EXPECT_TRUE(opened);
    EXPECT_EQ(stageCount(), 2u);
    agent->remove();
}

TEST_F(ToolkitScreensTest, AScreenLayoutKeepsWidgetsAndTheirNodesAndAStageOnlyWithoutFather) {
    auto agent = loop.root()->createChild();
    auto own = game::newCCB(agent, nullptr, "res://ani/effect/loading/loading.ccb");
    ASSERT_TRUE(own.stage);
    ASSERT_TRUE(own.widgets);
    // The table of symbols and the table of widgets must lead to the very same node, or a change
    // made through one would not show through the other.
    EXPECT_EQ(own.symbols->at("img_loading").node, own.widgets->at("img_loading")->node);
    auto stage = velm::display::newStage2D();
    auto father = stage->newNode();
    auto inside = game::newCCB(agent, father, "res://ani/effect/loading/loading.ccb");
    EXPECT_EQ(inside.stage, nullptr);
    EXPECT_EQ(inside.ccb->node()->parent(), father.get());
    // Two stages exist at this point, the layout's own and the father's. Removing the first layout
    // must leave the father's alone.
    own.ccb->remove();
    EXPECT_EQ(stageCount(), 1u);  // the own stage went with its layout
    agent->remove();
}

}  // namespace
