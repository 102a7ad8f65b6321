// Keyframe player: the fixed clock, linear and step keys, sounds, plays, replay, stepToEnd, layouts.
#include "velm/gfx/action.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>

#include "host/agent.h"
#include "host/console.h"
#include "velm/runtime/serializer.h"

namespace velm {
namespace {

// Evaluates the script text and takes the first value it returns, so the text must begin with a
// return statement that yields the effect table.
Value tableOf(std::string_view text) { return eval(text).at(0); }

// Counts matches that do not overlap, since each search resumes behind the last match: "aa" is
// found twice in "aaaa". The pattern must not be empty, or the search position would never
// advance.
std::size_t countOf(const std::string& text, std::string_view what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// Drives players frame by frame on a manual loop and records the sounds they ask for. The expected
// numbers in the tests rest on one rule: the first frame event of a play has the clock at 0 and
// each later one adds 16 ms, so event n sees (n - 1) * 0.016 s. A keyframe takes effect on the
// first event whose clock has reached frame / fps.
class ActionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The hook is global state, so the one in force before is kept and put back in TearDown.
        // The lambda writes to a member of the fixture and must not outlive it.
        previousSound_ = setPlaySoundHook(
            [this](std::string_view name, double volume) { sounds.emplace_back(name, volume); });
    }
    void TearDown() override { setPlaySoundHook(previousSound_); }

    // Gives every name a fresh node of its own. The map is shared with the table, so a test can
    // look up the nodes or replace an entry after the player exists.
    std::shared_ptr<KeyframeTargets> symbolsFor(std::initializer_list<const char*> names) {
        auto map = std::make_shared<KeyframeTargets>();
        for (const char* n : names) (*map)[n] = KeyframeTarget{host::Node::create()};
        return map;
    }

    std::shared_ptr<Action> player(std::string_view text,
                                   const std::shared_ptr<KeyframeTargets>& symbols = nullptr) {
        Value table = tableOf(text);
        // The symbols have to be in the table before the player is created from it. Without them
        // the table goes in bare, which some tests use on purpose.
        if (symbols) setSymbols(table, symbols);
        return Action::create(loop.root(), nullptr, table);
    }

    /// Frame events from playAction until the play's callback ran (0 when it never did).
    int framesToComplete(Action& action, const std::string& section, int limit = 2000) {
        bool done = false;
        // A callback flag is the only sign of completion used here; the section may hide nodes or
        // play sounds on the way without affecting the count.
        action.playAction(section, [&] { done = true; });
        // Counting starts at 1 because playAction itself runs no frame event. The default limit of
        // 2000 events covers a clock of just under 32 s, far beyond the longest section measured
        // here.
        for (int i = 1; i <= limit; ++i) {
            loop.step(0.05);  // the real step does not matter to the player's clock
            if (done) return i;
        }
        return 0;
    }

