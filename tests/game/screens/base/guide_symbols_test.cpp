// A toolkit layout's buttons as the tutorial runner waits for them: enabled taps only.
#include "game/screens/base/guide_symbols.h"

#include <gtest/gtest.h>

#include "game/services/record/record.h"
#include "thirdparty.h"
#include "velm/gameui3/support.h"
#include "velm/gameui3/widgets.h"

namespace {

using namespace gameui3_test;
namespace g3 = velm::gameui3;

std::string frame(const std::string& image) {
    return "<array><string></string><string>" + image + "</string></array>";
}

std::string top(const std::string& children) {
    return node("CCLayer", "",
                prop("anchorPoint", nums({0, 1})) + prop("position", nums({0, 0, 1})) +
                    prop("contentSize", nums({100, 100, 1})),
                children);
}

// Markup for one menu button with its three looks. Its selector is `on` plus the member name, so
// `btn_go` reports as `onbtn_go`, and `enabled` is the state it is loaded with.
std::string button(const std::string& member, double x, double y, bool enabled) {
    return node("CCMenuItemImage", member,
                prop("anchorPoint", nums({0.5, 0.5})) + prop("position", nums({x, y, 1})) +
                    prop("normalSpriteFrame", frame("btn-a-0.png")) +
                    prop("selectedSpriteFrame", frame("btn-a-1.png")) +
                    prop("disabledSpriteFrame", frame("btn-a-2.png")) + prop("isEnabled", boolean(enabled)) +
                    prop("block", "<array><string>on" + member + "</string><integer>1</integer></array>"));
}

class GuideSymbolsTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        VELM_NEEDS_THIRDPARTY();  // the buttons' looks are genuine images
        // Linked under `ani/`, beside the layout the test writes, because the button markup gives
        // bare file names.
        for (const char* f : {"btn-a-0.png", "btn-a-1.png", "btn-a-2.png"})
            link(fs::path(VELM_THIRDPARTY_DIR) / "ccb/v4_example_project" / f, std::string("ani/") + f);
        fs::create_directories(root_ / "data");
        game::setRecord(nullptr);  // loaded afresh from this test's data folder
        game::resetGuideManager();
    }
    void TearDown() override {
        // The manager and the record are global, so both are dropped here; a guide still waiting
        // for a button, or one marked completed, would otherwise carry over into the next test.
        game::resetGuideManager();
        game::setRecord(nullptr);
        ToolkitTest::TearDown();
    }
    host::ConsoleCapture quiet;
};

TEST_F(GuideSymbolsTest, TheGuideGoesOnAtAnEnabledButtonsTap) {
    auto r = g3::newCCB(
        agent, {},
        write("ani/" + unique("guide.ccb"),
              document(top(button("btn_go", 200, 300, false) + button("btn_other", 500, 300, true)))));
    // Put together by hand instead of by a screen: the widgets are shared as they are, and the
    // symbol table gets the node of each one under the same name.
    game::ScreenLayout layout;
    layout.widgets = r.symbols;
    for (auto& [name, widget] : *r.symbols) (*layout.symbols)[name] = {widget->node};
    game::registerGuideSymbols(agent, "ready", layout);
    // The script waits for `btn_go`, marks guide 80 completed, then waits for `btn_other`. Guide
    // 80 thus serves as a probe: it is completed only once the runner has got past the first wait.
    write("data/guide/guide0002.js", R"([["registerButton", "ready", "btn_go"], ["guideEnd", [80]],
        ["registerButton", "ready", "btn_other"]])");
    int ends = 0;
    // Number 2 selects `guide0002.js`, so the script has to be written before this call.
    game::guideManager().check(2, [&] { ++ends; });
    auto go = std::dynamic_pointer_cast<g3::Button3State>(r.symbols->at("btn_go"));
    tap(200, 300);  // disabled: its touch node takes the tap, its evTapped does not fire
    EXPECT_FALSE(game::record().isGuideCompleted(80));
    go->setEnabled(true);
    tap(200, 300);
    EXPECT_TRUE(game::record().isGuideCompleted(80));
    // The runner has passed the first button but now waits for the second, so guide 2 has not
    // ended yet.
    EXPECT_EQ(ends, 0);
    tap(500, 300);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(game::record().isGuideCompleted(2));
}

}  // namespace
