// The tutorial overlay over a built layout: scripted command lists under scripted touches, the
// hole of the spotlight, tap masks that end with the tutorial, waits and script faults.
#include "velm/gameui3/tutorial.h"

#include "support.h"
#include "velm/gameui3/widgets.h"

namespace {

using namespace gameui3_test;
namespace g3 = velm::gameui3;
namespace tut = velm::gameui3::tutorial;
using velm::Value;

std::string frame(const std::string& image) {
    return "<array><string></string><string>" + image + "</string></array>";
}

/// A centred button at (x, y) from the top-left corner.
std::string button(const std::string& member, const std::string& selector, double x, double y) {
    return node("CCMenuItemImage", member,
                prop("anchorPoint", nums({0.5, 0.5})) + prop("position", nums({x, y, 1})) +
                    prop("normalSpriteFrame", frame("btn-a-0.png")) +
                    prop("selectedSpriteFrame", frame("btn-a-1.png")) +
                    prop("disabledSpriteFrame", frame("btn-a-2.png")) + prop("isEnabled", boolean(true)) +
                    prop("block", "<array><string>" + selector + "</string><integer>1</integer></array>"));
}

class TutorialTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        writeButtonLooks();
        writePicture("ani/logo.png", 332, 64, 0xffcc00ffu);
        writeBitmapFont("ani/label.fnt");
        writeSheet("tp/animated_particles.plist", "coco", 5);
        auto top = node("CCLayer", "",
                        prop("anchorPoint", nums({0, 1})) + prop("position", nums({0, 0, 1})) +
                            prop("contentSize", nums({100, 100, 1})),
                        button("a", "btt_a", 200, 300) + button("b", "btt_b", 500, 900) +
                            node("CCPopupLayer", "pop", prop("contentSize", nums({10, 10, 0}))));
        layout = g3::newCCB(agent, {}, write("ani/" + unique("screen.ccb"), document(top)));
        for (const char* s : {"btt_a", "btt_b"})
            layout.selectors->at(s)->add([this, s](const velm::Values&) { log.push_back(s); });
    }
    void TearDown() override {
        tut::remove();
        ToolkitTest::TearDown();
    }
    void start(tut::Script script, tut::RegistFunctions fns = {}) {
        tut::create(agent, std::move(script), layout.symbols, layout.selectors, std::move(fns));
        loop.step();
    }
    /// Taps, then drops the button sounds from the log.
    void tapAt(double x, double y) {
        tap(x, y);
        loop.step();
        std::erase_if(log, [](const std::string& s) { return s.rfind("sound ", 0) == 0; });
    }

    g3::LayoutResult layout;
};

TEST_F(TutorialTest, OnlyTheHoleLetsTouchesThroughUntilTheTutorialEnds) {
    start({{"setTouchMask", "res://ani/logo.png", 200, 300, 100, 100, -50, -50},
           {"showText", "res://ani/label.fnt", "Tap here", 200, 200},
           {"waitEvent", "btt_a"},
           {"clearMask"},
           {"setScreenMask"},
           {"wait", 1},
           {"finish"}});
    EXPECT_EQ(tut::commandIndex(), 3);
    EXPECT_EQ(tut::stage()->root()->children().size(), 2u);  // the spotlight and the text
    tapAt(500, 900);
    EXPECT_TRUE(log.empty());  // outside the hole: swallowed
    tapAt(200, 300);
    EXPECT_EQ(log, (std::vector<std::string>{"btt_a"}));
    EXPECT_EQ(tut::commandIndex(), 6);
    EXPECT_TRUE(tut::stage()->root()->children().empty());
    tapAt(200, 300);
    tapAt(500, 900);
    EXPECT_EQ(log.size(), 1u);  // the screen mask blocks everything
    loop.run(61);
    EXPECT_FALSE(tut::running());
    // The tap mask went with the tutorial: nothing blocks any more.
    tapAt(500, 900);
    tapAt(200, 300);
    EXPECT_EQ(log, (std::vector<std::string>{"btt_a", "btt_b", "btt_a"}));
}

