// Guide scripts played step by step with injected taps; the turn, failures, lifetimes, strict reading.
#include "game/services/guide/guidemanager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "game/services/record/record.h"
#include "game/services/record/record_support.h"
#include "game/services/rescache.h"
#include "host/display.h"
#include "velm/gfx/armature/csa_player.h"
#include "velm/gfx/primitives/spotlight.h"
#include "velm/gfx/text/text.h"
#include "velm/runtime/content_ex.h"
#include "velm/runtime/director.h"
#include "velm/runtime/display_ex.h"
#include "velm/ui/touch.h"

namespace {

using game::GuideArg;
using game::GuideManager;

// Keeps its value between tests, so a test that reads it sets it to 0 first and compares
// differences.
int g_userSaves = 0;
// Used only to watch writes: returning false lets the write go ahead, so the counted saves still
// reach the file.
bool countUserSaves(std::string_view uri) {
    if (uri.find("user.dat") != std::string_view::npos) ++g_userSaves;
    return false;
}

/// A screen as the layout toolkit would give it: a stage with tappable symbols on an agent.
struct Screen {
    std::shared_ptr<host::Agent> agent;
    std::shared_ptr<host::Stage2D> stage = velm::display::newStage2D();
    std::shared_ptr<velm::KeyframeTargets> symbols = std::make_shared<velm::KeyframeTargets>();
    std::map<std::string, int> taps;

    explicit Screen(std::shared_ptr<host::Agent> a) : agent(std::move(a)) {}
    // The tappable area is 100 by 100 from the node's origin, so a button at (300, 600) takes taps
    // from there to (400, 700), and tap(320, 620) hits it. The tap handler keeps `this`, so the
    // Screen must live as long as its touch nodes can still be tapped.
    std::shared_ptr<host::Node> button(const std::string& name, double x, double y) {
        auto node = stage->newNode();
        node->setPosition(x, y);
        auto touch = velm::ui::gesture().registerNode(agent, node);
        touch->withShape(velm::ui::RectShape::newWithRect(0, 0, 100, 100));
        touch->catchTap([this, name](velm::ui::TouchNode&, const velm::ui::TapInfo&) { ++taps[name]; });
        (*symbols)[name] = {node};
        return node;
    }
};

// Gives each test a new record in its own data folder, an empty render list, a reset gesture
// system and resource cache, and a newly made runner whose hooks write what they are asked to do
// into the vectors below. Tests then drive time and taps by hand.
class GuideTest : public testsupport::DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        game::setRecord(std::make_unique<game::Record>(open()));
        host::display().setViewSize(720, 1280);
        velm::content::setContentMode("fitHeight", 720, 1280);
        host::display().renderList().clear();
        velm::ui::gesture().reset();
        velm::ui::gesture().resetListeners();
        game::rescache().reset();
        // Answers any armature address without reading a file: the sheet is named after the last
        // path segment less its four-character ending. Only "stand" and "attack" exist in it,
        // which is what lets a test ask for an action that cannot be found.
        game::rescache().setHooks({.loadArmature = [](const std::string& uri) {
            std::string name = uri.substr(uri.rfind('/') + 1);
            velm::csa::ArmatureSheets sheets;
            auto& sheet = sheets[name.substr(0, name.size() - 4)];
            sheet.textures.push_back(uri);
            // Half a second each at one baked frame per 1/60 s.
            for (const char* action : {"stand", "attack"})
                sheet.actions[action] = {std::vector<velm::csa::BakedFrame>(30), 1};
            return sheets;
        }});
        game::rescache().registerAllLoaders();
        game::resetGuideManager();
        // Must follow the reset, because guideManager() then hands out a newly made runner, and
        // hooks set on the previous one would be gone.
        gm().setHooks(hooks());
    }
    void TearDown() override {
        // The runner is stopped first, while the scenes, gestures and this fixture still exist:
        // its hooks hold `this`, and stopping it may have to undo a wait on a touch node. The
        // record goes just before the base class tears down the folder it was opened from.
        game::resetGuideManager();
        velm::director().reset();
        velm::ui::gesture().reset();
        host::display().renderList().clear();
        host::display().clearContentMode();
        velm::display::setStage2DDecorator({});
        game::rescache().reset();
        game::rescache().setHooks({});
        host::setWriteFailHook(nullptr);
        game::setRecord(nullptr);
        DataFolderTest::TearDown();
    }

    GuideManager::Hooks hooks() {
        GuideManager::Hooks h;
        // Reads the member at the time of the call, so a test can switch `noguide` on after the
        // hooks are set.
        h.noguide = [this] { return noguide; };
        h.playSound = [this](std::string_view name, double vol) {
            sounds.push_back(std::string(name) + "@" + velm::Value(vol).toString());
        };
        h.showArmature = [this](host::Node& node, const std::shared_ptr<host::Agent>& agent,
                                const game::CsaSheetPtr&, const std::string& action,
                                std::function<void()> onOver) {
            // The empty child stands in for the drawn figure, so the node looks occupied to tests
            // that count children.
            node.newNode();
            // An empty onOver means the figure is to loop; a callable one means the guide is
            // waiting for the action to finish. The record shows which was asked for, as in
            // "attack once".
            armatures.push_back(action + (onOver ? " once" : " loop"));
            // The timer hangs on the agent the runner passed in, not on the loop's root, so its
            // life is tied to that agent.
            if (onOver) agent->setTimeout(onOver, 0.5);  // the action lasts half a second
        };
        h.showText = [this](host::Node& node, const std::string& text) {
            node.newNode();
            texts.push_back(text);
        };
        return h;
    }

    static GuideManager& gm() { return game::guideManager(); }
    static game::Record& rec() { return game::record(); }

    void writeGuide(int id, std::string_view json) {
        std::filesystem::create_directories(dir_ / "res/data/guide");
        std::ofstream(dir_ / "res" / game::guideUri(id).substr(6)) << json;
    }
    void writeRes(const std::string& path, std::string_view text) {
        std::filesystem::create_directories((dir_ / "res" / path).parent_path());
        std::ofstream(dir_ / "res" / path) << text;
    }
    /// check(id) with a callback that counts into `ends[id]`.
    void check(int id) {
        // A guide that has not ended reads as 0 from `ends`, because looking up a missing key in
        // the map creates a zero.
        gm().check(id, [this, id] { ++ends[id]; });
    }

    double now() { return loop.root()->time(); }
    // One frame passes between press and release, which tests that count frames must include. No
    // frame follows the release, so whatever a test sees right after tap() was done inside the
    // "up" event.
    void tap(double x, double y) {
        velm::ui::gesture().touch(1, "down", x, y, now());
        loop.step();
        velm::ui::gesture().touch(1, "up", x, y, now());
    }
    // A stage can exist without being drawn: the runner keeps its stage after a guide ends but
    // takes it off the render list. A null stage counts as not shown.
    bool shown(const std::shared_ptr<host::Stage2D>& stage) {
        return stage && host::display().renderList().contains(stage.get());
    }

    // Time moves only when a test steps this loop, at 1/60 s a frame, so run(30) is half a second.
    host::ManualLoop loop;
    bool noguide = false;
    std::vector<std::string> sounds, armatures, texts;
    std::map<int, int> ends;
};

