// The endless mode's in-level scene: the level made up for a run, the endless game under the HUD
// with its steps and props and without stars, the endless pause dialog, and a run that ends in
// the ranking with its score.
#include "game/screens/play/endless.h"

#include <gtest/gtest.h>

#include "game/core/board.h"
#include "game/core/game_endless.h"
#include "game/screens/base/screen_widgets.h"
#include "game/screens/play/pause.h"
#include "game/services/backspace.h"
#include "game/services/record/record.h"
#include "play_support.h"
#include "velm/gameui3/widgets.h"
#include "velm/runtime/display_ex.h"

namespace {

using testsupport::PlayTest;

// Both the widget lookup and its text are used unchecked, so the name must belong to a label of
// this layout.
std::string label(const game::ScreenLayout& layout, const std::string& name) {
    return game::widgetOf<velm::gameui3::Label>(layout, name)->text()->text();
}

// The playable area is columns 3 to 9 of rows 2 to 8, which is 7 by 7, or 49 cells. Row 1 holds 0,
// the other cells outside the area hold -1, and inside it a cell is either a barrier (-5) or a
// piece (6).
TEST(EndlessLevel, EveryRunGetsAPlayableBoardAndEnemiesThatGrowStronger) {
    for (std::uint64_t seed = 1; seed <= 25; ++seed) {
        SCOPED_TRACE(seed);
        // The generator is seeded with the loop value, so a failing run can be repeated from the
        // seed in the trace.
        host::Random random(seed);
        const game::core::GameData d = game::endlessLevelData(random);  // checked by the core's validator
        int pieces = 0, barriers = 0;
        for (int i = 1; i <= game::core::kCells; ++i) {
            // Cells are numbered from 1 but stored from 0, so cell 1 is read from box[0].
            const int code = d.box[std::size_t(i - 1)];
            const int column = game::core::columnOf(i), row = game::core::rowOf(i);
            if (row == 1)
                EXPECT_EQ(code, 0) << i;
            else if (column < 3 || column > 9 || row > 8)
                EXPECT_EQ(code, -1) << i;
            else if (code == -5) {
                ++barriers;
                // Barriers may stand only in rows 5 to 8, which leaves rows 2 to 4 of the area
                // filled with pieces.
                EXPECT_GE(row, 5) << i;
            } else {
                ++pieces;
                EXPECT_EQ(code, 6) << i;
            }
        }
        EXPECT_EQ(pieces + barriers, 49);
        EXPECT_GE(barriers, 2);
        EXPECT_LE(barriers, 4);
        EXPECT_EQ(d.step, game::kEndlessSteps);
        ASSERT_EQ(d.mission.size(), 1u);
        EXPECT_EQ(d.mission[0], (game::core::MissionTarget{"enemy", game::kEndlessWaves}));
        ASSERT_EQ(d.enemys.size(), std::size_t(game::kEndlessWaves));
        for (std::size_t i = 0; i < d.enemys.size(); ++i) {
            const auto& w = d.enemys[i];
            // Strictly greater: two waves in a row with equal life would fail.
            if (i > 0) EXPECT_GT(w.life, d.enemys[i - 1].life) << i;
            // The index starts at 0, so this picks waves 5, 10, 15 and so on. The next check works
            // both ways: those waves must have a skill id of 10007 or more, and the others must
            // not.
            const bool immune = (i + 1) % 5 == 0;
            EXPECT_EQ(w.skill.id >= 10007, immune) << i;
            if (i < 3) EXPECT_EQ(w.skill.id, 10001) << i;
        }
    }
}

class EndlessTest : public PlayTest {};

TEST_F(EndlessTest, TheRunPlaysTheEndlessGameUnderAHudWithStepsPropsAndTheEnemyTargetButNoStars) {
    auto s = startEndless();
    ASSERT_TRUE(s);
    // The HUD would look much the same over another game type, so the cast checks that the game
    // beneath it really is the endless one.
    ASSERT_TRUE(std::dynamic_pointer_cast<game::CoreGame<game::core::GameEndless>>(s->game));
    EXPECT_EQ(s->level(), 0);
    EXPECT_EQ(label(s->layout, "font_sybs"), std::to_string(game::kEndlessSteps));
    EXPECT_TRUE(PlayTest::shown(s->layout, "layer_frame_1"));
    // The run has a single mission target, so the second target frame stays hidden.
    EXPECT_FALSE(PlayTest::shown(s->layout, "layer_frame_2"));
    EXPECT_EQ(label(s->layout, "font_target1"), std::to_string(game::kEndlessWaves));
    for (int b = 1; b <= 5; ++b) EXPECT_TRUE(shown(s->layout, "item_" + std::to_string(b))) << b;
    // No mission pop-up holds the run: the board opens at once.
    EXPECT_FALSE(s->mission);
    EXPECT_FALSE(velm::display::isLocked(s->ccbStage.get()));
    EXPECT_TRUE(waitForBoard(*s));
    // Writing the record alone doesn't redraw the HUD; the Point call that follows does. Even a
    // score of 200000 must leave the three stars hidden.
    s->game->record().gamePoint = 200000;
    s->Point();
    for (int i = 1; i <= 3; ++i) EXPECT_FALSE(shown(s->layout, "img_star" + std::to_string(i))) << i;
}

TEST_F(EndlessTest, ThePauseControlOpensTheEndlessTwinWhoseContinueGivesTheBoardBack) {
    auto s = startEndless();
    ASSERT_TRUE(s && waitForBoard(*s));
    auto& board = coreGame(*s).board();
    // The count is compared with its value before the pause, so the test doesn't depend on how
    // many locks a running board holds.
    const int before = board.lockCount();
    backKey();  // the back key is the pause control
    run(5);
    auto dialog = s->pauseDialog.lock();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->endless);
    // Pausing takes two locks on the board, and continuing has to give both back; with one left
    // over the board would stay closed to input.
    EXPECT_EQ(board.lockCount(), before + 2);
    EXPECT_EQ(game::backspace().size(), 0u);  // the twin registers none
    fire(dialog->layout, "btt_continue");
    run(3);
    EXPECT_EQ(board.lockCount(), before);
    // The level's own handler is back, so the back key can pause again.
    EXPECT_EQ(game::backspace().size(), 1u);
    EXPECT_TRUE(waitForBoard(*s));
}

TEST_F(EndlessTest, ARunOutOfStepsEndsAtOnceInTheRankingWithItsScore) {
    // A higher score is stored beforehand, so the check at the end also shows that the run's score
    // is placed below it.
    game::record().setEndlessScoreList({999999});
    auto s = startEndless();
    ASSERT_TRUE(s && waitForBoard(*s));
    // One step left: the run ends with the first chain that defeats no enemy.
    s->game->record().step = 1;
    // Brings the HUD in line with the step count written straight into the record.
    s->updateView(std::nullopt);
    playToEnd(*s);
    ASSERT_EQ(coreGame(*s).phase(), game::core::Phase::ranked);
    EXPECT_TRUE(velm::display::isLocked(s->ccbStage.get()));
    // The final chain still scores, so the run ends above zero, and this same value must turn up
    // in the ranking.
    const double score = s->game->record().gamePoint;
    EXPECT_GT(score, 0);
    EXPECT_EQ(game::record().getEndlessScoreList(), (std::vector<double>{999999, score}));
}

}  // namespace
