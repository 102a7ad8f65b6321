// The level play screens drawn by the real GL renderer offscreen: the in-level screen in the middle
// of a chain, each result screen and dialog, checked where their key symbols stand, and the veil
// behind them over a wide window.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "bot.h"
#include "game/core/board.h"
#include "game/core/game.h"
#include "game/core/pet.h"
#include "game/screens/base/screen_widgets.h"
#include "game/screens/play/ingame.h"
#include "game/screens/play/lose.h"
#include "game/screens/play/pause.h"
#include "game/screens/play/rank_endless.h"
#include "game/screens/play/win.h"
#include "game/services/record/record.h"
#include "host/display.h"
#include "host/gl_support.h"
#include "host/image.h"
#include "host/renderer.h"
#include "play_support.h"
#include "velm/runtime/content_ex.h"
#include "velm/ui/touch.h"

namespace {

constexpr int kW = 144, kH = 256;  // the 720 by 1280 design at a fifth
// Turns design units into pixels, here 144 / 720 = 0.2: the design point (360, 300) is the pixel
// (72, 60). It holds for the view size set in SetUp only, so the wide window test reads pixels
// directly.
constexpr double kScale = kW / 720.0;

class PlayScreenshot : public testsupport::PlayTest {
protected:
    void SetUp() override {
        gl = host::test::glBackend();
        // The skip leaves SetUp before the base fixture is set up. TearDown still runs afterwards
        // and uses the same null pointer to know that there is nothing to undo.
        if (!gl) GTEST_SKIP() << "offscreen GL is needed";
        PlayTest::SetUp();
        host::display().setViewSize(kW, kH);
        // Fits the 1280 units of height into 256 pixels. The width then comes to exactly 144, so
        // the design fills the view without bars and kScale applies to both axes.
        velm::content::setContentMode("fitHeight", 720, 1280);
    }
    void TearDown() override {
        if (!gl) return;
        if (agent) agent->remove();
        PlayTest::TearDown();
    }
    host::Image shoot(const std::string& name) {
        // Draws the current state without advancing the game, so two shots in a row differ only by
        // what the test changed between them.
        host::Renderer renderer(*gl);
        host::display().renderFrame(renderer);
        host::Image shot = gl->readPixels();
        std::string png = host::encodePng(shot);
        // The picture is written to the build directory for a person to look at. The checks use
        // the pixels read back, so a failed write does not change their result.
        std::ofstream(std::string(VELM_BINARY_DIR) + "/" + name, std::ios::binary)
            .write(png.data(), std::streamsize(png.size()));
        return shot;
    }
    /// Mean absolute difference per channel between the pixels around two design points.
    static double differenceAt(const host::Image& a, host::Vec2 p, const host::Image& b, host::Vec2 q) {
        double sum = 0;
        int n = 0;
        // Covers 5 by 5 pixels, 25 in all, with three channels each, so the sum is divided by 75.
        // The mean softens the effect of single edge pixels, and alpha is ignored.
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx, ++n) {
                // Both points have to lie at least two pixels inside the picture. The usual ground
                // point (20, 1120) becomes (4, 224), which reads columns 2 to 6.
                const std::uint8_t* x = a.pixel(int(p.x * kScale) + dx, int(p.y * kScale) + dy);
                const std::uint8_t* y = b.pixel(int(q.x * kScale) + dx, int(q.y * kScale) + dy);
                for (int c = 0; c < 3; ++c) sum += std::abs(int(x[c]) - int(y[c]));
            }
        return sum / (3.0 * n);
    }
    static host::Vec2 at(const game::ScreenLayout& l, const std::string& name) {
        // Gives the symbol's origin in design units, the same space as the ground points. A symbol
        // whose origin lies outside its drawing would be sampled beside it.
        return game::symbolNode(*l.symbols, name)->localToWorld({0, 0});
    }
    /// Every key symbol stands out of the plain ground beside it.
    void expectDrawn(const host::Image& shot, const game::ScreenLayout& l,
                     const std::vector<std::string>& names, host::Vec2 ground) {
        // The limit is 12 of 255 per channel on average, and the ground must be a place where
        // nothing but the background is drawn.
        for (const auto& name : names) EXPECT_GT(differenceAt(shot, at(l, name), shot, ground), 12) << name;
    }
    game::core::ResultScreenArgs result(int level, int star) {
        // Includes a record, which the steps screen needs to work out the missing targets: only
        // three pieces of the first colour are collected.
        game::core::ResultScreenArgs a;
        a.record = std::make_shared<game::core::GameRecord>();
        a.record->candy = {3, 0, 0, 0, 0};
        a.star = star;
        a.level = level;
        a.point = 8800;
        a.unlock = [] {};
        return a;
    }