// ---- reading

TEST(GuideUri, AtLeastFourDigits) {
    EXPECT_EQ(game::guideUri(17), "res://data/guide/guide0017.js");
    EXPECT_EQ(game::guideUri(1), "res://data/guide/guide0001.js");
    // Four digits is the least width, not the greatest: a longer number is kept whole rather than
    // cut.
    EXPECT_EQ(game::guideUri(12345), "res://data/guide/guide12345.js");
}

TEST(GuideRead, StepsAndArgumentsAreTyped) {
    auto script = game::readGuide(R"([["showMask", 0.5], ["showTouchMask", "guide/spot.png", 10, 20],
        ["guideEnd", [2, "31"]], ["linkGuide", [60, 61], [[1], "x"]], ["waitTap"]])",
                                  "res://g.js");
    ASSERT_EQ(script.size(), 5u);
    EXPECT_EQ(script[0], (game::GuideStep{"showMask", {0.5}}));
    EXPECT_EQ(script[1], (game::GuideStep{"showTouchMask", {"guide/spot.png", 10.0, 20.0}}));
    // The same list may name guides as numbers or as texts. key() turns both into text, 2 into "2"
    // and "31" into "31", so either form leads to the same entry in the record.
    EXPECT_EQ(script[2].args[0].list()[1].key(), "31");
    EXPECT_EQ(script[2].args[0].list()[0].key(), "2");
    EXPECT_EQ(script[3].args[1], (GuideArg(GuideArg::List{GuideArg(GuideArg::List{1.0}), "x"})));
    EXPECT_TRUE(script[4].args.empty());
    EXPECT_TRUE(game::readGuide("[]", "res://g.js").empty());
}