    // Frames happen only inside step() and run(), so nothing advances between two statements of a
    // test.
    host::ManualLoop loop;
    std::vector<std::pair<std::string, double>> sounds;

private:
    PlaySoundHook previousSound_;
};

// ---- the fixed clock

struct FrameCase {
    int fps;
    int lastFrame;
    // Expected count is the last frame's time in ticks of 16 ms, rounded up, plus one for the
    // event at clock 0. Frame 28 at 45 fps is 622.2 ms or 38.9 ticks, so it is reached on tick 39,
    // the 40th event.
    int events;
};

TEST_F(ActionTest, SectionCompletesOnTheFirstFrameEventAtOrPastItsLatestKeyframe) {
    const FrameCase cases[] = {
        {60, 0, 1},     // a single keyframe at 0: done on the first frame event
        {45, 28, 40},   // 28/45 s: clock 0.624 s
        {60, 20, 22},   // the cloud transition's "fin"
        {30, 12, 26},   // 0.4 s falls on tick 25 exactly
        {24, 61, 160},  // the entry of an enemy, 2.542 s
        {12, 56, 293},  // the first intro page
        {24, 24, 64},   // 1.0 s = 62.5 ticks
        {30, 36, 76},   // 1.2 s = 75 ticks exactly
    };
    for (const auto& c : cases) {
        // For a last frame of 0 both entries use the key 0, so the table holds a single keyframe
        // and the section has no length.
        auto a = player("return { s = { { symbol = 'n', fps = " + std::to_string(c.fps) +
                            ", transitions = { setAlpha = { [0] = 0, [" + std::to_string(c.lastFrame) +
                            "] = 100 } } } } }",
                        symbolsFor({"n"}));
        EXPECT_EQ(framesToComplete(*a, "s"), c.events) << c.fps << " fps, frame " << c.lastFrame;
        // The loop is shared by all cases, so each player is taken off it before the next one
        // starts.
        a->remove();
    }
}

TEST_F(ActionTest, KeyframesOnATickAreReachedOnThatTickForEveryRateAndFrame) {
    // Whole ticks: frame f at r fps is reached on tick n when f * 1000 <= n * 16 * r; the frame
    // event of tick n is the (n + 1)-th of the play.
    for (int fps : {12, 24, 30, 45, 60}) {
        std::string text = "return { s = {";
        // Builds 71 tracks with one sound each, named after its own frame number. The name is how
        // the hook below learns which keyframe was reached.
        for (int frame = 0; frame <= 70; ++frame)
            text += "{ symbol = 'n', fps = " + std::to_string(fps) + ", transitions = { audioPlay = { [" +
                    std::to_string(frame) + "] = '" + std::to_string(frame) + "' } } },";
        text += "} }";
        auto a = player(text, symbolsFor({"n"}));
        std::map<int, std::uint64_t> reachedOn;
        // The scheduler's frame count runs on across the rates, so each play is measured relative
        // to its own start.
        const std::uint64_t start = loop.scheduler().frameCount();
        // Replaces the fixture's hook for this play, and setPlaySoundHook hands back the one it
        // displaced.
        auto keep = setPlaySoundHook([&](std::string_view name, double) {
            reachedOn[std::stoi(std::string(name))] = loop.scheduler().frameCount() - start;
        });
        framesToComplete(*a, "s");
        // Restored before the assertion that can leave the test early, because the temporary hook
        // refers to locals of this loop body.
        setPlaySoundHook(keep);
        ASSERT_EQ(reachedOn.size(), 71u);
        for (int frame = 0; frame <= 70; ++frame) {
            // Integer division rounded up, which avoids floating point on exact ticks. Frame 12 at
            // 30 fps gives (12000 + 479) / 480 = 25, not 26, and so event 26; frame 1 at 60 fps
            // gives (1000 + 959) / 960 = 2 and event 3.
            const int tick = (frame * 1000 + 16 * fps - 1) / (16 * fps);
            EXPECT_EQ(reachedOn[frame], static_cast<std::uint64_t>(tick + 1))
                << fps << " fps, frame " << frame;
        }
    }
}

TEST_F(ActionTest, EmptySectionCompletesOnTheFirstFrameEventAndNothingHappensInPlayAction) {
    auto a = player("return { s = {} }");
    bool done = false;
    a->playAction("s", [&] { done = true; });
    // Even a section with nothing to play must not call back from inside playAction; callers can
    // rely on the callback coming from a later frame.
    EXPECT_FALSE(done);
    loop.step();
    EXPECT_TRUE(done);
}

TEST_F(ActionTest, MixedRatesLastUntilTheLatestKeyframeOfAnyTrack) {
    // The track with the higher frame number is not automatically the longer one. Lengths are
    // compared in seconds, after each frame is divided by its own track's fps.
    auto a = player(R"(return { s = {
        { symbol = 'a', fps = 24, transitions = { setAlpha = { [0] = 0, [24] = 100 } } },
        { symbol = 'b', fps = 30, transitions = { setAlpha = { [0] = 0, [36] = 100 } } },
    } })",
                    symbolsFor({"a", "b"}));
    // 36/30 s = 1.2 s (tick 75) outlasts 24/24 s = 1.0 s (tick 63).
    EXPECT_EQ(framesToComplete(*a, "s"), 76);
}

// ---- linear keys

TEST_F(ActionTest, LinearKeyInterpolatesOnTheFixedClock) {
    auto syms = symbolsFor({"n"});
    // The keyframes are written with the later one first, so the result also shows that they are
    // ordered by frame and not by their place in the text.
    auto a = player(
        "return { s = { { symbol = 'n', fps = 30, transitions = { setAlpha = { [10] = 100, [0] = 80 } } } } "
        "}",
        syms);
    auto node = (*syms)["n"].node;
    a->playAction("s");
    loop.run(11);  // the eleventh frame event has the clock at 0.16 s
    // At 0.16 s and 30 fps the play is at frame 4.8, which is 0.48 of the way from 0 to 10. Alpha
    // is 80 + 0.48 * 20 = 89.6 percent.
    EXPECT_NEAR(node->alpha(), 0.896, 1e-6);
    // The last keyframe is reached on event 22, so these 20 frames run past the end of the play
    // and the final value has to stay.
    loop.run(20);
    EXPECT_NEAR(node->alpha(), 1.0, 1e-6);
}

TEST_F(ActionTest, ValueFormsOfTheLinearKeys) {
    auto syms = symbolsFor({"n", "r", "s", "t"});
    auto a = player(R"(return { s = {
        { symbol = 'n', fps = 30, transitions = { position = { [0] = {10, -20} }, scale = { [0] = {120, 100} },
                                                   rotation = { [0] = {1, 0} }, setAlpha = { [0] = 80 } } },
        { symbol = 'r', fps = 30, transitions = { rotation = { [0] = {0, -15} }, x = { [0] = 7 },
                                                   scalex = { [0] = 0.5 } } },
        { symbol = 's', fps = 30, transitions = { rotation = { [0] = 1.5 }, y = { [0] = 9 }, scaley = { [0] = 3 } } },
        { symbol = 't', fps = 30, transitions = { setBrightness = { [0] = 0.25 }, setZOrder = { [0] = 4 } } },
    } })",
                    syms);
    (*syms)["r"].node->setPosition(1, 2);
    (*syms)["s"].node->setPosition(1, 2);
    // All keyframes lie at frame 0, so a single frame event applies every value and no
    // interpolation is involved.
    a->playAction("s");
    loop.step();
    auto n = (*syms)["n"].node;
    EXPECT_DOUBLE_EQ(n->position().x, 10);
    EXPECT_DOUBLE_EQ(n->position().y, -20);
    // The scale pair is given in percent, while scalex and scaley below are plain factors.
    EXPECT_DOUBLE_EQ(n->scale().x, 1.2);
    EXPECT_DOUBLE_EQ(n->scale().y, 1.0);
    // A rotation pair is full turns followed by degrees: {1, 0} is one turn, or 2 pi radians.
    EXPECT_DOUBLE_EQ(n->rotation(), 2 * std::numbers::pi);
    EXPECT_FLOAT_EQ(n->alpha(), 0.8f);
    auto r = (*syms)["r"].node;
    // The degrees part keeps its sign: -15 degrees is -pi / 12. A single number, as for the symbol
    // s, is taken as radians without conversion.
    EXPECT_DOUBLE_EQ(r->rotation(), -std::numbers::pi / 12);
    EXPECT_DOUBLE_EQ(r->position().x, 7);
    // The x key changes one coordinate and must leave the y that was set before the play; the y
    // key on s is checked the other way round.
    EXPECT_DOUBLE_EQ(r->position().y, 2);
    EXPECT_DOUBLE_EQ(r->scale().x, 0.5);
    EXPECT_DOUBLE_EQ(r->scale().y, 1);
    auto s = (*syms)["s"].node;
    EXPECT_DOUBLE_EQ(s->rotation(), 1.5);
    EXPECT_DOUBLE_EQ(s->position().x, 1);
    EXPECT_DOUBLE_EQ(s->position().y, 9);
    EXPECT_DOUBLE_EQ(s->scale().y, 3);
    auto t = (*syms)["t"].node;
    // Brightness has no property of its own on the node and is read back from the mask colour.
    EXPECT_FLOAT_EQ(t->maskColor().r, 0.25f);
    EXPECT_DOUBLE_EQ(t->zOrder(), 4);
}

