// The screen base: counted and dialog locks, the back key and selectors across an opener and its dialog.
#include "game/screens/base/ui.h"

#include <gtest/gtest.h>

#include "game/screens/screens_support.h"
#include "game/services/backspace.h"
#include "host/guard.h"
#include "velm/runtime/director.h"
#include "velm/runtime/display_ex.h"

namespace {

using game::UI;
using game::UnlockResult;

/// A dialog with a close button: the dialog form of the lock.
class Dialog final : public UI {
public:
    // The dialog runs on a child of the opener's agent, so closing it can remove that child and
    // leave the opener's agent alive. The agent is set before bindToAgent, and layout.selectors is
    // filled by loadCCB before handlers are registered on it.
    static std::shared_ptr<Dialog> open(std::shared_ptr<game::ScreenArgs> args) {
        auto d = std::make_shared<Dialog>();
        d->args = args;
        d->rtAgent = args->rtAgent->createChild();
        d->bindToAgent();
        // The handler is stored for the dialog itself. A strong pointer in it would form a cycle
        // and keep the dialog alive.
        std::weak_ptr<Dialog> weak = d;
        d->setBackspace([weak] {
            if (auto s = weak.lock()) {
                ++s->backs;
                // The string given to exitDialog is what the opener receives as its result, which
                // lets the tests tell the back key from the close button.
                s->exitDialog("back");
            }
        });
        d->loadCCB("test_dialog", nullptr, {});
        d->registerEvent<Dialog>(*d->layout.selectors,
                                 {{"btt_exit", [](Dialog& s, const velm::Values&) { s.exitDialog("esc"); }}});
        return d;
    }
    // The dialog form is a plain on and off: one unlock undoes several locks.
    void lockCCB() override { lockDialog(); }
    void unlockCCB() override { unlockDialog(); }
    int backs = 0;
};

/// A screen that opens the dialog: the stage lock, with its back-key handler withdrawn meanwhile.
class Opener final : public UI {
public:
    static std::shared_ptr<Opener> open(const std::shared_ptr<host::Agent>& agent) {
        auto o = std::make_shared<Opener>();
        o->rtAgent = agent;
        o->bindToAgent();
        std::weak_ptr<Opener> weak = o;
        o->setBackspace([weak] {
            // The opener only counts the back key and stays open, so a stray key press shows up as
            // a number.
            if (auto s = weak.lock()) ++s->backs;
        });
        o->loadCCB("test_opener", nullptr, {});
        o->registerEvent<Opener>(*o->layout.selectors,
                                 {{"btt_open", [](Opener& s, const velm::Values&) { s.openChild(); }}});
        return o;
    }
    // The opener is locked before the dialog exists, so its back handler is withdrawn by the time
    // the dialog sets its own. The unlock comes with the dialog's result, through childArgs.
    void openChild() {
        ++opened;
        lockCCB();
        std::weak_ptr<Opener> weak = std::static_pointer_cast<Opener>(shared_from_this());
        child = Dialog::open(childArgs([weak](const UnlockResult& r) {
            // A close without a value is logged as "-", so it still counts as a result.
            if (auto s = weak.lock()) s->results.push_back(r.value_or("-"));
        }));
    }
    void lockCCB() override {
        // The base counts the locks on the stage; this override adds the back key, so that both
        // are given up together.
        UI::lockCCB();
        game::backspace().remove(backspace);
    }
    void unlockCCB() override {
        UI::unlockCCB();
        // The same handler that lockCCB removed goes back in, which is why the base must keep it
        // in the meantime.
        game::backspace().registerHandler(backspace);
    }
    int opened = 0;
    int backs = 0;
    std::vector<std::string> results;
    // Holds the latest dialog even after it has closed, so that tests can inspect it. The next
    // openChild replaces it.
    std::shared_ptr<Dialog> child;
};

class UITest : public testsupport::ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        velm::scenes().add("t.opener",
                           [this](const std::shared_ptr<host::Agent>& agent, const velm::Values&) {
                               // The opener is created inside a scene, so its agent belongs to the
                               // director and ends when another scene is loaded or the director is
                               // reset.
                               opener = Opener::open(agent);
                               return velm::Value();
                           });
        velm::director().load("t.opener");
    }
    void TearDown() override {
        // The fixture's pointer is dropped first, so the base takes the scene down with no screen
        // kept alive from here.
        opener.reset();
        ScreensTest::TearDown();
    }
    // Screen points of the buttons (the design and the screen are both 720 by 1280 here).
    void tapOpen() { tap(200, 300); }
    void tapExit() { tap(360, 900); }

    std::shared_ptr<Opener> opener;
};