TEST(GuideRead, AnythingUnexpectedIsRefusedNamingTheFile) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {R"({"steps": []})", "res://g.js: line 1: an object is not a guide value"},
        {"[\n[\"showMask\", null]]", "res://g.js: line 2: null is not a guide value"},
        {R"([["showText", "{null}", 1, 2]])", ""},  // braces and null inside texts are text
        {R"(["showMask"])", "res://g.js: step 1 is not a list beginning with a step name"},
        {R"([[3, 1]])", "res://g.js: step 1 is not a list beginning with a step name"},
        {R"([[]])", "res://g.js: step 1 is not a list beginning with a step name"},
        {R"([["waitTap"], ["showMask", true]])",
         "res://g.js: step 2 (showMask), argument 1: true is not a number, a text or a list"},
        {R"([["showMask", "dark"]])", "res://g.js: step 1 (showMask), argument 1: must be a number"},
        {R"([["wait"]])", "res://g.js: step 1 (wait) needs 1 arguments, has 0"},
        {R"([["hideMask", 1]])", "res://g.js: step 1 (hideMask) takes at most 0 arguments, has 1"},
        {R"([["guideEnd", [1, [2]]]])",
         "res://g.js: step 1 (guideEnd), argument 1: must be a list of numbers or texts"},
        {R"([["playCSA", "enemy", [3], "a", 1, 2]])",
         "res://g.js: step 1 (playCSA), argument 2: must be a number or a text"},
        {R"([["mine", [[[[[[[[[1]]]]]]]]]]])",
         "res://g.js: step 1 (mine), argument 1: lists nested too deeply"},
        {R"([["showMask", 1])", "res://g.js"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // An empty expected message marks a text that has to be accepted; the other cases must
        // throw.
        if (!*c.message) {
            EXPECT_NO_THROW(game::readGuide(c.text, "res://g.js"));
            continue;
        }
        try {
            game::readGuide(c.text, "res://g.js");
            ADD_FAILURE() << "no error";
        } catch (const velm::Error& e) {
            // rfind with position 0 only compares the beginning. The last case relies on this, as
            // it fixes just the file name and leaves the wording of the syntax error open.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}

// ---- check and the turn

TEST_F(GuideTest, CompletedGuideCallsBackAtOnceAndReadsNoFile) {
    rec().setGuideCompleted(17);
    check(17);  // there is no file: reading it would raise
    EXPECT_EQ(ends[17], 1);
    // A completed guide is answered before anything is built, so there is not even a stage.
    EXPECT_FALSE(gm().stage());
    EXPECT_TRUE(quiet_->contains("guide check 17 completed res://data/guide/guide0017.js"));
}

TEST_F(GuideTest, NoguideTreatsEveryGuideAsCompletedAndMarksNone) {
    noguide = true;
    writeGuide(5, R"([["guideEnd", [6]]])");
    check(5);
    EXPECT_EQ(ends[5], 1);
    EXPECT_FALSE(rec().isGuideCompleted(5));
    // The script itself would mark 6, so this shows that the steps were skipped and not merely
    // that guide 5 went unmarked.
    EXPECT_FALSE(rec().isGuideCompleted(6));
    EXPECT_FALSE(gm().stage());
}

TEST_F(GuideTest, ImmediateStepsRunWithinCheckAndAnEmptyGuideEndsAtOnce) {
    writeGuide(
        3, R"([["showMask", 0.5], ["playSound", "ui_open"], ["playSound", "ui_close", 0.25], ["hideMask"]])");
    check(3);
    EXPECT_EQ(ends[3], 1);  // before check returned
    EXPECT_TRUE(rec().isGuideCompleted(3));
    // A sound without a volume is played at 1.
    EXPECT_EQ(sounds, (std::vector<std::string>{"ui_open@1", "ui_close@0.25"}));
    ASSERT_TRUE(gm().stage());
    EXPECT_FALSE(shown(gm().stage()));
    EXPECT_FALSE(gm().playing());

    writeGuide(4, "[]");
    check(4);
    EXPECT_EQ(ends[4], 1);
    EXPECT_TRUE(rec().isGuideCompleted(4));
    EXPECT_FALSE(shown(gm().stage()));  // made, then taken down
}

TEST_F(GuideTest, AGuidePlaysStepByStepWithTaps) {
    g_userSaves = 0;
    host::setWriteFailHook(countUserSaves);
    auto agent = loop.root()->createChild();
    Screen screen(agent);
    screen.button("btn", 300, 600);
    screen.button("other", 0, 0);
    // The name given here is the one the script's waitButton step looks up, together with the
    // symbol "btn" inside the set.
    gm().registerSymbols(agent, "mainui", screen.symbols);
    writeGuide(17, R"([["showMask"], ["showTouchMask", "guide/spot.png", 350, 650],
        ["waitTap"], ["showText", "Tap the button", 360, 500, "tip"],
        ["waitButton", "mainui", "btn"], ["hideCSA", "tip"], ["hideTouchMask"], ["wait", 1],
        ["guideEnd", [2, 31]]])");
    check(17);
    auto stage = gm().stage();
    ASSERT_TRUE(shown(stage));
    EXPECT_EQ(gm().playing(), 17);
    // check has returned although the script is not finished: the steps before waitTap ran inside
    // the call, and the rest runs from whatever ends the wait.
    EXPECT_EQ(gm().waitingStep(), "waitTap");
    EXPECT_TRUE(gm().mask()->isVisible());
    EXPECT_FLOAT_EQ(gm().mask()->alpha(), 0.6f);
    EXPECT_EQ(gm().mask()->scale().y, 111);
    ASSERT_TRUE(gm().touchMask());

    tap(320, 620);  // the tap catcher takes it: the screen's button hears nothing
    EXPECT_EQ(screen.taps["btn"], 0);
    EXPECT_EQ(texts, (std::vector<std::string>{"Tap the button"}));
    ASSERT_TRUE(gm().namedFigure("tip"));
    EXPECT_EQ(gm().namedFigure("tip")->scale().x, 1.2);

    EXPECT_EQ(gm().waitingStep(), "waitButton");
    tap(10, 10);  // filtered out while the guide waits for "btn"
    EXPECT_EQ(screen.taps["other"], 0);
    EXPECT_TRUE(gm().namedFigure("tip"));
    // Lands at (20, 20) inside "btn". The button's own handler and the guide both get this tap,
    // and the two hide steps after it run before tap() returns, so the checks below need no frame.
    tap(320, 620);
    EXPECT_EQ(screen.taps["btn"], 1);
    EXPECT_FALSE(gm().namedFigure("tip"));
    EXPECT_FALSE(gm().touchMask());
    tap(10, 10);  // the filter is gone
    EXPECT_EQ(screen.taps["other"], 1);

    // Taken after the earlier steps so that the difference covers only the saves made by guideEnd
    // and by the guide's own completion.
    int savesBefore = g_userSaves;
    // The wait of one second is 60 frames: after 30 the guide is still waiting, after 65 it has
    // ended.
    loop.run(30);
    EXPECT_EQ(ends[17], 0);
    loop.run(35);
    EXPECT_EQ(ends[17], 1);
    EXPECT_TRUE(rec().isGuideCompleted(2));
    EXPECT_TRUE(rec().isGuideCompleted(31));
    EXPECT_TRUE(rec().isGuideCompleted(17));
    EXPECT_EQ(g_userSaves - savesBefore, 3);  // 2, 31, then 17 at the end
    EXPECT_FALSE(shown(stage));
    EXPECT_FALSE(gm().waitingStep());
    // Looks in the written file, so the mark is known to have been saved and not just held in
    // memory.
    EXPECT_NE(fileText(game::kUserUri).find("\"31\""), std::string::npos);
}

TEST_F(GuideTest, WaitButtonGoesOnWhenTheSceneIsLeft) {
    std::shared_ptr<Screen> screen;
    writeGuide(9, R"([["waitButton", "mainui", "btn"], ["showMask", 0.3]])");
    velm::director().load([&](const std::shared_ptr<host::Agent>& agent, const velm::Values&) {
        screen = std::make_shared<Screen>(agent);
        screen->button("btn", 300, 600);
        gm().registerSymbols(agent, "mainui", screen->symbols);
        // The guide starts inside the scene's own function and stays waiting on a button of that
        // scene.
        check(9);
        return velm::Value();
    });
    EXPECT_EQ(ends[9], 0);
    velm::director().load([&](const std::shared_ptr<host::Agent>& agent, const velm::Values&) {
        screen = std::make_shared<Screen>(agent);
        screen->button("other", 300, 600);
        return velm::Value();
    });
    // Nobody tapped and no frame ran: leaving the scene alone released the wait, and the showMask
    // step after it ran to the end within load(). Without this the guide would hold its turn for a
    // button that can no longer be tapped.
    EXPECT_EQ(ends[9], 1);
    EXPECT_TRUE(rec().isGuideCompleted(9));
    EXPECT_FALSE(gm().hasSymbols("mainui"));
    tap(320, 620);  // no filter is left behind
    EXPECT_EQ(screen->taps["other"], 1);
}

TEST_F(GuideTest, ResumeWithNobodyWaitingIsLost) {
    writeGuide(10, R"([["waitResume"], ["guideEnd", [40]], ["waitResume"]])");
    // No guide is playing or queued, so this call must leave nothing behind; if it were
    // remembered, the first waitResume would pass at once and 40 would already be marked below.
    gm().resume();
    check(10);
    EXPECT_FALSE(rec().isGuideCompleted(40));
    // Each call releases one wait: this one passes the first waitResume, marks 40 and stops at the
    // second, and the next call ends the guide.
    gm().resume();
    EXPECT_TRUE(rec().isGuideCompleted(40));
    EXPECT_EQ(ends[10], 0);
    gm().resume();
    EXPECT_EQ(ends[10], 1);
}

TEST_F(GuideTest, TouchMasksReplaceEachOtherAndFitTheScreen) {
    // With a height of 1280 in both view and content the scale is 1, so the 960 wide view shows
    // 240 units more than the 720 wide content, 120 on each side. That is why the touch mask has
    // to start at x = -120 to cover the screen.
    host::display().setViewSize(960, 1280);
    velm::content::setContentMode("fitHeight", 720, 1280);
    writeGuide(
        11,
        R"([["showTouchMask", "guide/a.png", 100, 200], ["showTouchMask", "guide/b.png", 100, 300, 0, 2, 4],
        ["waitResume"], ["hideTouchMask"], ["hideTouchMask"]])");
    check(11);
    auto tm = gm().touchMask();
    ASSERT_TRUE(tm);
    int masks = 0;
    // Counts only nodes that hold something, which picks out touch masks and leaves the plain dark
    // mask aside.
    for (auto& n : gm().stage()->root()->children()) masks += !n->children().empty() ? 1 : 0;
    EXPECT_EQ(masks, 1) << "the first touch mask is gone";
    EXPECT_EQ(tm->position().x, -120);
    ASSERT_EQ(tm->children().size(), 1u);
    auto spot = tm->children()[0];
    EXPECT_EQ(spot->scale().x, 2);
    EXPECT_EQ(spot->scale().y, 4);
    auto* light = spot->presentationAs<velm::gfx::SpotLight>();
    ASSERT_TRUE(light);
    // The centre is given in the spot's own scaled coordinates. The script's x of 100 lies 120
    // further from the mask's left edge, and the scale of 2 halves it: 220 / 2 = 110. For y there
    // is no offset, so 300 / 4 = 75.
    EXPECT_EQ(light->centre().x, (100 + 120) / 2.0);
    EXPECT_EQ(light->centre().y, 300 / 4.0);
    gm().resume();
    // The script hides the touch mask twice, so the second hide has to do nothing when none is
    // left and let the guide go on.
    EXPECT_FALSE(gm().touchMask());
    EXPECT_EQ(ends[11], 1);
}