TEST_F(ActionTest, BeforeItsFirstKeyframeALinearKeyLeavesTheNodeAloneAndHidden) {
    auto syms = symbolsFor({"n"});
    auto a = player(
        "return { s = { { symbol = 'n', fps = 60, transitions = { position = { [20] = {5, 5}, [30] = {15, 5} "
        "},"
        " show = { [20] = true } } } } }",
        syms);
    auto n = (*syms)["n"].node;
    // A position that no keyframe contains, so any early write by the position key would show.
    n->setPosition(-1, -1);
    a->playAction("s");
    EXPECT_FALSE(n->isVisible());  // hidden when the section is prepared
    loop.run(21);                  // clock 0.32 s < 20/60 s
    EXPECT_DOUBLE_EQ(n->position().x, -1);
    EXPECT_FALSE(n->isVisible());
    loop.step();  // clock 0.336 s
    EXPECT_TRUE(n->isVisible());
    // The key does not start at its first value but where the clock already is: 0.336 s is frame
    // 20.16, so x is 5 + 10 * 0.016 = 5.16.
    EXPECT_NEAR(n->position().x, 5 + 10 * (0.336 * 60 - 20) / 10, 1e-9);
}

TEST_F(ActionTest, ShowingSectionsAndTablesHideNothing) {
    // The flag works on one section or on the whole table. Without it, preparing the section would
    // hide the node, as the previous test shows.
    for (const char* text : {
             "return { s = { showing = true, { symbol = 'n', fps = 60, transitions = { setAlpha = { [5] = 50 "
             "} } } } }",
             "return { showing = true, s = { { symbol = 'n', fps = 60, transitions = { setAlpha = { [5] = 50 "
             "} } } } }",
         }) {
        auto syms = symbolsFor({"n"});
        auto a = player(text, syms);
        a->playAction("s");
        EXPECT_TRUE((*syms)["n"].node->isVisible()) << text;
        a->remove();
    }
}

// ---- step keys and sounds

TEST_F(ActionTest, StepKeyFiresOncePerKeyframeReached) {
    auto syms = symbolsFor({"n"});
    auto a = player(
        "return { s = { { symbol = 'n', fps = 30, transitions = { show = { [0] = true, [1] = true, [2] = "
        "true,"
        " [3] = true, [4] = true, [5] = true, [6] = true } } } } }",
        syms);
    auto n = (*syms)["n"].node;
    bool done = false;
    a->playAction("s", [&] { done = true; });
    int fired = 0;
    // Each round hides the node again, so a visible node after a step means that the show key
    // fired in that very step. Frames at 30 fps are 33.3 ms apart, more than two ticks, so no two
    // keyframes share a step and all seven can be told apart.
    while (!done) {
        loop.step();
        if (n->isVisible()) ++fired;
        n->setVisible(false);
    }
    EXPECT_EQ(fired, 7);
}

TEST_F(ActionTest, TwoStepKeyframesPassedInOneClockStepFireOnlyTheLater) {
    // At 120 fps frames 2 and 3 (0.0167 s and 0.025 s) both fall between ticks 1 and 2.
    auto a = player(
        "return { s = { { symbol = 'n', fps = 120, transitions = { audioPlay = { [3] = 'b', [2] = 'a' } } } "
        "} }",
        symbolsFor({"n"}));
    // Tick 1 is at 16 ms, before both keyframes, and tick 2 at 32 ms is past both. The play
    // therefore ends on the third event with one sound.
    EXPECT_EQ(framesToComplete(*a, "s"), 3);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].first, "b");
}