    host::GlBackend* gl = nullptr;
    std::shared_ptr<host::Agent> agent;
};

TEST_F(PlayScreenshot, TheInLevelScreenMidChainDrawsItsHudPropsAndTheChain) {
    auto s = startLevel(5);
    ASSERT_TRUE(s && waitForBoard(*s));
    auto& board = coreGame(*s).board();
    std::vector<int> cells = testsupport::longestChain(board);
    ASSERT_GE(cells.size(), 3u);
    // Taken before the finger goes down, as the picture without a chain that the later one is
    // compared with.
    host::Image before = shoot("ingame_before_chain.png");
    // The finger stays down on the chain.
    auto point = [&](int cell) {
        game::core::Point c = game::core::cellCentre(cell);
        // Touches need screen coordinates, while the pixel checks further down use localToWorld,
        // because differenceAt() does the scaling itself.
        return board.stage->localToScreen({c.x, c.y});
    };
    host::Vec2 p = point(cells[0]);
    velm::ui::gesture().touch(1, "down", p.x, p.y, loop.root()->time());
    // Frames run between the touch events so that the game handles each cell before the next move
    // arrives.
    run(2);
    // Starts at 1 because the press already took cell 0. Afterwards p holds the last cell, where
    // the finger is lifted at the end.
    for (std::size_t i = 1; i < cells.size(); ++i) {
        p = point(cells[i]);
        velm::ui::gesture().touch(1, "move", p.x, p.y, loop.root()->time());
        run(2);
    }
    run(10);
    host::Image shot = shoot("ingame_mid_chain.png");
    SCOPED_TRACE("see " + std::string(VELM_BINARY_DIR) + "/ingame_mid_chain.png");
    expectDrawn(shot, s->layout,
                {"font_sybs", "img_pingxing", "layer_frame_1", "item_1", "item_5", "bt_pause"}, {360, 300});
    // The chain shows on its pieces and the lines between them.
    double changed = 0;
    // Takes neighbouring pairs, so the last index is left out as a start. Each pair is sampled at
    // its first piece and halfway along the line to the next.
    for (std::size_t i = 0; i + 1 < cells.size(); ++i) {
        game::core::Point a = game::core::cellCentre(cells[i]), b = game::core::cellCentre(cells[i + 1]);
        for (host::Vec2 q : {board.stage->localToWorld({a.x, a.y}),
                             board.stage->localToWorld({(a.x + b.x) / 2, (a.y + b.y) / 2})})
            changed = std::max(changed, differenceAt(shot, q, before, q));
    }
    // Looks at the largest change only: one clearly altered place is enough, since an animated
    // piece may cover another at this moment.
    EXPECT_GT(changed, 12);
    // Lifted only after the checks, because the release ends the chain. It also keeps the shared
    // gesture object from going into the next test with a finger down.
    velm::ui::gesture().touch(1, "up", p.x, p.y, loop.root()->time());
}

TEST_F(PlayScreenshot, TheWinScreenDrawsItsTitleStarsScoreAndButtons) {
    game::record().setLevel(1, {});
    startLevel(1);
    agent = loop.root()->createChild();
    auto w = game::Win::create(agent, result(1, 2));
    // Long enough for the title and the two stars to have come in; an earlier shot could catch
    // them moving.
    run(200);
    host::Image shot = shoot("win_screenshot.png");
    SCOPED_TRACE("see " + std::string(VELM_BINARY_DIR) + "/win_screenshot.png");
    expectDrawn(shot, w->layout,
                {"title_win", "img_star_1", "img_star_2", "txt_score", "btt_again", "btt_continue"},
                {20, 1120});
    // The third star is not won: its place shows the grey one, not the gold.
    EXPECT_GT(differenceAt(shot, at(w->layout, "img_star_2"), shot, at(w->layout, "img_star_3")), 12);
}