TEST_F(GuideTest, TextsAndArmaturesShareTheNamedFigures) {
    // Texts and armatures are kept under one set of names, so hideCSA can remove a text and
    // hideText an armature. Hiding a name that is not there, such as the second "x", is no error.
    writeGuide(12, R"([["showText", "hello", 1, 2, "x"], ["hideCSA", "x"], ["hideText", "x"],
        ["showCSA", "enemy", 3, "stand", 5, 6, "fig", 2, 3], ["showCSA", "enemy", 3, "walk", 7, 8, "fig"],
        ["playCSA", "enemy", 3, "attack", 50, 60], ["hideText", "fig"], ["hideAction", "none"]])");
    check(12);
    EXPECT_FALSE(gm().namedFigure("x"));
    ASSERT_TRUE(gm().namedFigure("fig"));
    // A later figure takes over the name: 7 is the position of "walk", while "stand" at 5 stays on
    // the stage but can no longer be reached by name.
    EXPECT_EQ(gm().namedFigure("fig")->position().x, 7);
    EXPECT_EQ(gm().namedFigure("fig")->scale().x, 1);  // no scale without both values
    // showCSA lets the script go on at once and loops; playCSA hands over a callback and holds the
    // script until the action is over. That is why the guide is still unfinished here.
    EXPECT_EQ(armatures, (std::vector<std::string>{"stand loop", "walk loop", "attack once"}));
    // The mask, both figures named "fig" and the one-shot.
    EXPECT_EQ(gm().stage()->root()->children().size(), 4u);
    // The one-shot takes 30 frames, so 40 are enough for it to end and for the hide steps behind
    // it to run.
    loop.run(40);
    EXPECT_EQ(ends[12], 1);
    // The one-shot took its node away, hideText the second "fig"; the first stays with the stage.
    EXPECT_EQ(gm().stage()->root()->children().size(), 2u);
}

TEST_F(GuideTest, ActionsPlayAndShowKeyframeTables) {
    writeRes("ani/effect/guidetest/blink.dat",
             "return { actions = { { symbol = \"a\", fps = 60, transitions = { setAlpha = { [0] = 100, [10] "
             "= 50 } } } } }");
    // The dotted name stands for a path: "ani.effect.guidetest.blink" is read from
    // ani/effect/guidetest/blink.dat.
    writeGuide(13, R"([["showAction", "ani.effect.guidetest.blink", "actions", 1, 2, "glow"],
        ["playAction", "ani.effect.guidetest.blink", "actions", 3, 4], ["hideAction", "glow"]])");
    check(13);
    ASSERT_TRUE(gm().namedAction("glow"));
    EXPECT_EQ(gm().namedAction("glow")->position().y, 2);
    // The shown and the played action have an agent each, so either can be ended without touching
    // the other.
    std::size_t agents = gm().agent()->childCount();
    EXPECT_EQ(agents, 2u);
    // The table runs over 10 frames at 60 a second: 5 frames leave playAction waiting, 20 more
    // take it past the end, and hideAction then removes the shown one.
    loop.run(5);
    EXPECT_EQ(ends[13], 0);
    loop.run(20);
    EXPECT_EQ(ends[13], 1);
    EXPECT_FALSE(gm().namedAction("glow"));
    EXPECT_EQ(gm().agent()->childCount(), 0u);
}