TEST_F(TutorialTest, CatchersEachHaveTheirOwnTouchNode) {
    // Two stage catchers at once: the tap waits, the operation window keeps only (100, 200, 200,
    // 200) open beneath it.
    start({{"waitOpration", 100, 200, 200, 200}, {"waitTap"}, {"removeTapMask"}, {"setTapMask"}});
    EXPECT_EQ(tut::commandIndex(), 2);
    tapAt(500, 900);  // the tap catcher takes it and the script goes on
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(tut::running());  // the end of the script finishes it
    tapAt(500, 900);
    EXPECT_EQ(log, (std::vector<std::string>{"btt_b"}));

    // A tap mask without arguments is of size 0: only a touch exactly at (0, 0) is blocked.
    log.clear();
    start({{"setTapMask"}, {"waitEvent", "never"}});
    tapAt(200, 300);
    EXPECT_EQ(log, (std::vector<std::string>{"btt_a"}));
    EXPECT_TRUE(tut::running());
    tut::remove();
    EXPECT_FALSE(tut::stage());
}

TEST_F(TutorialTest, WaitsForMatchingEventsTimesAndPopups) {
    auto ev = std::make_shared<velm::Dispatcher>();
    (*layout.selectors)["evStep"] = ev;
    start({{"waitEvent", "evStep", 2, Value()}, {"show", "pop"}, {"wait", 0.5}, {"hide", "b"}});
    ev->dispatch({Value(3)});
    EXPECT_EQ(tut::commandIndex(), 1);
    ev->dispatch({Value(2), Value("anything")});
    // A pop-up layer: the next command 0.4 s later.
    EXPECT_EQ(tut::commandIndex(), 2);
    EXPECT_EQ(ev->size(), 0u);  // the wait took its listener away
    loop.run(20);
    EXPECT_EQ(tut::commandIndex(), 2);
    loop.run(6);
    EXPECT_EQ(tut::commandIndex(), 3);
    loop.run(31);
    EXPECT_FALSE(tut::running());
    EXPECT_FALSE(layout.symbols->at("b")->visible);
}

TEST_F(TutorialTest, ScriptFaultsAndTheEmptyScript) {
    start({});
    EXPECT_FALSE(tut::running());  // an empty script ends on the first frame

    host::ConsoleCapture console;
    std::vector<std::string> called;
    start({{"callRegistFunction", "missing"},
           {"callRegistFunction", "hint", 1, "two"},
           {"unlockHero", 3},
           {"jump"},
           {"finish"}},
          {{"hint", [&](const velm::Values& v) { called.push_back(v.at(1).asString()); }}});
    EXPECT_TRUE(console.contains("can not found regist function:missing"));
    EXPECT_EQ(called, (std::vector<std::string>{"two"}));
    EXPECT_TRUE(console.contains("can not found command:jump"));
    EXPECT_TRUE(tut::running());  // the tutorial stops there
    EXPECT_EQ(tut::commandIndex(), 4);

    start({{"setTouchMask", "res://ani/logo.png", 10, 10, 0, 5}});
    EXPECT_TRUE(console.contains("illegal image size\t0\t5"));
}

TEST_F(TutorialTest, DragExampleMovesItsSpriteBetweenThePoints) {
    start({{"dragExample", "res://tp/animated_particles.plist", "coco", "coco", "coco", 100, 100, 300, 500},
           {"waitEvent", "never"}});
    ASSERT_EQ(tut::stage()->root()->children().size(), 2u);
    auto sprite = tut::stage()->root()->children().back();
    EXPECT_EQ(sprite->position().x, 100);
    double furthest = 0;
    for (int i = 0; i < 400; ++i, loop.step()) furthest = std::max(furthest, sprite->position().y);
    EXPECT_EQ(furthest, 500);
    start({{"clearMask"}, {"waitEvent", "never"}});  // the task ends with its sprite
    loop.run(5);
}

TEST_F(TutorialTest, ScriptsReadFromData) {
    auto script =
        tut::readScript(velm::Value::list({velm::Value::list({"wait", 1}), velm::Value::list({"finish"})}));
    ASSERT_EQ(script.size(), 2u);
    EXPECT_EQ(script[0][1].asNumber(), 1);
    EXPECT_THROW(tut::readScript(velm::Value::list({velm::Value::list({1})})), velm::Error);
}

}  // namespace