TEST_F(PlayScreenshot, TheStepsAndLostScreensDrawTheirTitlesTargetsAndButtons) {
    startLevel(3);
    agent = loop.root()->createChild();
    auto steps = game::OutOfSteps::create(agent, result(3, 0));
    run(120);
    host::Image shot = shoot("steps_screenshot.png");
    expectDrawn(shot, steps->layout, {"img_font_1", "layer_frame_1", "layer_frame_2", "btt_no"}, {20, 1120});
    // The lost screen is reached through the button, as in play, and found through latest()
    // because the steps screen creates it.
    fire(steps->layout, "btt_no");
    run(120);
    auto lost = game::Lose::latest().lock();
    ASSERT_TRUE(lost);
    shot = shoot("lose_screenshot.png");
    SCOPED_TRACE("see " + std::string(VELM_BINARY_DIR) + "/lose_screenshot.png");
    expectDrawn(shot, lost->layout, {"title_win", "txt_score", "btt_again", "btt_pass"}, {20, 1120});
    // Below level 5 the pet level-up button is hidden, and its glow with it: the glow's place
    // shows the panel as it stands beside it.
    const host::Vec2 glow = at(lost->layout, "action_petup");
    // An upper limit this time: the two places must look alike. The second lies 60 units to the
    // left, which is 12 pixels and so well clear of the 5 pixel window.
    EXPECT_LT(differenceAt(shot, glow, shot, {glow.x - 60, glow.y}), 12);
}

TEST_F(PlayScreenshot, AtLevelStartEachEggShowsItsPriceInGemsOnItsPill) {
    // Without pets every one of the five places shows an egg with its price; an owned pet would
    // take the place of one.
    game::record().getOwnPets() = {};
    auto s = startLevel(5);
    ASSERT_TRUE(s && waitForBoard(*s));
    host::Image shot = shoot("level_start_eggs_screenshot.png");
    SCOPED_TRACE("see " + std::string(VELM_BINARY_DIR) + "/level_start_eggs_screenshot.png");
    // The board gives out only the interface, and widget() belongs to the concrete class, hence
    // the cast and the check for null before use.
    auto* panel = dynamic_cast<game::core::PetSkill*>(coreGame(*s).board().petSkillInfo());
    ASSERT_NE(panel, nullptr);
    for (int i = 1; i <= 5; ++i) {
        SCOPED_TRACE(i);
        auto where = [&](const std::string& name) {
            return panel->widget(name)->getNode()->localToWorld({0, 0});
        };
        const host::Vec2 pill = where("price" + std::to_string(i)),
                         gem = where("img_price" + std::to_string(i));
        // The gem stands out of its pill, and is blue as the gems are.
        EXPECT_GT(differenceAt(shot, gem, shot, {pill.x + 36, pill.y}), 12);
        // A single pixel at the gem's centre. Blue has to exceed red by more than 20, and the
        // three values are printed if it does not.
        const std::uint8_t* p = shot.pixel(int(gem.x * kScale), int(gem.y * kScale));
        EXPECT_GT(int(p[2]), int(p[0]) + 20) << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
    }
}

TEST_F(PlayScreenshot, TheHolesOfAShapedBoardAreDrawnInTheFramesColourNotAsEmptyCells) {
    for (int level : {10, 60}) {
        SCOPED_TRACE(level);
        auto s = startLevel(level);
        ASSERT_TRUE(s && waitForBoard(*s));
        auto& board = coreGame(*s).board();
        std::vector<host::Vec2> holes;
        // Rows and columns count from 1, as isHole() and cellCentre() expect.
        for (int row = 1; row <= game::core::kRows; ++row)
            for (int column = 1; column <= game::core::kColumns; ++column)
                if (board.isHole(column, row)) {
                    game::core::Point c = game::core::cellCentre(column, row);
                    holes.push_back(board.stage->localToWorld({c.x, c.y}));
                }
        // Guards the loop below, which would pass without checking anything if no hole were found,
        // and makes holes[0] valid to read.
        ASSERT_GE(holes.size(), 4u);
        const std::string name = "board_holes_" + std::to_string(level) + ".png";
        host::Image shot = shoot(name);
        SCOPED_TRACE("see " + std::string(VELM_BINARY_DIR) + "/" + name);
        // Hides the frame for one shot to see what lies behind it. If a hole were left as an empty
        // cell, both shots would agree there and the first check would fail.
        board.boxFrame->setVisible(false);
        host::Image bare = shoot("board_holes_bare.png");
        board.boxFrame->setVisible(true);
        for (const host::Vec2& h : holes) {
            // Not the tray's empty cell, and all of one colour, as one piece of the frame.
            EXPECT_GT(differenceAt(shot, h, bare, h), 12) << h.x << "," << h.y;
            // Being different from the cell is not enough, since each hole could have another
            // colour. Every hole is therefore held against the first within 6.
            EXPECT_LT(differenceAt(shot, h, shot, holes[0]), 6) << h.x << "," << h.y;
        }
        sceneAgent->remove();
        sceneAgent.reset();
        // Lets the removal of this level take effect before the next one starts in the same test.
        run(2);
    }
}

