// The keyframe player builds the layouts its tables name through the toolkit.
#include "support.h"
#include "velm/gfx/action.h"
#include "velm/runtime/serializer.h"

namespace {

using namespace gameui3_test;

class KeyframeSeamTest : public ToolkitTest {};

TEST_F(KeyframeSeamTest, ATableNamingALayoutPlaysOnItsWidgets) {
    auto uri = write("ani/" + unique("fx.ccb"),
                     document(node("CCLayer", "", prop("contentSize", nums({100, 100, 1})),
                                   node("CCNode", "img_candy", "") +
                                       node("CCMenuItemImage", "b",
                                            prop("block", "<array><string>btt_go</string></array>")))));
    // The builder has to be in place before `Action::create`, which builds the layout named by
    // `ccb` and calls back with it before returning; the assertions read `built` straight away.
    velm::gameui3::installLayoutBuilder();
    // The transition keys are frame numbers: at 10 frames per second, key 10 falls one second in,
    // where y reaches -50.
    velm::Value table = velm::eval("return { ccb = '" + uri +
                                   "', action = { { symbol = 'img_candy', fps = 10, transitions = { position "
                                   "= { [0] = {0, 0}, [10] = {0, -50} } } } } }")
                            .at(0);
    velm::LayoutBuild built;
    auto action = velm::Action::create(agent, nullptr, table, [&](const velm::LayoutBuild& b) { built = b; });
    ASSERT_TRUE(built.ccb);
    ASSERT_TRUE(built.ccb->node());
    ASSERT_TRUE(built.symbols->count("img_candy"));
    EXPECT_TRUE(built.selectors->count("btt_go"));
    auto candy = built.symbols->at("img_candy").node;
    bool done = false;
    action->playAction("action", [&] { done = true; });
    // This plays 120 steps of 1/60 second, two seconds in all, so the one-second action has ended
    // and its callback has run.
    loop.run(120, 1.0 / 60);
    EXPECT_TRUE(done);
    EXPECT_DOUBLE_EQ(candy->position().y, -50);
    action->remove();
    EXPECT_FALSE(candy->parent());
}

}  // namespace