TEST_F(ActionTest, StepKeysActOnTheNode) {
    auto syms = symbolsFor({"n", "m"});
    auto a = player(R"(return { s = {
        { symbol = 'n', fps = 60, transitions = { z = { [0] = 3 }, setMaskColor = { [0] = {0.5, 0.25, 1}, [2] = {1, 1, 0, 0.5} },
                                                   scissor = { [1] = {1, 2, 30, 40} } } },
        { symbol = 'm', fps = 60, transitions = { show = { [0] = true }, hide = { [2] = true } } },
    } })",
                    syms);
    auto n = (*syms)["n"].node;
    auto m = (*syms)["m"].node;
    a->playAction("s");
    loop.step();
    EXPECT_DOUBLE_EQ(n->zOrder(), 3);
    // A colour of three numbers gets an alpha of 1; the keyframe at frame 2 gives the fourth
    // number itself.
    EXPECT_EQ(n->maskColor(), (host::Color{0.5f, 0.25f, 1, 1}));
    EXPECT_TRUE(m->isVisible());
    EXPECT_TRUE(n->effects().empty());
    // Frame 1 at 60 fps is 16.7 ms, just after tick 1, so the scissor arrives with tick 2, the
    // third event. Frame 2 follows on the fourth.
    loop.run(2);
    ASSERT_EQ(n->effects().size(), 1u);
    auto* scissor = dynamic_cast<const host::ScissorEffect*>(n->effects()[0].get());
    ASSERT_NE(scissor, nullptr);
    // The key takes x, y, width and height, but the rectangle holds edges: 1 + 30 = 31 and 2 + 40
    // = 42.
    EXPECT_EQ(scissor->rect(), (host::Rect{1, 2, 31, 42}));
    loop.step();
    EXPECT_EQ(n->maskColor(), (host::Color{1, 1, 0, 0.5f}));
    EXPECT_FALSE(m->isVisible());
}

TEST_F(ActionTest, AudioPlayTakesANameOrANameAndAVolumeInPercent) {
    auto a = player(
        "return { s = { { symbol = 'n', fps = 60, transitions = { audioPlay = { [0] = 'ui_open', [1] = "
        "{'ui_close', 50} } } } } }",
        symbolsFor({"n"}));
    framesToComplete(*a, "s");
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0], (std::pair<std::string, double>{"ui_open", 1.0}));
    EXPECT_EQ(sounds[1], (std::pair<std::string, double>{"ui_close", 0.5}));
}

TEST_F(ActionTest, SecondPlayPreparesAndHidesNothingButFiresStepKeysAgain) {
    auto syms = symbolsFor({"n"});
    auto a = player(
        "return { s = { { symbol = 'n', fps = 60, transitions = { audioPlay = { [0] = 'x', [3] = 'y' } } } } "
        "}",
        syms);
    auto n = (*syms)["n"].node;
    a->playAction("s");
    loop.step();  // only 'x'; replaced before the end
    EXPECT_EQ(sounds.size(), 1u);
    // The first play hid the node while preparing the section. It is shown by hand so that a
    // second hiding would be noticed.
    n->setVisible(true);
    (*syms)["n"].node = host::Node::create();  // not read again for a prepared section
    // Starts over from clock 0, so 'x' sounds again. Frame 3 at 60 fps is 50 ms, reached on tick 4
    // and therefore on event 5.
    EXPECT_EQ(framesToComplete(*a, "s"), 5);
    EXPECT_TRUE(n->isVisible());
    ASSERT_EQ(sounds.size(), 3u);
    EXPECT_EQ(sounds[1].first, "x");
    EXPECT_EQ(sounds[2].first, "y");
}

// ---- plays

TEST_F(ActionTest, TwoPlaysInOneFramePlayOnlyTheSecond) {
    auto syms = symbolsFor({"n"});
    auto a = player(R"(return {
        one = { { symbol = 'n', fps = 60, transitions = { audioPlay = { [0] = 'one' } } } },
        two = { { symbol = 'n', fps = 60, transitions = { audioPlay = { [0] = 'two' } } } },
    })",
                    syms);
    int first = 0, second = 0;
    a->playAction("one", [&] { ++first; });
    // A play only starts on the next frame, so this request replaces the first one while it is
    // still pending. The replaced play neither sounds nor calls back.
    a->playAction("two", [&] { ++second; });
    loop.run(5);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].first, "two");
}

TEST_F(ActionTest, CallbackMayStartTheNextPlay) {
    auto a = player(R"(return {
        fin = { { symbol = 'n', fps = 60, transitions = { setAlpha = { [0] = 0, [20] = 100 } } } },
        fwait = { showing = true, { symbol = 'n', fps = 60, transitions = { setAlpha = { [0] = 100 } } } },
    })",
                    symbolsFor({"n"}));
    int frames = 0;
    bool waited = false;
    // The player must already be finished with the old play when it calls back, or the new one
    // would be lost or cleared on return.
    a->playAction("fin", [&] { a->playAction("fwait", [&] { waited = true; }); });
    while (!waited && frames < 100) {
        loop.step();
        ++frames;
    }
    EXPECT_EQ(frames, 23);  // 22 for "fin", one more for "fwait"
}

TEST_F(ActionTest, ReplayCallsBackAfterEveryCycleUntilRemovedInTheCallback) {
    auto a = player(
        "return { isReplay = true, fin = { { symbol = 'n', fps = 30, transitions = { audioPlay = { [0] = "
        "'tick' },"
        " setAlpha = { [0] = 0, [3] = 100 } } } } }",
        symbolsFor({"n"}));
    // 3/30 s = 0.1 s: ticks 0..7, so each cycle takes 8 frame events (7 plus the restart frame).
    std::vector<std::uint64_t> ends;
    a->playAction("fin", [&] {
        ends.push_back(loop.scheduler().frameCount());
        // Removing the player inside the callback has to stop the restart as well; a fourth cycle
        // would add a fourth sound.
        if (ends.size() == 3) a->remove();
    });
    loop.run(100);
    ASSERT_EQ(ends.size(), 3u);
    EXPECT_EQ(ends[1] - ends[0], 8u);
    EXPECT_EQ(ends[2] - ends[1], 8u);
    EXPECT_EQ(sounds.size(), 3u);
    EXPECT_FALSE(a->isPlaying());
}

