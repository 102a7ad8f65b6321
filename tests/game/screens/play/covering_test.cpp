// Screens that cover others: a result screen, a dialog or an overlay takes every touch inside its
// area, so that a tap beside its buttons reaches nothing drawn under it (a pet, the board, the map).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/core/board.h"
#include "game/core/game.h"
#include "game/data/raffle.h"
#include "game/screens/lucky_draw/raffle_draw.h"
#include "game/screens/lucky_draw/raffle_tip.h"
#include "game/screens/map/ready.h"
#include "game/screens/map/ready1.h"
#include "game/screens/map/setting.h"
#include "game/screens/play/ingame.h"
#include "game/screens/play/lose.h"
#include "game/screens/play/pause.h"
#include "game/screens/play/win.h"
#include "game/screens/shop/shop.h"
#include "play_support.h"
#include "velm/ui/shapes.h"
#include "velm/ui/touch.h"

namespace {

using testsupport::PlayTest;

// Each round stacks two things under one agent: a catcher that counts what reaches it, then the
// screen being tested. A tap that the screen fails to take shows up in the counters.
class CoveringTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        // The shop's and the lucky draw's own tutorials stay out of the way.
        completeGuides({2, 7, 10, 13, 14, 15, 16, 19, 27, 28, 31, 33, 34, 38});
        agent = loop.root()->createChild();
    }
    void TearDown() override {
        // The agent goes before the base fixture is torn down, and the check covers a set-up that
        // stopped before creating it.
        if (agent) agent->remove();
        PlayTest::TearDown();
    }
    /// Whatever lies under the screen: a full-screen catcher made before it, counting the touches
    /// and taps that reach it.
    void putSomethingBelow() {
        // The catcher spans the whole screen, so a tap that slips through is counted wherever it
        // lands. Its handlers write to this fixture's counters, so the agent must not outlive the
        // fixture.
        velm::ui::gesture()
            .registerRoot(agent)
            ->withShape(velm::ui::ScreenMask::create())
            .catchTouch()
            .catchTap([this](velm::ui::TouchNode&, const velm::ui::TapInfo&) { ++tapsBelow; });
        // Hooks the root registered just above, which is the last in the list; another
        // registration in between would put the counter on the wrong node. Counting the press
        // separately also catches a touch that gets through without becoming a tap.
        velm::ui::gesture().roots().back()->events().evTouchDown.add(
            [this](velm::ui::TouchNode&, velm::ui::TouchPoint&) { ++touchesBelow; });
    }
    // Builds a result without playing a level: a fresh record, no stars and an unlock that does
    // nothing but can be called.
    game::core::ResultScreenArgs result(int level) {
        game::core::ResultScreenArgs a;
        a.record = std::make_shared<game::core::GameRecord>();
        a.star = 0;
        a.level = level;
        a.point = 1200;
        a.unlock = [] {};
        return a;
    }
    // The arguments shared by the start screens, the shop and the settings panel. They take the
    // agent current at the time of the call, so they must be made after the agent is replaced.
    std::shared_ptr<game::ScreenArgs> screenArgs(int level) {
        auto a = std::make_shared<game::ScreenArgs>();
        a->rtAgent = agent;
        a->level = level;
        a->name = "item";
        a->unlock = [](const game::UnlockResult&) {};
        return a;
    }

    std::shared_ptr<host::Agent> agent;
    int touchesBelow = 0, tapsBelow = 0;
};

TEST_F(CoveringTest, ATouchOnACoveringScreenBesideItsButtonsReachesNothingBelowIt) {
    // Five entries of 1 and a final 0 cover levels 1 to 6, so the cases that ask for level 6 find
    // an entry for it.
    setLevels({1, 1, 1, 1, 1, 0});
    // The openers capture by reference and run inside the loop, so each one uses the agent made
    // for its own round, not the one alive when the table was built.
    struct Case {
        const char* what;
        std::function<std::shared_ptr<game::UI>()> open;
        /// Symbols of the screen whose place is tapped besides the corners (a picture, no button).
        std::vector<std::string> pictures;
    } cases[] = {
        {"win screen", [&] { return game::Win::create(agent, result(3)); }, {"title_win"}},
        {"lost screen", [&] { return game::Lose::create(agent, result(3)); }, {"title_win"}},
        {"out-of-steps screen", [&] { return game::OutOfSteps::create(agent, result(3)); }, {"node_5bu"}},
        {"pause dialog",
         [&]() -> std::shared_ptr<game::UI> {
             // A pause dialog needs a running level, so this case starts one first. A null result
             // here, or a dialog that is already gone, stops the test at the check after opening.
             auto s = startLevel(4);
             if (!s || !waitForBoard(*s)) return nullptr;
             s->pauseButton();
             run(5);
             return s->pauseDialog.lock();
         },
         {}},
        {"level-start overlay", [&] { return game::Ready1::create(screenArgs(6)); }, {"font_level_num"}},
        {"older level-start screen", [&] { return game::Ready::create(agent, screenArgs(6)); }, {}},
        {"shop", [&] { return game::Gem::create(agent, screenArgs(6)); }, {}},
        {"settings panel", [&] { return game::Setting::create(agent, screenArgs(6)); }, {}},
        {"lucky draw's award",
         [&] {
             game::RaffleTip::Args a;
             a.rtAgent = agent;
             // The award is looked up by name and dereferenced, so the raffle table must contain
             // gem_pack.
             a.raff = game::awardOf(*game::data::raffleTable().award("gem_pack"), 24);
             a.x = 245;
             a.homeExit = [] {};
             a.callback = [](const std::shared_ptr<host::Node>&) {};
             return game::RaffleTip::create(std::move(a));
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The order matters: the old agent goes with its screen and catcher, the counters are
        // cleared, the new catcher is registered, and only then is the screen opened above it.
        agent->remove();
        agent = loop.root()->createChild();
        touchesBelow = tapsBelow = 0;
        putSomethingBelow();
        auto screen = c.open();
        ASSERT_TRUE(screen);
        run(90);  // entered, its in-animation over
        std::vector<host::Vec2> points{{20, 20}, {20, 1260}, {360, 10}};
        // Picture positions are taken only now, after the entry animation, because a position read
        // earlier could be one the picture has since left.
        for (const auto& name : c.pictures)
            points.push_back(screenOf(*game::symbolNode(*screen->layout.symbols, name)));
        for (const auto& p : points) {
            SCOPED_TRACE(testing::Message() << "at " << p.x << ", " << p.y);
            tap(p.x, p.y);
            run(3);
            // The counters are not cleared between points, so after one leak the later points of
            // the same screen fail too; the first failing point is the one to look at.
            EXPECT_EQ(touchesBelow, 0);
            EXPECT_EQ(tapsBelow, 0);
            // A tap beside the buttons must not dismiss the screen either; if it did, the next
            // point would be tapped with nothing covering the catcher.
            EXPECT_FALSE(screen->isClosed());
        }
        // Drops a level scene that a case left running, so it can't take the next case's taps. The
        // reset keeps the same scene from being removed twice.
        if (sceneAgent) sceneAgent->remove();
        sceneAgent.reset();
        run(2);
    }
}

}  // namespace