TEST_F(GuideTest, LockWaitSwallowsTapsAndWaitDoesNot) {
    auto agent = loop.root()->createChild();
    Screen screen(agent);
    screen.button("btn", 0, 0);
    writeGuide(14, R"([["lockWait", 0.5], ["wait", 0.5]])");
    check(14);
    // Sent while lockWait is running, so the tap must not reach the button underneath.
    tap(10, 10);
    EXPECT_EQ(screen.taps["btn"], 0);
    // With the frame spent inside tap() this makes 31, just past the 30 of lockWait. The next tap
    // therefore falls into the plain wait, which lets it through.
    loop.run(30);
    tap(10, 10);
    EXPECT_EQ(screen.taps["btn"], 1);
    EXPECT_EQ(ends[14], 0);
    loop.run(30);
    EXPECT_EQ(ends[14], 1);
}

TEST_F(GuideTest, RegisterButtonWaitsUnfilteredAndRegisterExitTidies) {
    auto agent = loop.root()->createChild();
    Screen screen(agent);
    screen.button("go", 0, 0);
    screen.button("exit", 200, 0);
    screen.button("other", 400, 0);
    gm().registerSymbols(agent, "win1", screen.symbols);
    // registerExit only sets up its button and lets the script go on, while registerButton holds
    // the script until "go" is tapped but, unlike waitButton, leaves the other buttons working.
    writeGuide(
        26,
        R"([["showMask"], ["registerExit", "win1", "exit"], ["registerButton", "win1", "go"], ["guideWait"]])");
    check(26);
    tap(410, 10);
    EXPECT_EQ(screen.taps["other"], 1);  // not filtered
    tap(10, 10);
    EXPECT_EQ(screen.taps["go"], 1);
    EXPECT_TRUE(gm().mask()->isVisible());
    // The exit button still works after the script has moved on to guideWait, and tapping it hides
    // the mask.
    tap(210, 10);
    EXPECT_FALSE(gm().mask()->isVisible());
    // Parked at guideWait: never ends, is not marked and gives up its turn.
    EXPECT_EQ(ends[26], 0);
    EXPECT_FALSE(rec().isGuideCompleted(26));
    EXPECT_FALSE(gm().playing());
}

TEST_F(GuideTest, RegisteredStepsTakeArgumentsAndGoWithTheirAgent) {
    auto board = loop.root()->createChild();
    std::vector<GuideArg> got;
    game::GuideNext pending;
    gm().registerStep(board, "linkGuide", [&](game::GuideNext next, const game::GuideArgs& args) {
        got = args;
        // Keeping `next` without calling it holds the script at this step until the test calls it,
        // as a step that waits for the board would.
        pending = next;
    });
    int hijacked = 0;
    // Built-in names cannot be taken over: both registrations are accepted without an error but
    // ignored, so `hijacked` has to stay 0.
    gm().registerStep(board, "showMask",
                      [&](game::GuideNext next, const game::GuideArgs&) { ++hijacked, next(); });
    gm().registerStep(board, "check",
                      [&](game::GuideNext next, const game::GuideArgs&) { ++hijacked, next(); });
    EXPECT_FALSE(gm().hasStep("showMask"));
    writeGuide(
        3,
        R"([["linkGuide", [60, 61, 62], [50]], ["showMask"], ["guideEnd", [90]], ["check"], ["guideEnd", [91]]])");
    check(3);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].list().size(), 3u);
    EXPECT_EQ(got[1].list()[0].number(), 50);
    // Runs the rest of the script inside this call: the built-in showMask, then guideEnd for 90,
    // then the stop at "check".
    pending();
    pending();  // a second call does nothing
    EXPECT_TRUE(gm().mask()->isVisible());
    EXPECT_EQ(hijacked, 0);
    EXPECT_TRUE(rec().isGuideCompleted(90));
    EXPECT_FALSE(rec().isGuideCompleted(91));  // an operation's name stops the guide there
    EXPECT_EQ(ends[3], 0);

    board->remove();
    EXPECT_FALSE(gm().hasStep("linkGuide"));
    writeGuide(4, R"([["linkGuide", [1]]])");
    // The step left with its agent, so the name is unknown now. That the error comes out of check
    // also shows that guide 3 gave up its turn; otherwise guide 4 would only have been queued.
    EXPECT_THROW(check(4), velm::Error);
}

TEST_F(GuideTest, SymbolErrorsComeBeforeAnythingIsDone) {
    auto agent = loop.root()->createChild();
    Screen screen(agent);
    screen.button("btn", 0, 0);
    gm().registerSymbols(agent, "ready", screen.symbols);
    // A name registered without a set of symbols differs from a name never registered: the first
    // raises "Cannot find symbols", the second "Cannot find ccb".
    gm().registerSymbols(agent, "empty", nullptr);
    struct Case {
        const char* step;
        const char* message;
    };
    const Case cases[] = {
        {R"(["waitButton", "nope", "btn"])", "Cannot find ccb nope"},
        {R"(["waitButton", "empty", "btn"])", "Cannot find symbols empty"},
        {R"(["waitButton", "ready", "gone"])", "Cannot find sym gone"},
        {R"(["registerButton", "ready", "gone"])", "Cannot find sym gone"},
        {R"(["registerExit", "nope", "btn"])", "Cannot find ccb nope"},
        {R"(["playCSAWithSymbols", "ready", "gone", "enemy", 3, "a", 0, 0])", "Cannot find sym gone"},
        {R"(["showCSAWithSymbols", "empty", "btn", "enemy", 3, "a", 0, 0])", "Cannot find symbols empty"},
        {R"(["playCSA", "enemy", 99, "a", 0, 0])", "Cannot find armature enemy 99"},
    };
    int id = 50;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        // A new id for each case, from 51 on, keeps the cases apart in the record. The script is a
        // single step, so an error is the only thing that can keep it from being marked.
        writeGuide(++id, std::string("[") + c.step + "]");
        try {
            check(id);
            ADD_FAILURE() << "no error";
        } catch (const velm::Error& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        EXPECT_FALSE(rec().isGuideCompleted(id));
        tap(10, 10);  // no filter was installed
    }
    // One tap per case has to arrive. A filter or tap catcher left behind by any failed step would
    // make the count fall short.
    EXPECT_EQ(screen.taps["btn"], static_cast<int>(std::size(cases)));
}