TEST_F(PlayScreenshot, ThePauseDialogAndTheRankingDrawTheirPanels) {
    auto s = startLevel(4);
    ASSERT_TRUE(s);
    s->pauseButton();
    run(40);
    auto dialog = s->pauseDialog.lock();
    ASSERT_TRUE(dialog);
    host::Image shot = shoot("pause_screenshot.png");
    expectDrawn(shot, dialog->layout, {"layer_title", "bt_music", "bt_sound"}, {20, 1120});
    // Closes the pause dialog first, so that it does not stand in the picture of the ranking.
    fire(dialog->layout, "btt_continue");
    run(3);
    game::record().setEndlessScoreList({5000, 4000});
    agent = loop.root()->createChild();
    auto rank = game::RankEndless::create(agent, 4500);
    run(3);
    shot = shoot("rank_screenshot.png");
    SCOPED_TRACE("see " + std::string(VELM_BINARY_DIR) + "/rank_screenshot.png");
    expectDrawn(shot, rank->layout, {"player_score", "player_font_ranking", "player_img_ranking"},
                {20, 1120});
    // The rows are indexed from 0, so this is the second one; the two scores stored above make
    // sure that it is filled.
    expectDrawn(shot, rank->rows[1], {"score", "player_icon"}, {20, 1120});
}

TEST_F(PlayScreenshot, TheVeilOfAScreenOverTheBoardCoversAWideWindowEdgeToEdgeAlsoAfterAResize) {
    // 192 by 128 pixels: the design fitted to the height is 1920 units wide, a strip of 600 units
    // beside the 720 of the design on either side.
    host::display().setViewSize(192, 128);
    velm::content::setContentMode("fitHeight", 720, 1280);
    auto s = startLevel(4);
    ASSERT_TRUE(s && waitForBoard(*s));
    struct Case {
        const char* what;
        // Called only when its case is reached, because opening has side effects and the second
        // case builds on the state the first one leaves.
        std::function<std::shared_ptr<game::UI>()> open;
    } cases[] = {
        {"pause dialog",
         [&]() -> std::shared_ptr<game::UI> {
             s->pauseButton();
             run(40);
             return s->pauseDialog.lock();
         }},
        {"out-of-steps screen",
         [&]() -> std::shared_ptr<game::UI> {
             // The first case leaves its dialog open. Its veil would also darken the picture taken
             // without the steps screen and so hide what that screen adds.
             if (auto pause = s->pauseDialog.lock()) fire(pause->layout, "btt_continue");
             run(10);
             agent = loop.root()->createChild();
             auto steps = game::OutOfSteps::create(agent, result(4, 0));
             run(120);
             return steps;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before ended with a window 256 wide, so the width is put back before the next
        // screen opens.
        host::display().setViewSize(192, 128);
        auto screen = c.open();
        ASSERT_TRUE(screen && screen->layout.ccb);
        auto root = screen->layout.ccb->node();
        // The same frame with and without the screen: the veil darkens every column of the window.
        auto veiled = [&](const std::string& name, std::vector<int> columns) {
            // Only this screen's root is switched and no frame runs between the two shots, so any
            // difference comes from the screen itself.
            root->setVisible(false);
            host::Image bare = shoot(name + "_bare.png");
            root->setVisible(true);
            host::Image shot = shoot(name + ".png");
            SCOPED_TRACE("see " + std::string(VELM_BINARY_DIR) + "/" + name + ".png");
            // At 192 by 128 the scale is 0.1 and the design takes columns 60 to 131. Columns 2 and
            // 40 lie left of it, 96 inside, 150 and 189 right of it, each read at three heights.
            for (int x : columns)
                for (int y : {10, 64, 118}) {
                    const std::uint8_t* a = bare.pixel(x, y);
                    const std::uint8_t* b = shot.pixel(x, y);
                    double d = 0;
                    for (int ch = 0; ch < 3; ++ch) d += std::abs(int(a[ch]) - int(b[ch]));
                    EXPECT_GT(d / 3, 12) << "pixel " << x << ", " << y;
                }
        };
        veiled("veil_wide", {2, 40, 96, 150, 189});
        // A window made wider later shows the fitted design between bars; the veil spans those too.
        host::display().setViewSize(256, 128);
        // The fitted picture stays 192 pixels wide, leaving (256 - 192) / 2 = 32 on each side.
        // Columns 2 and 20 lie in the left bar, 236 and 253 in the right one and 128 in the
        // middle.
        veiled("veil_resized", {2, 20, 128, 236, 253});
        root->setVisible(true);
    }
}

}  // namespace