TEST_F(ActionTest, SectionReplayFlagLoopsThatSectionOnly) {
    auto a = player(R"(return {
        wait = { isReplay = true, { symbol = 'n', fps = 60, transitions = { setAlpha = { [0] = 0 } } } },
        once = { { symbol = 'n', fps = 60, transitions = { setAlpha = { [0] = 0 } } } },
    })",
                    symbolsFor({"n"}));
    int waits = 0, onces = 0;
    a->playAction("wait", [&] { ++waits; });
    loop.run(4);
    // The restart's timer fires on the next frame and its listener runs in that same frame.
    EXPECT_EQ(waits, 4);
    // Starting another section ends the endless one, whose callback count must then stand still.
    // The flag belongs to the section, so "once" calls back a single time.
    a->playAction("once", [&] { ++onces; });
    loop.run(6);
    EXPECT_EQ(waits, 4);
    EXPECT_EQ(onces, 1);
}

TEST_F(ActionTest, DefaultSectionIsActionsAndPlayPrintsItsRequest) {
    auto a = player("return { actions = {} }");
    host::ConsoleCapture console;
    bool done = false;
    a->playAction(std::nullopt, [&] { done = true; });
    loop.step();
    EXPECT_TRUE(done);
    // The printed name is the request as it was made: nil here, although the section played is
    // "actions". The text is compared letter for letter.
    EXPECT_TRUE(console.contains("paly action :nil\n"));
    a->playAction("actions");
    EXPECT_TRUE(console.contains("paly action :actions\n"));
}

TEST_F(ActionTest, PauseStopsTheClockAndThePendingStart) {
    auto a = player(
        "return { s = { { symbol = 'n', fps = 60, transitions = { setAlpha = { [0] = 0, [20] = 100 } } } } }",
        symbolsFor({"n"}));
    bool done = false;
    a->playAction("s", [&] { done = true; });
    a->pause();
    loop.run(50);
    EXPECT_FALSE(done);
    a->resume();
    // Paused frames count for nothing, so the full 22 events for frame 20 at 60 fps are still
    // needed after resume: 21 are not enough and the next one completes.
    loop.run(21);
    EXPECT_FALSE(done);
    loop.step();
    EXPECT_TRUE(done);
}

TEST_F(ActionTest, RunningPlayKeepsAPlayerThatNobodyHolds) {
    bool done = false;
    std::weak_ptr<Action> weak;
    {
        auto a = player(
            "return { s = { { symbol = 'n', fps = 60, transitions = { setAlpha = { [0] = 0, [3] = 1 } } } } "
            "}");
        a->playAction("s", [&] { done = true; });
        weak = a;
    }
    // The play itself owns the player while it runs. That hold has to be dropped at the end, which
    // the second check on the weak pointer shows.
    EXPECT_FALSE(weak.expired());
    loop.run(10);
    EXPECT_TRUE(done);
    EXPECT_TRUE(weak.expired());
}

// ---- stepToEnd

TEST_F(ActionTest, StepToEndAppliesTheRestAtOnceAndCallsBackBeforeItReturns) {
    auto syms = symbolsFor({"n"});
    auto a = player(
        "return { s = { { symbol = 'n', fps = 30, transitions = { setAlpha = { [0] = 0, [10] = 100 },"
        " audioPlay = { [0] = 'a', [5] = 'b', [8] = 'c' }, hide = { [10] = true } } } } }",
        syms);
    auto n = (*syms)["n"].node;
    bool done = false;
    a->playAction("s", [&] { done = true; });
    loop.step();
    EXPECT_EQ(sounds.size(), 1u);
    EXPECT_TRUE(a->canStepToEnd());
    a->stepToEnd();
    EXPECT_TRUE(done);
    // Stepping to the end sounds both remaining keyframes, 'b' and 'c', rather than only the last
    // one.
    EXPECT_EQ(sounds.size(), 3u);
    EXPECT_FLOAT_EQ(n->alpha(), 1.0f);
    EXPECT_FALSE(n->isVisible());
    EXPECT_FALSE(a->canStepToEnd());
    done = false;
    // Neither the callback nor any sound may be repeated once the play is over.
    a->stepToEnd();  // the play has ended: nothing
    loop.run(30);
    EXPECT_FALSE(done);
    EXPECT_EQ(sounds.size(), 3u);
}

TEST_F(ActionTest, StepToEndRunsAPendingPlayAndWhilePaused) {
    auto a = player(
        "return { s = { { symbol = 'n', fps = 60, transitions = { audioPlay = { [0] = 'a', [20] = 'b' } } } "
        "} }",
        symbolsFor({"n"}));
    int done = 0;
    a->playAction("s", [&] { ++done; });
    a->pause();
    // The play is both unstarted and paused here, yet it runs completely, including its keyframe
    // at 0. The frames after resume must find no leftover start that would play it twice.
    a->stepToEnd();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(sounds.size(), 2u);
    a->resume();
    loop.run(40);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(sounds.size(), 2u);
}