TEST_F(GuideTest, LaterSymbolSetReplacesTheEarlierAndOutlivesItsAgent) {
    auto a = loop.root()->createChild();
    auto b = loop.root()->createChild();
    Screen sa(a), sb(b);
    sa.button("btn", 0, 0);
    sb.button("btn", 200, 0);
    gm().registerSymbols(a, "ready", sa.symbols);
    gm().registerSymbols(b, "ready", sb.symbols);
    // The name belongs to the second set by now, so the first agent's end must not clear it.
    // Removing by name alone, without looking at whose set it is, would lose the second one.
    a->remove();
    EXPECT_TRUE(gm().hasSymbols("ready"));
    writeGuide(2, R"([["waitButton", "ready", "btn"]])");
    check(2);
    tap(210, 10);
    EXPECT_EQ(ends[2], 1);
    b->remove();
    EXPECT_FALSE(gm().hasSymbols("ready"));
}

TEST_F(GuideTest, ASetCanTellHowItsButtonsAreTapped) {
    auto agent = loop.root()->createChild();
    Screen screen(agent);
    screen.button("btn", 0, 0);
    screen.button("plain", 200, 0);
    host::Signal<> buttonTapped;  // what the toolkit's button fires when it is enabled
    std::vector<std::string> asked;
    // The extra function lets a set say how a button reports its tap: it connects onTap and
    // returns the function that undoes the connection. An empty result means the button has no
    // signal of its own, and the touch node's tap is used.
    gm().registerSymbols(
        agent, "ready", screen.symbols,
        [&](const std::string& symbol, const velm::KeyframeTarget&, std::function<void()> onTap) {
            asked.push_back(symbol);
            if (symbol != "btn") return std::function<void()>();
            auto id = buttonTapped.add(onTap);
            return std::function<void()>([&buttonTapped, id] { buttonTapped.remove(id); });
        });
    writeGuide(2, R"([["waitButton", "ready", "btn"], ["registerButton", "ready", "plain"]])");
    check(2);
    tap(10, 10);  // the touch node's tap alone does not count for this set's button
    EXPECT_EQ(ends[2], 0);
    buttonTapped.dispatch();
    // The connection was undone from within the dispatch, as soon as the tap counted, so a further
    // tap cannot move the guide on twice.
    EXPECT_TRUE(buttonTapped.empty());
    // The script is now held by registerButton on "plain", so the guide has not ended yet.
    EXPECT_EQ(ends[2], 0);
    tap(210, 10);  // no tap of its own: the touch node's tap
    EXPECT_EQ(ends[2], 1);
    EXPECT_EQ(asked, (std::vector<std::string>{"btn", "plain"}));
}

TEST_F(GuideTest, StartGuideRunsAListDirectly) {
    int done = 0;
    // A list started directly has no guide number of its own; only the ids named by guideEnd are
    // marked. The number 7.0 is stored under the same key as guide 7.
    gm().startGuide({{"waitResume", {}}, {"guideEnd", {GuideArg(GuideArg::List{7.0})}}}, [&] { ++done; });
    EXPECT_EQ(done, 0);
    gm().resume();
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(rec().isGuideCompleted(7));
}

TEST_F(GuideTest, TextsUseTheGuideFontByDefault) {
    auto h = hooks();
    // An empty hook selects the built-in drawing, which needs the guide font.
    h.showText = nullptr;
    gm().setHooks(h);
    writeGuide(30, R"([["showText", "hi", 10, 20, "t"]])");
    EXPECT_THROW(check(30), velm::Error) << "no guide font yet";
    EXPECT_FALSE(rec().isGuideCompleted(30));
    writeRes("ani/bmfont/font_guide.fnt",
             "info face=\"Guide\" size=24\ncommon lineHeight=30 base=22 scaleW=64 scaleH=64 pages=1\n"
             "page id=0 file=\"font_guide.png\"\nchars count=2\n"
             "char id=104 x=0 y=0 width=10 height=12 xoffset=0 yoffset=0 xadvance=11 page=0\n"
             "char id=105 x=10 y=0 width=4 height=12 xoffset=0 yoffset=0 xadvance=5 page=0\n");
    // The same guide is played again after the font is written, so the earlier failure must not
    // have been remembered, nor may it have kept the turn.
    check(30);
    EXPECT_TRUE(rec().isGuideCompleted(30));
    auto figure = gm().namedFigure("t");
    ASSERT_TRUE(figure);
    ASSERT_EQ(figure->children().size(), 1u);
    auto* text = figure->children()[0]->presentationAs<velm::Text>();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "hi");
    // The width is the sum of the two advances in the font: 11 for "h" (104) and 5 for "i" (105).
    EXPECT_EQ(text->getSize().x, 16);
}

TEST_F(GuideTest, StepListsGivenDirectlyAreCheckedAsTheyRun) {
    int done = 0;
    try {
        // A list given in code does not pass through readGuide, so a missing argument is noticed
        // only when its step is reached. hideMask runs first, and the message names the step but
        // no file.
        gm().startGuide({{"hideMask", {}}, {"wait", {}}}, [&] { ++done; });
        ADD_FAILURE() << "no error";
    } catch (const velm::Error& e) {
        EXPECT_STREQ(e.what(), "guide step wait needs 1 arguments, has 0");
    }
    EXPECT_EQ(done, 0);
}