TEST_F(UITest, ATapAndAFiredSelectorRunTheSameHandler) {
    tapOpen();
    EXPECT_EQ(opener->opened, 1);
    // The dialog has to go first, because the opener is locked while it is open.
    opener->child->exitDialog();
    (*opener->layout.selectors)["btt_open"]->dispatch({});
    EXPECT_EQ(opener->opened, 2);
    host::ConsoleCapture cap;
    (*opener->layout.selectors)["btt_help"]->dispatch({});
    // No handler is registered for btt_help, and dispatching it then prints its name. The text is
    // compared whole, with the tab and the line end.
    EXPECT_EQ(cap.text(), "on Events:\tbtt_help\n");
}

TEST_F(UITest, TheStageLockIsCountedAndTheDialogLockIsNot) {
    // Two locks and one unlock leave a count of 1, so the second tap is ignored too. Only the next
    // unlock brings the count to 0 and lets a tap through.
    opener->lockCCB();
    opener->lockCCB();
    tapOpen();
    opener->unlockCCB();
    tapOpen();
    EXPECT_EQ(opener->opened, 0);
    opener->unlockCCB();
    tapOpen();
    ASSERT_EQ(opener->opened, 1);

    auto child = opener->child;
    // The same two locks and one unlock leave the dialog open to taps, since its lock is not
    // counted.
    child->lockCCB();
    child->lockCCB();
    child->unlockCCB();
    tapExit();
    EXPECT_TRUE(child->isClosed());
    EXPECT_EQ(opener->results, std::vector<std::string>{"esc"});
}

TEST_F(UITest, TheBackKeyReachesTheOpenDialogOnlyAndAfterItClosesTheOpenerOnly) {
    tapOpen();
    // A copy is taken because a later tapOpen puts a new dialog into opener->child.
    auto child = opener->child;
    ASSERT_TRUE(child);
    tapOpen();  // the opener's stage is locked while the dialog is open
    EXPECT_EQ(opener->opened, 1);

    game::backspace().dispatch();
    EXPECT_EQ(child->backs, 1);
    EXPECT_EQ(opener->backs, 0);
    EXPECT_TRUE(child->isClosed());
    EXPECT_TRUE(child->rtAgent->isRemoved());
    // The layout must be removed exactly once. The cast holds because this fixture builds its
    // layouts as SourceLayout.
    EXPECT_EQ(static_cast<testsupport::SourceLayout&>(*child->layout.ccb).removed, 1);
    EXPECT_EQ(stageCount(), 1u);
    EXPECT_EQ(opener->results, std::vector<std::string>{"back"});

    // With the dialog closed, the same key now reaches the opener, and the closed dialog's count
    // stays at 1.
    game::backspace().dispatch();
    EXPECT_EQ(child->backs, 1);
    EXPECT_EQ(opener->backs, 1);
    tapOpen();  // unlocked again
    EXPECT_EQ(opener->opened, 2);
}

TEST_F(UITest, MoreUnlocksThanLocksLeaveInputOnAndTheNextLockStillLocks) {
    // Unlocks below zero must not be saved up. If two extra unlocks left the count at -2, the lock
    // further down would only raise it to -1 and the tap would get through.
    opener->unlockCCB();
    opener->unlockCCB();
    tapOpen();
    EXPECT_EQ(opener->opened, 1);
    opener->child->exitDialog();
    opener->lockCCB();
    tapOpen();
    EXPECT_EQ(opener->opened, 1);
}

TEST_F(UITest, ADialogClosedTwiceUnlocksItsOpenerOnce) {
    tapOpen();
    auto child = opener->child;
    child->exitDialog("esc");
    // The second close must do nothing. Otherwise the opener would receive a second result and one
    // unlock more than it had locks.
    child->exitDialog("esc");
    EXPECT_EQ(opener->results.size(), 1u);
    EXPECT_FALSE(velm::display::isLocked(opener->layout.stage.get()));
}