TEST_F(ActionTest, StepToEndOfAReplaySectionSchedulesTheNextCycle) {
    auto a = player(
        "return { isReplay = true, s = { { symbol = 'n', fps = 60, transitions = { audioPlay = { [0] = 'a', "
        "[6] = 'b' } } } } }",
        symbolsFor({"n"}));
    int done = 0;
    a->playAction("s", [&] { ++done; });
    a->stepToEnd();
    // One call finishes one cycle only; otherwise a replaying section would never return from it.
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(a->isPlaying());
    EXPECT_TRUE(a->canStepToEnd());  // offered again for the next cycle
    loop.run(8);                     // 6/60 s: ticks 0..7
    EXPECT_EQ(done, 2);
    EXPECT_EQ(sounds.size(), 4u);
}

// ---- symbols and keys

TEST_F(ActionTest, MissingSymbolWarnsForTheTrackAndEachKeyAndStillRunsItsLength) {
    host::ConsoleCapture console;
    auto a = player(
        "return { s = { { symbol = 'ghost', fps = 60, transitions = { setAlpha = { [0] = 0, [20] = 100 },"
        " audioPlay = { [0] = 'boo' } } } } }",
        symbolsFor({"n"}));
    EXPECT_EQ(framesToComplete(*a, "s"), 22);
    // One warning for the track and one for each of its two keys. The length is still kept, so
    // callbacks that wait for the section are not early.
    EXPECT_EQ(countOf(console.text(), "Warning: ghost 这个参数没有！\n"), 3u);
    // A sound needs no node, so the audioPlay key works even on a track whose symbol is missing.
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].first, "boo");
}

TEST_F(ActionTest, TableWithoutSymbolsHasEveryTrackMissing) {
    host::ConsoleCapture console;
    auto a =
        player("return { s = { { symbol = 'a', fps = 60, transitions = { setAlpha = { [0] = 0 } } } } }");
    EXPECT_EQ(framesToComplete(*a, "s"), 1);
    EXPECT_EQ(countOf(console.text(), "Warning: a 这个参数没有！\n"), 2u);
}

TEST_F(ActionTest, UnknownKeyWarnsAndIsIgnored) {
    host::ConsoleCapture console;
    auto syms = symbolsFor({"n"});
    auto a = player(
        "return { s = { { symbol = 'n', fps = 60, transitions = { remove = { [0] = 1, [90] = 2 },"
        " setAlpha = { [0] = 50 } } } } }",
        syms);
    // Frame 90 of the unknown key would stretch the play to 1.5 s if it counted. Only setAlpha at
    // frame 0 remains, which completes on the first event.
    EXPECT_EQ(framesToComplete(*a, "s"), 1);  // the ignored key does not count for the length
    EXPECT_TRUE(console.contains("Warning: Effect table: unknown key remove of symbol n is ignored\n"));
    EXPECT_FLOAT_EQ((*syms)["n"].node->alpha(), 0.5f);
}

struct BadCase {
    // Inner part of one track, inserted behind the symbol name; the test adds the closing braces.
    const char* track;
    // Only a fragment of the error text, so the rest of the message may change freely.
    const char* message;
};

