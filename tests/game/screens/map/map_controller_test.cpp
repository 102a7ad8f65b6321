// The level map on the built pack: a fresh save, the walk to a newly opened level, lazy buttons
// and their states, the scroll's bounds, the lock clouds, path dots and the drifting clouds.
#include "game/screens/map/map_controller.h"

#include <gtest/gtest.h>

#include "game/screens/base/screen_widgets.h"
#include "game/screens/map/map_rules.h"
#include "game/screens/pack_screens_support.h"
#include "game/services/guide/guidemanager.h"
#include "game/services/record/record.h"
#include "host/random.h"
#include "velm/runtime/display_ex.h"

namespace {

using testsupport::PackScreensTest;

class MapControllerTest : public PackScreensTest {
protected:
    void SetUp() override {
        PackScreensTest::SetUp();
        agent = loop.root()->createChild();
        stage = velm::display::newStage2D();
    }
    void TearDown() override {
        map.reset();
        agent->remove();
        PackScreensTest::TearDown();
    }
    void build() {
        map = game::MapController::create({agent, stage, [this](int level) { selected.push_back(level); }});
        run(1);
    }
    std::string action(int level) { return map->levelButton(level)->action().actionName(); }

    std::shared_ptr<host::Agent> agent;
    std::shared_ptr<host::Stage2D> stage;
    std::shared_ptr<game::MapController> map;
    std::vector<int> selected;
};

TEST_F(MapControllerTest, AFreshSaveWaitsOnLevelOneWithTheHeadOnItAndNoScroll) {
    build();
    EXPECT_EQ(map->getLightingLevelCount(), 1);
    map->levellight();
    run(2);
    EXPECT_FALSE(map->walking());
    EXPECT_EQ(action(1), "level_wait");
    EXPECT_DOUBLE_EQ(map->islandOffset(), 0);
    EXPECT_DOUBLE_EQ(map->headAnchor().x, 360);
    EXPECT_DOUBLE_EQ(map->headAnchor().y, -260);
    // Level 2 is built (it is inside the window) but closed: frozen, and its button takes no tap.
    ASSERT_TRUE(map->levelButton(2));
    EXPECT_EQ(action(2), "level_close");
    EXPECT_TRUE(map->levelButton(2)->action().paused());
    EXPECT_FALSE(
        game::widgetOf<velm::gameui3::Button3State>(map->levelButton(2)->layout, "bt_layer")->isEnabled());
    EXPECT_EQ(map->levelButton(2)->getStarNumber(), std::nullopt);
    // A level far up is not built before it comes near the screen.
    EXPECT_FALSE(map->levelButton(30));
}

TEST_F(MapControllerTest, ANewlyOpenedLevelIsReachedByTheStarFillAndTheHeadsWalk) {
    setLevels({3, 3, 3, 3, 2, 0}, true);  // level 5 won with 2 stars, level 6 newly opened
    build();
    EXPECT_EQ(map->getLightingLevelCount(), 5);
    EXPECT_EQ(action(5), "level_wait");  // won, and the next level newly opened
    EXPECT_EQ(action(6), "level_close");
    takeSounds();
    map->levellight();
    EXPECT_TRUE(map->walking());
    EXPECT_TRUE(velm::display::isLocked(stage.get()));
    run(2);
    EXPECT_EQ(action(5), "level_2star_ing");
    ASSERT_TRUE(runUntil([&] { return action(5) == "level_2star"; }, 120));
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"ingame_scorebar_filling_02"});
    // The head walks a straight line to level 6 in one second.
    const host::Vec2 from = map->headAnchor();
    run(31);
    const host::Vec2 half = map->headAnchor();
    EXPECT_GT(half.x, std::min(293.0, from.x));
    EXPECT_LT(half.y, from.y);
    ASSERT_TRUE(runUntil([&] { return !map->walking(); }, 60));
    EXPECT_DOUBLE_EQ(map->headAnchor().x, 293);
    EXPECT_DOUBLE_EQ(map->headAnchor().y, -1035);
    EXPECT_EQ(action(6), "level_wait");
    EXPECT_TRUE(
        game::widgetOf<velm::gameui3::Button3State>(map->levelButton(6)->layout, "bt_layer")->isEnabled());
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"ui_level_unlock"});
    EXPECT_FALSE(game::record().getLevelInfo(6)->unlock);
    EXPECT_EQ(map->getLightingLevelCount(), 6);
    EXPECT_FALSE(velm::display::isLocked(stage.get()));
}

TEST_F(MapControllerTest, ReachingLevelTwoStartsItsTutorialOnceTheFirstIsDone) {
    completeGuides({1});
    setLevels({1, 0}, true);
    build();
    map->levellight();
    ASSERT_TRUE(runUntil([&] { return !map->walking(); }, 240));
    EXPECT_EQ(game::guideManager().playing(), std::optional<int>(25));
}

TEST_F(MapControllerTest, ATapOnAnOpenLevelSelectsIt) {
    setLevels({2, 1});
    build();
    map->levellight();
    run(2);
    auto node = game::widgetOf(map->levelButton(2)->layout, "bt_layer")->node;
    tap(screenOf(*node).x, screenOf(*node).y);
    auto closed = game::widgetOf(map->levelButton(3)->layout, "bt_layer")->node;
    tap(screenOf(*closed).x, screenOf(*closed).y);
    EXPECT_EQ(selected, std::vector<int>{2});
}

