// The in-level screen on the built pack with the puzzle core on the doubles of its parts: the
// level file read by the core's reader, the HUD's counters, pulses and stars, the props bought
// before the level, the mission pop-up's lock, pause and continue, and levels played to their ends.
#include "game/screens/play/ingame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "game/core/board.h"
#include "game/core/game.h"
#include "game/screens/base/screen_widgets.h"
#include "game/screens/play/item_game.h"
#include "game/screens/play/level_refused.h"
#include "game/screens/play/lose.h"
#include "game/screens/play/mission.h"
#include "game/screens/play/pause.h"
#include "game/services/backspace.h"
#include "game/services/record/record.h"
#include "host/display.h"
#include "play_support.h"
#include "velm/gameui3/widgets.h"
#include "velm/gfx/text/text.h"
#include "velm/runtime/display_ex.h"

namespace {

using testsupport::PlayTest;

// Reads what the label currently displays, not the record behind it, so a missed redraw makes a
// test fail.
std::string label(const game::ScreenLayout& layout, const std::string& name) {
    return game::widgetOf<velm::gameui3::Label>(layout, name)->text()->text();
}

// This is the lock on the HUD's stage only. The board keeps its own lock count and the back key
// its own list of handlers, so tests that care about input check all three.
bool hudLocked(const game::Ingame& s) { return velm::display::isLocked(s.ccbStage.get()); }

class IngameTest : public PlayTest {};

// Level 4 is the last one without props and the mission pop-up, so it stands for the range at its
// upper edge.
TEST_F(IngameTest, LevelsOneToFourShowNoPropsAndNoMissionAndTakeInputAtOnce) {
    auto s = startLevel(4);
    ASSERT_TRUE(s);
    for (int b = 1; b <= 5; ++b) EXPECT_FALSE(shown(s->layout, "item_" + std::to_string(b))) << b;
    EXPECT_FALSE(s->mission);
    EXPECT_FALSE(hudLocked(*s));
    // The one handler is the in-level screen's own, so the back key can pause from the start.
    EXPECT_EQ(game::backspace().size(), 1u);
    EXPECT_TRUE(waitForBoard(*s));
}

TEST_F(IngameTest, FromLevelFiveTheMissionPopUpHoldsHudBoardAndBackKeyUntilItCloses) {
    auto s = startLevel(5);
    ASSERT_TRUE(s);
    for (int b = 1; b <= 5; ++b) EXPECT_TRUE(shown(s->layout, "item_" + std::to_string(b))) << b;
    ASSERT_TRUE(s->mission);
    // One second at 60 frames a second. The pop-up must still be open, with the HUD locked, the
    // board locked and no back-key handler registered.
    run(60);
    EXPECT_FALSE(s->mission->isClosed());
    EXPECT_TRUE(hudLocked(*s));
    EXPECT_EQ(game::backspace().size(), 0u);
    EXPECT_GT(coreGame(*s).board().lockCount(), 0);
    // The pop-up closes by itself, without a tap, and has up to five seconds to do so. Closing
    // must release all three holds, or the level could not be played.
    ASSERT_TRUE(runUntil([&] { return s->mission->isClosed(); }, 300));
    EXPECT_FALSE(hudLocked(*s));
    EXPECT_EQ(game::backspace().size(), 1u);
    EXPECT_TRUE(waitForBoard(*s));
}

TEST_F(IngameTest, PauseAndEachWayOfContinuingLeaveTheBoardLockWhereItWas) {
    auto s = startLevel(4);
    ASSERT_TRUE(s && waitForBoard(*s));
    auto& board = coreGame(*s).board();
    // Taken once, before the loop: a lock leaked by one way of continuing would still be there in
    // the rounds that follow.
    const int before = board.lockCount();
    for (const std::string way : {"btt_continue", "btt_exit", "back"}) {
        SCOPED_TRACE(way);
        backKey();  // the back key is the pause button
        run(5);
        auto dialog = s->pauseDialog.lock();
        ASSERT_TRUE(dialog);
        // Pausing adds two locks, and each way out has to return both.
        EXPECT_EQ(board.lockCount(), before + 2);
        EXPECT_TRUE(hudLocked(*s));
        EXPECT_EQ(game::backspace().size(), 1u);  // the dialog's alone
        // The back key goes through the dialog's handler, while the other two ways are buttons
        // fired by name in its layout.
        if (way == "back")
            backKey();
        else
            fire(dialog->layout, way);
        run(3);
        EXPECT_TRUE(dialog->isClosed());
        EXPECT_EQ(board.lockCount(), before);
        EXPECT_FALSE(hudLocked(*s));
        EXPECT_EQ(game::backspace().size(), 1u);  // the in-level screen's again
    }
}

TEST_F(IngameTest, TargetsShowWhatIsMissingAndTheMarkOnceReached) {
    auto s = startLevel(3);  // purple 15, blue 15
    ASSERT_TRUE(s);
    auto& record = s->game->record();
    // The first target reads candy[0] and the second candy[3]. With 4 and 20 collected against 15
    // each, 11 are left of the first and 0 of the second, whose count gives way to the finish
    // mark.
    record.candy = {4, 0, 0, 20, 0};
    // The record is changed directly, so the screen has to be told to redraw. Passing no name
    // refreshes the counters without naming one whose icon should pulse.
    s->updateView(std::nullopt);
    EXPECT_EQ(label(s->layout, "font_target1"), "11");
    EXPECT_TRUE(shown(s->layout, "font_target1"));
    EXPECT_FALSE(shown(s->layout, "img_finish1"));
    EXPECT_EQ(label(s->layout, "font_target2"), "0");
    EXPECT_FALSE(shown(s->layout, "font_target2"));
    EXPECT_TRUE(shown(s->layout, "img_finish2"));
    // The level has two targets, so the third frame is hidden.
    EXPECT_FALSE(shown(s->layout, "layer_frame_3"));
}

TEST_F(IngameTest, TheStepCounterPulsesOnlyWithOneToFiveStepsLeft) {
    auto s = startLevel(4);
    ASSERT_TRUE(s);
    auto counter = game::symbolNode(*s->layout.symbols, "font_sybs");
    auto& record = s->game->record();
    // The order goes in and out of the range 1 to 5 several times, so the test covers the pulse
    // stopping and starting again. The last case leaves it running for the scale check below.
    struct Case {
        int steps;
        bool pulses;
    } cases[] = {{6, false}, {5, true}, {3, true}, {1, true}, {0, false}, {7, false}, {2, true}};
    for (const auto& c : cases) {
        record.step = c.steps;
        s->updateView(std::nullopt);
        EXPECT_EQ(s->stepPulsing(), c.pulses) << c.steps;
        EXPECT_EQ(label(s->layout, "font_sybs"), std::to_string(c.steps));
    }
    // While it pulses the counter's scale follows the sawtooth of the screen's agent time.
    run(20);
    // With an agent time of 2.25 the expected scale is 1.25. Both axes must match, or the digits
    // would be stretched.
    const double t = s->rtAgent->time();
    EXPECT_NEAR(counter->scale().x, 1 + (t - std::floor(t)), 1e-9);
    EXPECT_DOUBLE_EQ(counter->scale().x, counter->scale().y);
}

TEST_F(IngameTest, ANamedCounterPulsesItsTargetIconUpInATenthAndBackInHalfASecond) {
    auto s = startLevel(4);  // enemies
    ASSERT_TRUE(s);
    auto icon = game::symbolNode(*s->layout.symbols, "img_target1");
    // Lets opening effects die down, so that the icon starts from its rest scale.
    run(60);
    EXPECT_DOUBLE_EQ(icon->scale().x, game::kTargetRest);
    s->updateView("candy2");  // not a target of the level: no pulse
    run(3);
    EXPECT_DOUBLE_EQ(icon->scale().x, game::kTargetRest);
    s->updateView("enemy");
    // The rise takes 6 frames, so the icon should now be close to its peak of 1; the tolerance
    // allows for a frame of difference.
    run(6);  // 0.1 s
    EXPECT_NEAR(icon->scale().x, 1, 0.05);
    // 18 frames after the pulse began, the icon is 12 frames into its 30-frame return and must lie
    // strictly between rest and peak.
    run(12);
    EXPECT_LT(icon->scale().x, 1);
    EXPECT_GT(icon->scale().x, game::kTargetRest);
    // 48 frames in total are more than the 36 the whole pulse takes, so the scale must be exactly
    // at rest again.
    run(30);
    EXPECT_DOUBLE_EQ(icon->scale().x, game::kTargetRest);
}

TEST_F(IngameTest, TheScoreSetsTheWheelAndEveryThresholdReachedShowsItsStarAndCountsInTheRecord) {
    auto s = startLevel(4);
    ASSERT_TRUE(s);
    // The thresholds come from the level's own setup, so the cases stay on the edges, one point
    // below the first star and exactly on it, even if the level data changes.
    const auto t = s->setup().thresholds;
    const double full = s->wheelFull();
    auto& record = s->game->record();
    struct Case {
        int points, stars;
    } cases[] = {{0, 0}, {t[0] - 1, 0}, {t[0], 1}, {t[1], 2}, {t[2] + 5, 3}};
    for (const auto& c : cases) {
        record.gamePoint = c.points;
        // One call does all the score work: it stores the star count in the record, turns the
        // wheel, writes the score label and shows the stars.
        s->Point();
        EXPECT_EQ(record.star, c.stars) << c.points;
        EXPECT_NEAR(s->wheel->getValue(), 0.2 + 0.6 * c.points / full, 1e-9);
        EXPECT_EQ(label(s->layout, "font_score"), std::to_string(c.points));
        // Stars are cumulative: with two earned, images 1 and 2 are shown and 3 is hidden.
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(shown(s->layout, "img_star" + std::to_string(i)), i <= c.stars);
    }
}

TEST_F(IngameTest, TheComboBadgeShowsForLongChainsAndHidesAtOne) {
    auto s = startLevel(4);
    ASSERT_TRUE(s);
    EXPECT_FALSE(shown(s->layout, "layer_combo"));
    // The three calls build on each other: 1.5 shows the badge, 1.3 has no tier and must not hide
    // it, and 1 hides it.
    s->comb(1.5);
    EXPECT_TRUE(shown(s->layout, "layer_combo"));
    s->comb(1.3);  // no tier: nothing changes
    EXPECT_TRUE(shown(s->layout, "layer_combo"));
    s->comb(1);
    EXPECT_FALSE(shown(s->layout, "layer_combo"));
}

TEST_F(IngameTest, PropsBoughtBeforeTheLevelAddThreeStepsARefreshAndASmallBomb) {
    auto s = startLevel(5, {1, 2, 3});
    ASSERT_TRUE(s);
    // Compared with the level's own step count, so only the bonus of 3 is fixed here.
    EXPECT_EQ(s->game->record().step, s->setup().gameData->step + 3);
    EXPECT_EQ(s->itemList[0]->tempNum, std::optional<int>(1));
    EXPECT_EQ(s->itemList[1]->tempNum, std::optional<int>(1));
    // The third prop slot got nothing before the level, so it holds no temporary count at all,
    // which is different from a count of 0.
    EXPECT_EQ(s->itemList[2]->tempNum, std::nullopt);
    EXPECT_TRUE(shown(s->itemList[0]->layout, "img_poo_linshi"));
    EXPECT_EQ(label(s->itemList[0]->layout, "font_num_linshi"), "1");
}

// Every text drawn on the display's stages now.
std::vector<std::string> textsShown() {
    std::vector<std::string> out;
    // Held in a std::function because the lambda has to call itself by name for the child nodes.
    std::function<void(const host::Node&)> walk = [&](const host::Node& n) {
        // Returning here skips the whole subtree, so a visible text under a hidden parent is not
        // reported as shown.
        if (!n.isVisible()) return;
        if (auto* t = n.presentationAs<velm::Text>()) out.push_back(t->text());
        for (const auto& c : n.children()) walk(*c);
    };
    // Stages that are not two-dimensional fail the cast and are passed over.
    for (const auto& stage : host::display().renderList().stages())
        if (auto s2 = std::dynamic_pointer_cast<host::Stage2D>(stage)) walk(*s2->root());
    return out;
}

TEST_F(IngameTest, ALevelThatCannotBePlayedSaysWhyAndLeadsBackToTheMap) {
    const std::filesystem::path file = res / "data/levels/level_9.json";
    const std::filesystem::path outside = data / "level_9_elsewhere.json";
    // Each case damages the level file in its own way and names the exact reason expected on the
    // console. The flag makes sure that both ways of leaving the refusal screen are used.
    struct Case {
        std::string what;
        std::function<void()> spoil;
        std::string why;  // the reason, as printed
        bool byBackKey;   // else by a tap
    };
    const Case cases[] = {
        {"no steps",
         [&] {
             // Puts a step count of 0 in front and keeps the old number under another key. The
             // skipped key text is 8 characters long, so the file still parses and only the range
             // check can refuse it.
             std::string text = packLevelFile(9);
             const auto at = text.find("\"step\": ");
             writeLevelFile(9, text.substr(0, at) + "\"step\": 0, \"was\": " + text.substr(at + 8));
         },
         "res://data/levels/level_9.json: step: steps must be 1 or more", true},
        {"no board",
         [&] {
             // Renaming the key keeps the file well formed but leaves the board field missing.
             std::string text = packLevelFile(9);
             const auto at = text.find("\"box\"");
             writeLevelFile(9, text.substr(0, at) + "\"was_box\"" + text.substr(at + 5));
         },
         "res://data/levels/level_9.json: box: missing", false},
        {"a link leading out of the pack",
         [&] {
             // The file outside the pack holds a perfectly good level, so a refusal can only come
             // from where the link leads. The pack's file has to be removed first, because
             // creating a link over an existing file fails.
             std::ofstream(outside) << packLevelFile(9);
             std::filesystem::remove(file);
             std::filesystem::create_symlink(outside, file);
         },
         "Cannot open uri res://data/levels/level_9.json", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.spoil();
        // Forgets earlier load requests, so the map load found at the end belongs to this case.
        // Without this, the wait below would end at once in the second and third rounds.
        requests.clear();
        // Capturing starts before the scene is built, since the reason is printed while it is
        // being set up.
        host::ConsoleCapture out;
        sceneAgent = loop.root()->createChild();
        EXPECT_NO_THROW(game::petIngameScene(sceneAgent, {velm::makeTable({{"level", 9}})}));
        EXPECT_FALSE(game::Ingame::latest().lock()) << "a level screen was built";
        EXPECT_TRUE(out.contains("ui.pet_ingame: level 9 cannot be played: " + c.why)) << out.text();
        auto refused = game::LevelRefused::latest().lock();
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->why(), c.why);
        run(90);  // the clouds part
        // Collected after the clouds have opened, when the three lines for the player must be on
        // display.
        const auto texts = textsShown();
        // The player reads Chinese lines; the file name and field stay on the console.
        EXPECT_NE(std::find(texts.begin(), texts.end(), "第9关暂时无法进行"), texts.end());
        EXPECT_NE(std::find(texts.begin(), texts.end(), "关卡文件缺失或已损坏"), texts.end());
        EXPECT_NE(std::find(texts.begin(), texts.end(), "点一下屏幕，返回地图"), texts.end());
        for (const std::string& t : texts)
            EXPECT_EQ(t.find("res://"), std::string::npos) << "a technical reason is shown: " << t;
        if (c.byBackKey)
            backKey();
        else
            tap(360, 640);
        EXPECT_TRUE(runUntil([&] { return !requests.empty(); }, 300)) << "the map was never loaded";
        EXPECT_EQ(loadedScenes(), std::vector<std::string>{"ui.mode_main"});
        sceneAgent->remove();
        sceneAgent.reset();
        // The last case leaves a symbolic link here, and an ordinary write would follow it to the
        // file outside. Removing it first lets the next line put a real, unspoiled level file back
        // for whatever runs next.
        std::filesystem::remove(file);
        writeLevelFile(9, packLevelFile(9));
    }
}

TEST_F(IngameTest, AWonLevelBooksItsResultAndContinuesToTheLuckyDrawWithTheKeyOfTheFirstClear) {
    // The only entry is 0, so level 1 has not been cleared yet. That is what makes this win a
    // first clear, worth one key.
    setLevels({0});
    auto s = startLevel(1);
    ASSERT_TRUE(s);
    playToEnd(*s);
    ASSERT_EQ(coreGame(*s).phase(), game::core::Phase::won);
    EXPECT_TRUE(hudLocked(*s));
    // The result is booked as soon as the level is won, before the player leaves the win screen:
    // level 2 now has an entry.
    EXPECT_TRUE(game::record().getLevelInfo(2));
    EXPECT_EQ(game::record().getkey(), 1);
    // Two seconds for the win screen to come up, so that the back key reaches it and not the
    // level.
    run(120);
    backKey();  // leaves like continue
    ASSERT_TRUE(runUntil([&] { return !requests.empty(); }, 120));
    EXPECT_EQ(loadedScenes(), std::vector<std::string>{"ui.raffle_home"});
}

TEST_F(IngameTest, ALevelOutOfStepsShowsTheStepsScreenAfterASecondThenTheLostScreen) {
    // A single step against a target of 500 can't be won with the one chain drawn below, so the
    // level is bound to run out of steps.
    writeLevelText(2, "step 1\nmission candy1 500\nwave 1 100000 10001 100 1 1\n");
    setLevels({1, 0});
    auto s = startLevel(2);
    ASSERT_TRUE(s && waitForBoard(*s));
    ASSERT_TRUE(drawLongestChain(*s));
    ASSERT_TRUE(runUntil([&] { return coreGame(*s).phase() == game::core::Phase::outOfSteps; }, 600));
    // Half a second after the phase changes the steps screen must not be there yet. The 40 frames
    // that follow bring the total to 70, just past the one-second delay.
    run(30);
    EXPECT_FALSE(game::OutOfSteps::latest().lock());
    run(40);  // a second after the last step
    EXPECT_TRUE(hudLocked(*s));
    EXPECT_EQ(game::backspace().size(), 0u);  // the back key does nothing on the steps screen
    auto steps = game::OutOfSteps::latest().lock();
    ASSERT_TRUE(steps);
    // The loss isn't counted while the player can still choose to go on; it is booked only after
    // the no button, as the check of 1 below shows.
    EXPECT_EQ(game::record().getLevelInfo(2)->loseNum, std::nullopt);
    run(60);
    fire(steps->layout, "btt_no");
    run(3);
    auto lost = game::Lose::latest().lock();
    ASSERT_TRUE(lost);
    EXPECT_EQ(game::record().getLevelInfo(2)->loseNum, std::optional<double>(1));
    // The lost screen has a back-key handler again, unlike the steps screen before it.
    EXPECT_EQ(game::backspace().size(), 1u);
}

}  // namespace