TEST_F(ActionTest, BadValuesAreRefusedWhenTheSectionIsPrepared) {
    const BadCase cases[] = {
        {"fps = 0, transitions = {}", "needs a positive fps"},
        {"fps = 30, transitions = { position = { [0] = 5 } }", "needs a pair of numbers"},
        {"fps = 30, transitions = { setAlpha = { [0] = 'x' } }", "needs a number"},
        {"fps = 30, transitions = { setAlpha = 5 }", "needs keyframes"},
        {"fps = 30, transitions = { setAlpha = { a = 5 } }", "has a frame that is no number"},
        {"fps = 30, transitions = { audioPlay = { [0] = {5} } }", "needs a sound name"},
        {"fps = 30, transitions = { scissor = { [0] = {1, 2, 3} } }", "needs {x, y, w, h}"},
    };
    for (const auto& c : cases) {
        auto syms = symbolsFor({"n"});
        auto a = player(std::string("return { s = { { symbol = 'n', ") + c.track + " } } }", syms);
        try {
            a->playAction("s");
            ADD_FAILURE() << c.track;
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        // Hiding belongs to preparation too, so a node that is still visible shows that the values
        // are checked before anything is changed.
        EXPECT_TRUE((*syms)["n"].node->isVisible()) << "nothing is touched: " << c.track;
        EXPECT_FALSE(a->isPlaying());
    }
    auto a = player("return { s = {} }");
    EXPECT_THROW(a->playAction("other"), Error);
}

TEST_F(ActionTest, PrepositionRecordsPreparedSectionsInTheTable) {
    Value table = tableOf("return { preposition = { old = true }, a = {}, b = {} }");
    auto a = Action::create(loop.root(), nullptr, table);
    // Creation discards the entries already in the table, such as "old", and starts from an empty
    // record.
    EXPECT_TRUE(table["preposition"].asTable()->empty());
    a->playAction("a");
    // Sections are prepared on their first play and not at creation, so "b" stays unrecorded.
    EXPECT_TRUE(table["preposition"]["a"].truthy());
    EXPECT_FALSE(table["preposition"]["b"].truthy());
}

// ---- agents and removal

TEST_F(ActionTest, RemovingTheOwnerAgentStopsThePlayWithoutCallback) {
    auto owner = loop.root()->createChild();
    Value table = tableOf(
        "return { s = { { symbol = 'n', fps = 60, transitions = { setAlpha = { [0] = 0, [20] = 100 } } } } "
        "}");
    auto a = Action::create(owner, nullptr, table);
    bool done = false;
    a->playAction("s", [&] { done = true; });
    loop.run(3);
    // Capturing starts after playAction, whose own printed line would otherwise break the exact
    // comparison below.
    host::ConsoleCapture console;
    owner->remove();
    EXPECT_EQ(console.text(), "action  rtAgent: destroy\n");
    EXPECT_TRUE(a->isRemoved());
    loop.run(30);
    EXPECT_FALSE(done);
}

TEST_F(ActionTest, RemovingTheOwnAgentRemovesThePlayer) {
    auto a = player("return { s = {} }");
    host::ConsoleCapture console;
    a->agent()->remove();
    EXPECT_TRUE(a->isRemoved());
    // The destroy message belongs to the removal of the owner; removing the player's own agent is
    // silent.
    EXPECT_EQ(console.text(), "");
}

TEST_F(ActionTest, RemoveStopsAPendingPlayAndIsIdempotent) {
    auto a =
        player("return { s = { { symbol = 'n', fps = 60, transitions = { audioPlay = { [0] = 'a' } } } } }",
               symbolsFor({"n"}));
    bool done = false;
    a->playAction("s", [&] { done = true; });
    a->remove();
    a->remove();
    // A play on a removed player is ignored: it does not throw, sound or call back.
    a->playAction("s", [&] { done = true; });
    loop.run(5);
    EXPECT_FALSE(done);
    EXPECT_TRUE(sounds.empty());
    // Removal also lets go of the symbols, so callers must expect a null map from a removed
    // player.
    EXPECT_EQ(a->symbols(), nullptr);
}

// ---- layouts

class StandInLayout final : public LayoutRoot {
public:
    explicit StandInLayout(std::shared_ptr<host::Node> root) : root_(std::move(root)) {}
    std::shared_ptr<host::Node> node() const override { return root_; }
    void remove() override {
        // Counted so that tests can tell a single removal from a repeated one.
        ++removed;
        root_->remove();
    }
    int removed = 0;

private:
    std::shared_ptr<host::Node> root_;
};

// Adds a layout builder that makes real nodes but reads no file. It records each request and keeps
// the newest layout, so tests can compare what the player asked for with what it holds.
class ActionLayoutTest : public ActionTest {
protected:
    void SetUp() override {
        ActionTest::SetUp();
        // Builders are global like the sound hook. This one is installed after the base set-up and
        // taken out before the base tear-down.
        previousBuilder_ = setLayoutBuilder([this](const LayoutRequest& r) {
            requests.push_back(r);
            std::shared_ptr<host::Node> root;
            if (r.father) {
                root = r.father->newNode();
            } else {
                // Without a father the builder provides a stage. The fixture holds it, so that the
                // root made on it has a living stage.
                madeStage = host::Stage2D::create();
                root = madeStage->newNode();
            }
            layout = std::make_shared<StandInLayout>(root);
            auto symbols = std::make_shared<KeyframeTargets>();
            for (const char* name : {"img_candy", "img_item_1"})
                (*symbols)[name] = KeyframeTarget{root->newNode()};
            return LayoutBuild{layout, symbols, std::make_shared<Selectors>()};
        });
    }
    void TearDown() override {
        setLayoutBuilder(previousBuilder_);
        ActionTest::TearDown();
    }

    // The last keyframe is frame 20 at 45 fps, 444.4 ms or 27.8 ticks, so the section ends on
    // event 29.
    static constexpr const char* kTable = R"(return { ccb = 'res://ani/ccb/item_action.ccb', action = {
        { symbol = 'img_candy', fps = 45, transitions = { position = { [0] = {0, 0}, [20] = {0, -50} }, show = { [0] = true } } },
        { symbol = 'img_item_1', fps = 45, transitions = { setAlpha = { [0] = 100, [20] = 0 }, show = { [0] = true } } },
    } })";

    std::vector<LayoutRequest> requests;
    std::shared_ptr<StandInLayout> layout;
    std::shared_ptr<host::Stage2D> madeStage;

private:
    LayoutBuilder previousBuilder_;
};

TEST_F(ActionLayoutTest, BuildsTheLayoutOnTheOwnAgentUnderTheGivenParent) {
    auto stage = host::Stage2D::create();
    auto node = host::Node::create();
    // Expected father for each form of parent at the same index: a stage stands for its root node,
    // a target for the node in it, and null stays null.
    const std::shared_ptr<host::Node> fathers[] = {stage->root(), node, node, nullptr};
    const LayoutParent parents[] = {stage, node, KeyframeTarget{node}, nullptr};
    for (std::size_t i = 0; i < 4; ++i) {
        auto a = Action::create(loop.root(), parents[i], tableOf(kTable));
        ASSERT_EQ(requests.size(), i + 1);
        EXPECT_EQ(requests[i].agent, a->agent());
        EXPECT_EQ(requests[i].father, fathers[i]);
        EXPECT_EQ(requests[i].uri, "res://ani/ccb/item_action.ccb");
        // The builder overwrites the layout on every call, so this compares with the one made for
        // the current player.
        EXPECT_EQ(a->ccb(), layout);
    }
    EXPECT_NE(madeStage, nullptr);
}

