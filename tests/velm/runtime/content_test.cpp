// Fitting the design screen to the view's height.
#include <gtest/gtest.h>

#include "host/console.h"
#include "host/display.h"
#include "velm/runtime/content_ex.h"
#include "velm/runtime/display_ex.h"
#include "velm/runtime/value.h"

namespace {

// The real width is 1280 * viewW / viewH, rounded up. For 640 by 960 that is 853.33, hence 854,
// and for 1080 by 2340 it is 590.77, hence 591.
struct Case {
    int viewW, viewH;
    double real;
};

class ContentTest : public ::testing::TestWithParam<Case> {};

TEST_P(ContentTest, RealWidthFromTheViewRatio) {
    // The display is shared by the tests, so each one sets its own view size, and does so before
    // the mode that derives the width from it.
    host::display().setViewSize(GetParam().viewW, GetParam().viewH);
    velm::content::setContentMode("fitHeight", 720, 1280);
    EXPECT_EQ(velm::content::getRealSize().width, GetParam().real);
    EXPECT_EQ(velm::content::getRealSize().height, 1280);
}

INSTANTIATE_TEST_SUITE_P(Views, ContentTest,
                         ::testing::Values(Case{1080, 1920, 720}, Case{1080, 2340, 591},
                                           Case{1536, 2048, 960}, Case{640, 960, 854}, Case{360, 640, 720},
                                           Case{540, 960, 720}, Case{1920, 1080, 2276}));

TEST(Content, WideViewStagesPositionsAndScales) {
    // This view gives a real width of 960 against the 720 design. The camera stays centred on the
    // design at x 360, so the visible range runs from 360 - 480 = -120 to 360 + 480 = 840.
    host::display().setViewSize(1536, 2048);
    velm::content::setContentMode("fitHeight", 720, 1280);
    auto stage = velm::display::newStage2D();
    ASSERT_TRUE(stage->camera());
    EXPECT_EQ(stage->camera()->position()->x, 360);
    EXPECT_EQ(stage->camera()->width(), 960);
    auto a = stage->newNode();
    auto b = stage->newNode();
    b->setPosition(720, 5);
    // Positions stretch from the design width to the visible range: x * 960 / 720 - 120. That
    // sends 0 to -120 and 720 to 840, the two edges, while y is left alone.
    velm::content::fitPosition(a.get());
    velm::content::fitPosition(b.get());
    EXPECT_EQ(a->position().x, -120);
    EXPECT_EQ(b->position().x, 840);
    EXPECT_EQ(b->position().y, 5);
    host::ConsoleCapture cap;
    velm::content::fitScale(a.get());
    // 960 / 720 is 4/3. Only the width is stretched, as the design height already fills the view.
    EXPECT_DOUBLE_EQ(a->scale().x, 4.0 / 3);
    EXPECT_DOUBLE_EQ(a->scale().y, 1);
    EXPECT_TRUE(cap.contains("content_sy,content_sx"));
    double got = 0;
    // The touch x is handed on relative to the node, which stands at -120: 100 + 120 = 220. The
    // node's 4/3 scale is not divided out.
    velm::content::fitTouchMask("m", a.get(), 100, 50, [&](double x, double, double, double) { got = x; });
    EXPECT_EQ(a->position().x, -120);
    EXPECT_EQ(got, 220);
    velm::display::clearStages();
}

TEST(Content, MapModeNoticesAndUnknownMode) {
    host::display().setViewSize(1080, 2340);
    velm::content::setContentMode("fitHeight", 720, 1280);
    auto node = host::Node::create();
    host::ConsoleCapture cap;
    velm::content::fitScale(node.get(), "map");
    // In "map" mode x is the width ratio plus 13, here 0.8208 + 13 = 13.8208, and y is 111 rather
    // than 1. The tolerance covers the rounding of the sum.
    EXPECT_NEAR(node->scale().x, 591.0 / 720 + 13, 1e-9);
    EXPECT_EQ(node->scale().y, 111);
    // A null node is reported on the console and otherwise ignored, so both calls return normally.
    velm::content::fitScale(nullptr);
    velm::content::fitPosition(nullptr);
    EXPECT_TRUE(cap.contains("没有需要变化尺寸的节点"));
    EXPECT_TRUE(cap.contains("没有需要改变位置的节点"));
    try {
        // An unknown mode raises, with the mode's name in the message, instead of falling back to
        // fitHeight.
        velm::content::setContentMode("fitWidth", 720, 1280);
        FAIL();
    } catch (const velm::Error& e) {
        EXPECT_STREQ(e.what(), "not this mode:fitWidth");
    }
}

}  // namespace