TEST_F(GuideTest, TheProgramsRunnerIsMadeAgainWhenItsFrameLoopEnds) {
    auto inner = std::make_unique<host::ManualLoop>();
    // The runner made in SetUp hangs on the outer loop; dropping it lets the next call make one on
    // the inner loop, which was started last.
    game::resetGuideManager();
    EXPECT_EQ(gm().agent()->parent(), inner->root().get());
    inner.reset();
    // Ending the loop took the runner's agent with it. The accessor has to notice this and make a
    // new runner on the loop that is left, so a reference to the old runner must not be kept
    // across the end of a loop.
    EXPECT_EQ(gm().agent()->parent(), loop.root().get());
}

TEST_F(GuideTest, ArmaturesUseTheArmaturePlayerByDefault) {
    auto h = hooks();
    h.showArmature = nullptr;
    gm().setHooks(h);
    writeGuide(31, R"([["showCSA", "enemy", 3, "stand", 5, 6, "fig"], ["playCSA", "enemy", 3, "attack", 1, 2],
        ["guideEnd", [81]], ["playCSA", "enemy", 3, "nope", 1, 2]])");
    check(31);
    auto figure = gm().namedFigure("fig");
    ASSERT_TRUE(figure);
    ASSERT_EQ(figure->children().size(), 1u);
    auto* loopPlayer = velm::csa::csaOf(*figure->children()[0]);
    ASSERT_TRUE(loopPlayer);
    EXPECT_EQ(loopPlayer->actionName(), "stand");
    // "attack" lasts 30 frames: after 20 the guide still waits and 81 is unmarked. The next 30
    // take it past the end, to the step with the unknown action.
    loop.run(20);
    EXPECT_FALSE(rec().isGuideCompleted(81));
    try {
        // The failing step is reached from the frame loop, not from check, so the error comes out
        // of run().
        loop.run(30);
        ADD_FAILURE() << "no error";
    } catch (const velm::Error& e) {
        EXPECT_STREQ(e.what(), "Cannot find action nope");
    }
    EXPECT_TRUE(rec().isGuideCompleted(81));
    EXPECT_FALSE(rec().isGuideCompleted(31));
    EXPECT_EQ(gm().stage()->root()->children().size(), 2u) << "the mask and the looping figure";
}

// ---- mended faults

TEST_F(GuideTest, ImmediateStepsLoopInsteadOfNesting) {
    // Nested continuations would need a stack frame per step; this many would overflow it.
    constexpr int kSteps = 40000;
    std::string json = "[";
    // Even places get the registered "now" and odd ones the built-in hideMask, so both kinds are
    // covered by the loop. Of 40000 steps 20000 are "now", and the extra hideMask closes the list
    // without a trailing comma.
    for (int i = 0; i < kSteps; ++i) json += i % 2 ? "[\"hideMask\"]," : "[\"now\"],";
    json += "[\"hideMask\"]]";
    auto agent = loop.root()->createChild();
    int calls = 0;
    gm().registerStep(agent, "now", [&](game::GuideNext next, const game::GuideArgs&) {
        ++calls;
        // Calling next() before the handler returns is the case that would nest: the runner must
        // only note that the step is done and go on after the handler has returned.
        next();
    });
    writeGuide(20, json);
    check(20);
    EXPECT_EQ(calls, kSteps / 2);
    EXPECT_EQ(ends[20], 1);
}

TEST_F(GuideTest, AGuideAskedForWhileAnotherPlaysWaitsItsTurn) {
    writeGuide(1, R"([["showMask"], ["waitTap"], ["guideEnd", [100]]])");
    writeGuide(9, R"([["waitResume"], ["guideEnd", [101]]])");
    check(1);
    auto firstStage = gm().stage();
    check(9);  // the screen asks for 9 and resumes at once
    // Guide 1 is waiting for a tap, not for a resume, so this is kept for the queued guide 9. With
    // no guide queued or waiting, a resume is dropped instead.
    gm().resume();
    check(1);  // the same guide again
    EXPECT_EQ(gm().playing(), 1);
    // The two are guide 9 and the second request for guide 1; a request for the guide that is
    // playing is queued like any other.
    EXPECT_EQ(gm().waitingGuides(), 2u);
    EXPECT_EQ(ends[9], 0);

    tap(5, 5);
    EXPECT_EQ(ends[1], 1);
    EXPECT_FALSE(shown(firstStage));
    EXPECT_FALSE(rec().isGuideCompleted(101));
    loop.step();  // waiting guides start on the runner's next frame
    EXPECT_EQ(ends[9], 1) << "the resume given while 9 waited its turn was kept for it";
    EXPECT_TRUE(rec().isGuideCompleted(101));
    EXPECT_EQ(ends[1], 2) << "completed meanwhile: called back without playing again";
    EXPECT_EQ(gm().waitingGuides(), 0u);
    EXPECT_FALSE(gm().playing());
}

TEST_F(GuideTest, AnUnknownStepStopsTheGuideUnmarked) {
    writeGuide(17, R"([["showMask"], ["bogus", 1], ["guideEnd", [5]]])");
    try {
        check(17);
        ADD_FAILURE() << "no error";
    } catch (const velm::Error& e) {
        EXPECT_STREQ(e.what(), "guide can't found func:bogus");
    }
    EXPECT_EQ(ends[17], 0);
    EXPECT_FALSE(rec().isGuideCompleted(17));
    EXPECT_FALSE(rec().isGuideCompleted(5));
    // Stopping on an error still takes the stage down and frees the turn, so the mask cannot stay
    // over the screen and later guides are not blocked.
    EXPECT_FALSE(shown(gm().stage()));
    EXPECT_FALSE(gm().playing());

    // Reached later, from a tap: the error goes to the tap's sender, and the next guide plays.
    writeGuide(18, R"([["waitTap"], ["bogus"]])");
    writeGuide(19, R"([["guideEnd", [6]]])");
    check(18);
    check(19);
    velm::ui::gesture().touch(1, "down", 5, 5, now());
    // Press and release are sent separately here, because only the release completes the tap and
    // carries the error.
    EXPECT_THROW(velm::ui::gesture().touch(1, "up", 5, 5, now()), velm::Error);
    EXPECT_FALSE(rec().isGuideCompleted(18));
    loop.step();
    EXPECT_EQ(ends[19], 1);
    EXPECT_TRUE(rec().isGuideCompleted(6));

    // A file that cannot be read stops the same way.
    try {
        check(77);
        ADD_FAILURE() << "no error";
    } catch (const velm::Error& e) {
        EXPECT_STREQ(e.what(), "Cannot open uri res://data/guide/guide0077.js");
    }
    EXPECT_FALSE(gm().playing());
    EXPECT_FALSE(shown(gm().stage()));
}