TEST_F(ActionLayoutTest, ConstructionCallbackMayReplaceASymbolThatThePlayThenAnimates) {
    auto cell = host::Node::create();
    auto piece = cell->newNode();
    std::shared_ptr<host::Node> original;
    // The callback runs after the build and before create returns, and its change to the symbol
    // map must be what later plays use.
    auto a = Action::create(loop.root(), cell, tableOf(kTable), [&](const LayoutBuild& b) {
        EXPECT_EQ(b.ccb, layout);
        original = (*b.symbols)["img_candy"].node;
        (*b.symbols)["img_candy"] = KeyframeTarget{piece};
    });
    EXPECT_EQ(a->symbols()->at("img_candy").node, piece);
    bool done = false;
    a->playAction("action", [&] {
        done = true;
        a->remove();
    });
    loop.run(10);
    // Event 10 has the clock at 0.144 s, frame 6.48, so y is about -50 * 6.48 / 20 = -16.2. The
    // node that was replaced stays at 0.
    EXPECT_LT(piece->position().y, 0);
    EXPECT_DOUBLE_EQ(original->position().y, 0);
    loop.run(20);
    EXPECT_TRUE(done);
    EXPECT_DOUBLE_EQ(piece->position().y, -50);
    // Removing the player in its callback takes down the built layout exactly once, but not a node
    // that the caller supplied.
    EXPECT_EQ(layout->removed, 1);
    EXPECT_EQ(piece->parent(), cell.get());  // the caller's node stays where it was
}

TEST_F(ActionLayoutTest, HideShowAndOwnerRemovalActOnTheBuiltLayout) {
    auto owner = loop.root()->createChild();
    auto parent = host::Node::create();
    auto a = Action::create(owner, parent, tableOf(kTable));
    a->hide();
    EXPECT_FALSE(layout->node()->isVisible());
    a->show();
    EXPECT_TRUE(layout->node()->isVisible());
    a->playAction("action");
    loop.step();
    host::ConsoleCapture console;
    owner->remove();
    EXPECT_TRUE(console.contains("action  rtAgent: destroy"));
    EXPECT_EQ(layout->removed, 1);
    // The layout root was made under the caller's node, so removal has to detach it there as well.
    EXPECT_TRUE(parent->children().empty());
}

TEST_F(ActionLayoutTest, WithoutABuilderATableWithCcbIsRefused) {
    auto keep = setLayoutBuilder(nullptr);
    EXPECT_THROW(Action::create(loop.root(), nullptr, tableOf(kTable)), Error);
    // The failed creation must not leave an agent behind on the owner.
    EXPECT_EQ(loop.root()->childCount(), 0u);
    setLayoutBuilder(keep);
}

TEST_F(ActionTest, PlayerWithoutLayoutLeavesTheCallersNodesAlone) {
    auto syms = symbolsFor({"n"});
    auto parent = host::Node::create();
    parent->addChild((*syms)["n"].node);
    auto a = player("return { s = {} }", syms);
    // Without a layout there is nothing that the player owns, so hide and remove must not fall
    // back to the nodes in its symbols.
    a->hide();
    a->remove();
    EXPECT_EQ(parent->children().size(), 1u);
    EXPECT_TRUE(parent->children()[0]->isVisible());
}

// ---- sprites of `act`

class StandInSprite final : public KeyframeSprite {
public:
    void changeAction(const std::string& action) override { log += "change " + action + ";"; }
    void pause() override { log += "pause;"; }
    void resume() override { log += "resume;"; }
    void show() override { log += "show;"; }
    std::string log;
};

TEST_F(ActionTest, ActTrackMakesOneSpriteOnTheNodeAndItsShowKeyStartsIt) {
    int made = 0;
    std::shared_ptr<StandInSprite> sprite;
    auto previous =
        setSpriteMaker([&](const std::shared_ptr<host::Agent>& agent, const std::shared_ptr<host::Node>&,
                           const std::string& plist, double fps, const std::string& action) {
            ++made;
            EXPECT_EQ(plist, "res://sheet.plist");
            EXPECT_EQ(fps, 24);
            EXPECT_EQ(action, "walk");
            // The sprite is not hung on the loop's root agent, which would outlive the player.
            EXPECT_NE(agent, loop.root());
            sprite = std::make_shared<StandInSprite>();
            return sprite;
        });
    auto syms = symbolsFor({"n"});
    const char* text =
        "return { s = { { symbol = 'n', fps = 24, act = 'walk', plist = 'res://sheet.plist',"
        " transitions = { show = { [2] = true } } } } }";
    auto a = player(text, syms);
    a->playAction("s");
    ASSERT_EQ(made, 1);
    // The sprite is made while the section is prepared and is held still until its show key is
    // reached.
    EXPECT_EQ(sprite->log, "pause;");
    EXPECT_EQ(keyframeSpriteOf((*syms)["n"]), sprite);
    // Frame 2 at 24 fps is 83.3 ms or 5.2 ticks, reached on tick 6, the seventh event. The action
    // is set before the sprite resumes and is shown.
    loop.run(7);
    EXPECT_EQ(sprite->log, "pause;change walk;resume;show;");
    // The sprite is looked up through the node's target, not kept per player, so a second player
    // must not stack another one on it.
    auto b = player(text, syms);  // a later player finds the node's sprite
    b->playAction("s");
    EXPECT_EQ(made, 1);
    setSpriteMaker(previous);
}

}  // namespace
}  // namespace velm
