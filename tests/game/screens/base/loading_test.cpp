// The loading scene: its bar over the preloader, the scene it leads to, and a scene ended early.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "game/screens/screens.h"
#include "game/screens/screens_support.h"
#include "game/services/debugcfg.h"
#include "game/services/helpers.h"
#include "game/services/record/record.h"
#include "host/display.h"
#include "host/guard.h"
#include "velm/gfx/primitives/progress_bar.h"
#include "velm/runtime/director.h"

namespace {

// Searches depth first, a node before its children, and returns the first progress bar found or
// null when the tree holds none.
std::shared_ptr<velm::gfx::ProgressBar> findBar(const host::Node& node) {
    if (auto bar = std::dynamic_pointer_cast<velm::gfx::ProgressBar>(node.presentation())) return bar;
    for (auto& c : node.children())
        if (auto bar = findBar(*c)) return bar;
    return nullptr;
}

// Fixture that records, in order, the scenes the director enters and the errors the host reports.
// The loading scene counts as the first entry, so tests wait for a second one to know that loading
// has led on.
class LoadingTest : public testsupport::ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        game::registerScreens();
        // The main screen stands in for itself: loading only has to lead to it.
        velm::scenes().add("ui.mode_main", [](const std::shared_ptr<host::Agent>&, const velm::Values&) {
            return velm::Value();
        });
        game::installCloudTransition();
        previousReporter_ = host::setErrorReporter([this](std::string_view what, std::string_view message) {
            errors.push_back(std::string(what) + ": " + std::string(message));
        });
        entered_ = velm::director().enteringModule.add([this](const velm::Value& m) {
            if (m.isString()) scenes.push_back(m.asString());
        });
    }
    void TearDown() override {
        // The director outlives the fixture, and the listener captures it, so it is taken off here
        // by the id kept from `SetUp`.
        velm::director().enteringModule.remove(entered_);
        host::setErrorReporter(previousReporter_);
        game::setCloudFin({});
        ScreensTest::TearDown();
    }
    /// The bar of the loading scene's layout, taken from the drawn stages.
    std::shared_ptr<velm::gfx::ProgressBar> bar() {
        // The bar is looked up among the stages being drawn, and stages that are not 2D are passed
        // over. The result is null when no loading scene is up.
        for (auto& stage : host::display().renderList().stages())
            if (auto s2 = std::dynamic_pointer_cast<host::Stage2D>(stage))
                if (auto b = findBar(*s2->root())) return b;
        return nullptr;
    }

    std::vector<std::string> errors;
    std::vector<std::string> scenes;

private:
    host::ErrorReporter previousReporter_;
    host::ListenerId entered_ = 0;
};

TEST_F(LoadingTest, TheBarFollowsThePercentagesAndIsFullAtEightyNine) {
    host::ConsoleCapture quiet;
    velm::director().load("ui.loading");
    ASSERT_EQ(builtLayouts, std::vector<std::string>{"res://ani/effect/loading/loading.ccb"});
    auto b = bar();
    ASSERT_TRUE(b);
    EXPECT_DOUBLE_EQ(b->getValue(), 0);
    EXPECT_DOUBLE_EQ(b->getLength(), 89);
    std::vector<double> values;
    for (int i = 0; i < 400 && scenes.size() < 2; ++i) {
        loop.step();
        // Frames without progress repeat the last value, so only changes are kept; the strict rise
        // checked below depends on that.
        if (values.empty() || values.back() != b->getValue()) values.push_back(b->getValue());
        if (b->getValue() == 89) EXPECT_DOUBLE_EQ(b->filled().width(), 609);
    }
    // Every value shown is a percentage the preloader reported: a whole number of its 67 items.
    ASSERT_GE(values.size(), 40u);
    for (std::size_t i = 1; i < values.size(); ++i) {
        EXPECT_GT(values[i], values[i - 1]);
        // Turns the percentage back into an item count: 6500/67, about 97.01, gives 65. A value
        // smoothed or interpolated between two reports would give a fraction here and fail.
        const double items = values[i] * 67 / 100;
        EXPECT_NEAR(items, std::round(items), 1e-9) << values[i];
    }
    // The last value seen is 65 items of 67, since the next scene is entered before a later one
    // shows on the bar.
    EXPECT_NEAR(values.back(), 6500.0 / 67, 1e-9);
    // Past 89 the bar grows beyond its nominal width.
    EXPECT_NEAR(b->filled().width(), 609 * (6500.0 / 67) / 89, 1e-6);
    // 89 percent would be 59.63 items, which the preloader cannot report, so the full width is
    // checked by setting the value by hand. The pointer keeps the bar usable though its scene is
    // over.
    b->setValue(89);
    EXPECT_DOUBLE_EQ(b->filled().width(), 609);
}