TEST_F(GuideTest, FiguresOfALeftSceneNeverReachIntoIt) {
    std::shared_ptr<Screen> screen;
    auto scene = [&](const std::shared_ptr<host::Agent>& agent, const velm::Values&) {
        screen = std::make_shared<Screen>(agent);
        screen->button("btn", 300, 600);
        gm().registerSymbols(agent, "petbutton", screen->symbols);
        return velm::Value();
    };
    velm::director().load(scene);
    writeGuide(10, R"([["showCSAWithSymbols", "petbutton", "btn", "enemy", 3, "idle", 0, 0, "hand"],
        ["playCSAWithSymbols", "petbutton", "btn", "enemy", 3, "point", 10, 10], ["hideCSA", "hand"],
        ["guideEnd", [55]]])");
    check(10);
    // The figure was placed by a button of the scene and the guide is now held by the one-shot
    // "point"; both have to cope with that scene going away.
    ASSERT_TRUE(gm().namedFigure("hand"));
    // The scene goes before the one-shot ends, and its layout with it.
    velm::director().load(
        [](const std::shared_ptr<host::Agent>&, const velm::Values&) { return velm::Value(); });
    // Frees the old button nodes too. hideCSA runs for a figure whose scene is already gone, so
    // the runner may not rely on those nodes being there.
    screen.reset();
    EXPECT_EQ(ends[10], 1) << "the one-shot's scene went, so the guide went on";
    EXPECT_TRUE(rec().isGuideCompleted(55));
    EXPECT_FALSE(gm().namedFigure("hand"));
    // 60 frames outlast the half-second timer of the one-shot, which would have fired by now if it
    // had survived.
    loop.run(60);  // nothing left to fire into the old scene
}

TEST_F(GuideTest, AnEffectLayoutOutlivesTheSceneAndGoesAtItsEnd) {
    // Counts removals through a pointer, because the layout object itself may be gone by the time
    // the test looks at the number.
    struct StandInLayout final : velm::LayoutRoot {
        std::shared_ptr<host::Node> root;
        int* removed = nullptr;
        std::shared_ptr<host::Node> node() const override { return root; }
        void remove() override {
            ++*removed;
            root->remove();
        }
    };
    int removed = 0;
    std::weak_ptr<host::Node> animated;
    // The builder is shared by the whole program, so the previous one is kept and put back at the
    // end.
    auto previous = velm::setLayoutBuilder([&](const velm::LayoutRequest& request) {
        auto layout = std::make_shared<StandInLayout>();
        layout->root = request.father->newNode();
        layout->removed = &removed;
        auto symbols = std::make_shared<velm::KeyframeTargets>();
        (*symbols)["a"] = {layout->root->newNode()};
        // A weak pointer, so the test can see the node go without keeping it alive.
        animated = (*symbols)["a"].node;
        return velm::LayoutBuild{layout, symbols, std::make_shared<velm::Selectors>()};
    });
    writeRes("ani/effect/guidetest/hand.dat",
             "return { ccb = \"res://ani/ccb/guide_hand.ccb\", point = { { symbol = \"a\", fps = 60, "
             "transitions = { x = { [0] = 0, [12] = 120 } } } } }");
    writeGuide(25, R"([["playAction", "ani.effect.guidetest.hand", "point", 100, 200], ["guideEnd", [70]]])");
    auto empty = [](const std::shared_ptr<host::Agent>&, const velm::Values&) { return velm::Value(); };
    // Loads a scene first so that there is one to leave while the effect plays.
    velm::director().load(empty);
    check(25);
    loop.run(3);
    // Only 3 of the effect's 12 frames have passed. The scene change takes the stage off the
    // render list, but the effect belongs to the runner's agent and plays on; the 20 frames below
    // carry it past its end and on to guideEnd.
    velm::director().load(empty);  // the scene changes while the effect plays
    EXPECT_FALSE(shown(gm().stage()));
    loop.run(20);
    EXPECT_EQ(ends[25], 1);
    EXPECT_TRUE(rec().isGuideCompleted(70));
    // Exactly one removal: the layout must go at the effect's end, neither at the scene change as
    // well nor a second time.
    EXPECT_EQ(removed, 1);
    EXPECT_TRUE(animated.expired()) << "the layout went with the effect's agent";
    EXPECT_EQ(gm().agent()->childCount(), 0u);
    velm::setLayoutBuilder(previous);
}

TEST_F(GuideTest, AButtonRemovedWhileAwaitedIsLeftAlone) {
    auto agent = loop.root()->createChild();
    auto screen = std::make_shared<Screen>(agent);
    screen->button("btn", 0, 0);
    gm().registerSymbols(agent, "duihuan", screen->symbols);
    writeGuide(14, R"([["registerButton", "duihuan", "btn"]])");
    check(14);
    // The dialog closes: its widgets and touch nodes go, then its agent.
    velm::ui::gesture().touchNodeOf((*screen->symbols)["btn"].node.get())->remove();
    // The order matters: touch node, widgets and agent are gone before the runner is stopped, so
    // undoing the wait has to manage without the button it was set on. No scene change by the
    // director takes place, and the guide is not counted as ended.
    screen.reset();
    agent->remove();
    game::resetGuideManager();  // stopping the runner undoes the wait on the removed button
    EXPECT_EQ(ends[14], 0);
}

}  // namespace