TEST_F(UITest, ALayoutBuiltInsideAFatherHasNoStageToLock) {
    auto stage = velm::display::newStage2D();
    auto father = stage->newNode();
    auto screen = std::make_shared<Opener>();
    screen->rtAgent = opener->rtAgent->createChild();
    screen->bindToAgent();
    screen->loadCCBUri("res://ani/ccb/test_opener.ccb", father, {});
    int taps = 0;
    screen->registerEvent<Opener>(*screen->layout.selectors,
                                  {{"btt_open", [&](Opener&, const velm::Values&) { ++taps; }}});
    EXPECT_EQ(screen->layout.stage, nullptr);
    // The base version is called by name, because Opener's override would also withdraw a back
    // handler, which is not the subject here.
    screen->UI::lockCCB();
    tapOpen();
    // With no stage of its own the layout has nothing to lock, so the tap still arrives.
    EXPECT_EQ(taps, 1);
}

TEST_F(UITest, LoadCCBContinuesOnTheNextFrame) {
    auto screen = std::make_shared<Dialog>();
    screen->rtAgent = opener->rtAgent->createChild();
    screen->bindToAgent();
    bool continued = false;
    screen->loadCCB("test_dialog", nullptr, [&] { continued = true; });
    // The continuation is never run inside loadCCB itself, so the caller can finish its own setup
    // first.
    EXPECT_FALSE(continued);
    loop.step();
    EXPECT_TRUE(continued);
}

TEST_F(UITest, HandlersOfAScreenWhoseAgentWasRemovedDoNotRun) {
    // The table is held here on its own, so it outlives the screen and can still be dispatched.
    auto selectors = opener->layout.selectors;
    std::weak_ptr<Opener> weak = opener;
    opener.reset();
    velm::director().reset();
    // That the screen is gone shows that neither its handlers nor its agent hold it in a cycle.
    // The dispatch after this must return without running the handler.
    EXPECT_TRUE(weak.expired());
    (*selectors)["btt_open"]->dispatch({});
}

// Two sequences run side by side. The first raises in its second step, so a3 and its final
// callback never run, while the second must finish untouched.
TEST(RunSteps, AStepThatRaisesIsReportedAndEndsItsOwnSequenceOnly) {
    host::ManualLoop loop;
    std::vector<std::string> reported;
    auto old = host::setErrorReporter([&](std::string_view what, std::string_view message) {
        reported.push_back(std::string(what) + ": " + std::string(message));
    });
    std::vector<std::string> ran;
    bool firstDone = false, secondDone = false;
    // A step moves the sequence on only by calling next, so this helper logs its name first and
    // then hands on.
    auto note = [&](std::string name) -> game::Step {
        return [&ran, name](std::function<void()> next) {
            ran.push_back(name);
            next();
        };
    };
    game::runSteps(
        {note("a1"), [](std::function<void()>) { throw velm::Error("no such symbol"); }, note("a3")},
        [&] { firstDone = true; });
    game::runSteps({note("b1"), note("b2"), note("b3")}, [&] { secondDone = true; });
    loop.run(10);
    // The reporter refers to a local list, so the old one is restored before that list goes out of
    // scope.
    host::setErrorReporter(old);
    EXPECT_EQ(ran, (std::vector<std::string>{"a1", "b1", "b2", "b3"}));
    EXPECT_FALSE(firstDone);
    EXPECT_TRUE(secondDone);
    // Steps are counted from 1 in the report, so the one that raised, at index 1, is named step 2.
    EXPECT_EQ(reported, std::vector<std::string>{"enter step 2: no such symbol"});
}

}  // namespace

namespace {

/// A screen that relies on the default initialiser.
class Plain final : public UI {
public:
    std::vector<std::string> log;
};

TEST_F(UITest, TheDefaultInitialiserBindsBothTablesThenFiresTest) {
    // No layout is loaded. The screen borrows the opener's agent and selectors, so init is tested
    // on its own.
    auto screen = std::make_shared<Plain>();
    screen->rtAgent = opener->rtAgent;
    screen->layout.selectors = opener->layout.selectors;
    screen->init<Plain>(
        {{"test", [](Plain& s, const velm::Values&) { s.log.push_back("test"); }},
         {"enter", [](Plain& s, const velm::Values& a) { s.log.push_back("enter " + a.at(0).toString()); }}},
        {{"btt_help", [](Plain& s, const velm::Values&) { s.log.push_back("help"); }}});
    // Binding alone runs only "test". "enter" waits for its dispatch below, where the value 3 is
    // logged as "enter 3".
    EXPECT_EQ(screen->log, (std::vector<std::string>{"test"}));
    screen->evs.at("enter")->dispatch({velm::Value(3)});
    (*screen->layout.selectors)["btt_help"]->dispatch({});
    EXPECT_EQ(screen->log, (std::vector<std::string>{"test", "enter 3", "help"}));
}

}  // namespace