TEST_F(LoadingTest, WithoutTheFirstTutorialTheIntroFollowsWithoutClouds) {
    host::ConsoleCapture quiet;
    velm::director().load("ui.loading");
    for (int i = 0; i < 400 && scenes.size() < 2; ++i) loop.step();
    EXPECT_EQ(scenes, (std::vector<std::string>{"ui.loading", "ui.guide_showing"}));
    // The last layout built is the first intro page itself, which shows that no cloud layout came
    // after the loading bar.
    EXPECT_EQ(builtLayouts.back(), "res://ani/effect/action/showing/page_1.ccb");
    EXPECT_TRUE(errors.empty());
}

TEST_F(LoadingTest, AfterTheFirstTutorialTheCloudsLeadToTheMainScreen) {
    // Set before the scene is loaded, as this is what makes loading choose the main screen over
    // the intro.
    game::record().setGuideCompleted(1);
    host::ConsoleCapture quiet;
    velm::director().load("ui.loading");
    // Stops at the second layout built, the clouds, while the main screen is still to come. That
    // is the moment at which bar and clouds are both drawn, hence two stages.
    for (int i = 0; i < 400 && builtLayouts.size() < 2; ++i) loop.step();
    ASSERT_EQ(builtLayouts.back(), "res://ani/effect/action/cloud/cloudLock.ccb");
    EXPECT_EQ(stageCount(), 2u);
    loop.run(60);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(scenes, (std::vector<std::string>{"ui.loading", "ui.mode_main"}));
    EXPECT_EQ(stageCount(), 0u);  // the scene change cleared the bar and the clouds
}

TEST_F(LoadingTest, ReportsAfterTheSceneEndedDoNotReachIt) {
    velm::scenes().add("t.elsewhere", [](const std::shared_ptr<host::Agent>&, const velm::Values&) {
        return velm::Value();
    });
    host::ConsoleCapture quiet;
    velm::director().load("ui.loading");
    auto b = bar();
    ASSERT_TRUE(b);
    // Into the layout stage, which runs on the root agent and goes on after the scene ends.
    loop.run(12);
    const double reached = b->getValue();
    // Makes sure the preloader had already begun to report when the scene ends; with the bar still
    // at 0 the test would prove nothing.
    ASSERT_GT(reached, 0);
    velm::director().load("t.elsewhere");
    // As many frames as the other tests allow for a whole load, so the preloader has ample time to
    // send further reports after the scene is gone.
    loop.run(400);
    EXPECT_DOUBLE_EQ(b->getValue(), reached);
    // The ended scene did not lead on either: neither the intro nor the main screen was entered
    // after the other scene.
    EXPECT_EQ(scenes, (std::vector<std::string>{"ui.loading", "t.elsewhere"}));
}

TEST_F(LoadingTest, TheNoLoadingSwitchGoesToTheMainScreenAtOnce) {
    game::debugcfgForTests().noLoading = true;
    host::ConsoleCapture quiet;
    velm::director().load("ui.loading");
    // The loading layout is not built at all, so no bar appears; the clouds are up as soon as
    // `load` returns, and the main screen follows behind them.
    EXPECT_EQ(builtLayouts, std::vector<std::string>{"res://ani/effect/action/cloud/cloudLock.ccb"});
    loop.run(60);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(scenes, (std::vector<std::string>{"ui.loading", "ui.mode_main"}));
}

}  // namespace
