// The intro pages: 1, 2, 3 with a pause after each, then the clouds to the main screen.
#include <gtest/gtest.h>

#include "game/screens/screens.h"
#include "game/screens/screens_support.h"
#include "host/guard.h"
#include "velm/runtime/director.h"

namespace {

class GuideShowingTest : public testsupport::ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        game::registerScreens();
        // The main screen stands in for itself: the pages only have to lead to it.
        velm::scenes().add("ui.mode_main", [this](const std::shared_ptr<host::Agent>&, const velm::Values&) {
            ++mainEntered;
            return velm::Value();
        });
        game::installCloudTransition();
        previousReporter_ = host::setErrorReporter(
            [this](std::string_view, std::string_view message) { errors.push_back(std::string(message)); });
    }
    void TearDown() override {
        // The reporter set in `SetUp` captures this fixture, so the earlier one has to be back
        // before the fixture goes.
        host::setErrorReporter(previousReporter_);
        game::setCloudFin({});
        ScreensTest::TearDown();
    }
    // The scene takes its arguments as one table with the page number under `page`.
    static velm::Values page(int n) { return {velm::makeTable({{"page", n}})}; }

    std::vector<std::string> errors;
    int mainEntered = 0;

private:
    host::ErrorReporter previousReporter_;
};

TEST_F(GuideShowingTest, PagesRunInTurnWithAPauseThenTheCloudsCloseForTheMainScreen) {
    host::ConsoleCapture quiet;
    velm::director().load("ui.guide_showing", page(1));
    // Page 1 is built inside `load`, before a frame has run, so its entry is put in by hand. After
    // that, `builtAt[i]` is the frame at which layout `i + 1` was built, counted from the load.
    std::vector<std::uint64_t> builtAt{0};
    const std::uint64_t start = loop.scheduler().frameCount();
    // Stops as soon as the main screen is entered; the limit of 2000 frames only ends a sequence
    // that got stuck.
    for (int i = 0; i < 2000 && !mainEntered; ++i) {
        std::size_t before = builtLayouts.size();
        loop.step();
        if (builtLayouts.size() > before) builtAt.push_back(loop.scheduler().frameCount() - start);
        if (builtLayouts.size() <= 3) EXPECT_EQ(stageCount(), 2u);  // no cloud stage over the pages
    }
    EXPECT_EQ(builtLayouts, (std::vector<std::string>{"res://ani/effect/action/showing/page_1.ccb",
                                                      "res://ani/effect/action/showing/page_2.ccb",
                                                      "res://ani/effect/action/showing/page_3.ccb",
                                                      "res://ani/effect/action/cloud/cloudLock.ccb"}));
    // Page 1 ends after 56 keyframes at 12 a second: 293 frame events of the player, then 0.5 s.
    ASSERT_EQ(builtAt.size(), 4u);
    // Half a second is 30 frames at 60 a second, so page 2 is due at frame 323 at the earliest.
    // The upper bound of 326 allows three frames for handing over between steps.
    EXPECT_GE(builtAt[1], 293u + 30u);
    EXPECT_LE(builtAt[1], 293u + 33u);
    EXPECT_EQ(mainEntered, 1);
    EXPECT_TRUE(errors.empty());
}

TEST_F(GuideShowingTest, ThePageLayerIsDrawnAtFiveThirds) {
    host::ConsoleCapture quiet;
    std::shared_ptr<host::Node> layer;
    // Setting a null builder hands back the one in use. The wrapper below calls it for the real
    // work and only picks out the layer's node from the result.
    auto keep = velm::setLayoutBuilder(nullptr);
    velm::setLayoutBuilder([&](const velm::LayoutRequest& r) {
        auto build = keep(r);
        layer = build.symbols->at("layer_for_move").node;
        return build;
    });
    velm::director().load("ui.guide_showing", page(2));
    ASSERT_TRUE(layer);
    EXPECT_DOUBLE_EQ(layer->scale().x, 5.0 / 3);
    EXPECT_DOUBLE_EQ(layer->scale().y, 5.0 / 3);
    // The wrapper refers to locals of this test, so the earlier builder is put back before they go
    // out of scope.
    velm::setLayoutBuilder(keep);
}

TEST_F(GuideShowingTest, PageFiveGoesStraightToTheMainScreen) {
    host::ConsoleCapture quiet;
    velm::director().load("ui.guide_showing", page(5));
    // No page layout is built at all: the clouds' layout is the first and only one, already there
    // when `load` returns.
    EXPECT_EQ(builtLayouts, std::vector<std::string>{"res://ani/effect/action/cloud/cloudLock.ccb"});
    loop.run(60);
    EXPECT_EQ(mainEntered, 1);
    EXPECT_TRUE(errors.empty());
}

TEST_F(GuideShowingTest, APageNumberIsRequired) {
    // The error comes out of `load` itself to the caller, not through the error reporter.
    EXPECT_THROW(velm::director().load("ui.guide_showing"), velm::Error);
}

}  // namespace