TEST_F(MapControllerTest, TheScrollStaysInItsBoundsAndSpringsBack) {
    build();
    // Dragging the finger down brings higher levels into view; far beyond the top it is held
    // 400 px past the end, and after the release it comes to rest inside 0 .. 9000.
    for (int i = 0; i < 14; ++i) {
        drag(360, 300, 0, 800, 4);
        EXPECT_LE(map->islandOffset(), 9400 + 1e-6);
    }
    run(240);
    EXPECT_GE(map->islandOffset(), 0);
    EXPECT_LE(map->islandOffset(), 9000 + 1e-6);
    EXPECT_TRUE(map->levelButton(60));  // built once it came near the screen
    // Back past the bottom: held at most 400 below, at rest at 0 or above.
    for (int i = 0; i < 16; ++i) {
        drag(360, 1000, 0, -800, 4);
        EXPECT_GE(map->islandOffset(), -400 - 1e-6);
    }
    run(240);
    EXPECT_GE(map->islandOffset(), -1e-6);
    // Every layer follows its parallax factor.
    const double i = map->islandOffset();
    EXPECT_DOUBLE_EQ(game::widgetOf(map->layout(), "layer_midcloud")->y, 1.2 * i);
    EXPECT_DOUBLE_EQ(game::widgetOf(map->layout(), "layer_lowcloud")->y, 0.8 * i);
}

TEST_F(MapControllerTest, ButtonsAreProjectedAndShownOnlyInTheirWindow) {
    build();
    map->setIslandOffset(1000);
    run(1);
    // Level 9 (y -1500) stands 500 above the bottom edge: shown, drawn at the tilt's scale.
    auto nine = map->levelButton(9);
    ASSERT_TRUE(nine);
    EXPECT_TRUE(nine->isShown());
    const game::map::Projected p = game::map::project(240, -1500, 1000);
    EXPECT_NEAR(game::rootWidget(nine->layout)->getScale().first, p.scale, 1e-9);
    EXPECT_NEAR(game::rootWidget(nine->layout)->x, p.x, 1e-9);
    // Level 1 is now below the bottom edge: hidden, though built.
    EXPECT_FALSE(map->levelButton(1)->isShown());
    // A level exactly 2000 above the bottom is hidden; at 1999 it shows.
    map->setIslandOffset(-(-1655) - 2000);  // level 10 at y -1655
    run(1);
    if (auto ten = map->levelButton(10)) EXPECT_FALSE(ten->isShown());
    map->setIslandOffset(-(-1655) - 1999);
    run(1);
    ASSERT_TRUE(map->levelButton(10));
    EXPECT_TRUE(map->levelButton(10)->isShown());
}

TEST_F(MapControllerTest, LockCloudsClearFromBelowAsLevelsAreLit) {
    auto shownPieces = [&] {
        int n = 0;
        for (const auto& c : map->clouds(game::Cloud::lock))
            if (c)
                for (const auto& p : c->pieces()) n += p->visible;
        return n;
    };
    build();
    run(1);
    const int fresh = shownPieces();
    EXPECT_GT(fresh, 0);
    // Every shown piece obeys the rule against level 1.
    const auto& holders = map->clouds(game::Cloud::lock);
    for (std::size_t i = 0; i < holders.size(); ++i)
        if (holders[i])
            for (const auto& p : holders[i]->pieces())
                if (p->visible)
                    EXPECT_TRUE(game::map::lockPieceShown(
                        game::widgetOf(map->layout(), "lockcloud_" + std::to_string(i + 1))->y, -260, p->y,
                        p->height, p->scaley));
    map.reset();
    setLevels(std::vector<int>(8, 3));
    build();
    run(1);
    EXPECT_LT(shownPieces(), fresh);
}

TEST_F(MapControllerTest, PathDotsComeOneEveryFrameTimeAndStopWithTheirNode) {
    build();
    auto line = map->drawLine(5);
    EXPECT_EQ(line->children().size(), 0u);
    run(1);
    EXPECT_EQ(line->children().size(), 1u);
    run(12);
    EXPECT_EQ(line->children().size(), 10u);
    auto cut = map->drawLine(6);
    run(3);
    const std::size_t made = cut->children().size();
    cut->remove();
    run(12);
    EXPECT_EQ(cut->children().size(), made);
    EXPECT_EQ(map->drawLine(1)->children().size(), 0u);
}

TEST_F(MapControllerTest, DriftingCloudsMoveByTheirSpeedAndWrapAround) {
    build();
    run(1);
    for (int style : {game::Cloud::mid, game::Cloud::high})
        for (const auto& c : map->clouds(style))
            if (c) {
                EXPECT_GE(c->speed(), 0.2);
                EXPECT_LE(c->speed(), 0.5);
            }
    for (const auto& c : map->clouds(game::Cloud::low))
        if (c) EXPECT_EQ(c->speed(), 0);  // low clouds stand
    auto cloud = map->clouds(game::Cloud::mid).at(0);
    ASSERT_TRUE(cloud);
    auto piece = cloud->pieces().at(0);
    const double half = piece->width * piece->scalex / 2;
    const double speed = cloud->speed();
    piece->node->setPosition(100, piece->node->position().y);
    run(1);
    EXPECT_NEAR(piece->node->position().x, 100 - speed, 1e-9);
    // Once its right edge passes -800 it comes back from beyond the other side.
    piece->node->setPosition(-800 - half + speed / 2, piece->node->position().y);
    run(1);
    EXPECT_NEAR(piece->node->position().x, half + 1500, 1e-9);
}

}  // namespace
