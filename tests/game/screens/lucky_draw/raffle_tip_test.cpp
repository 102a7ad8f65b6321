// The award reveal: what it names and shows for each kind of award, the pop's scales, the guides
// of the first reveals, the close that hands the award over, and leaving at the first levels.
#include "game/screens/lucky_draw/raffle_tip.h"

#include <gtest/gtest.h>

#include "game/data/raffle.h"
#include "game/screens/shop/shop_support.h"
#include "game/services/guide/guidemanager.h"
#include "game/services/record/record.h"

namespace {

TEST(KeepInside, MovesAPointOnlyAsFarAsItsDrawingNeedsToStayInside) {
    const host::Rect inside{-100, -100, 100, 100}, extent{-10, -20, 10, 5};
    struct Case {
        host::Vec2 at;
        double scale;
        host::Vec2 kept;
    } cases[] = {
        {{0, 0}, 1, {0, 0}},       // well inside: unmoved
        {{95, 0}, 1, {90, 0}},     // its right side would cross the edge
        {{-200, 0}, 2, {-80, 0}},  // twice as large, from far beyond the left edge
        {{0, -95}, 1, {0, -80}},   // the figure reaches further up than down
        {{0, 99}, 1, {0, 95}},
        {{50, 0}, 20, {0, 150}},  // larger than the inside: the figure centred on it
    };
    for (const auto& c : cases) {
        const host::Vec2 kept = game::keepInside(c.at, extent, c.scale, inside);
        EXPECT_DOUBLE_EQ(kept.x, c.kept.x) << c.at.x << "," << c.at.y << " at " << c.scale;
        EXPECT_DOUBLE_EQ(kept.y, c.kept.y) << c.at.x << "," << c.at.y << " at " << c.scale;
    }
}

TEST(GrowScale, RisesThenSettlesAndRestsWithTheTimesComparedToTheFractionItself) {
    // The pop's table: 0.2 to 1.2 before 0.3, to 1 before 0.5, then the rest value.
    struct Case {
        double p, scale;
    } cases[] = {{0, 0.2}, {0.15, 0.7}, {0.3, 1.2}, {0.4, 1.1}, {0.5, 1}, {0.9, 1}, {1, 1}};
    for (const auto& c : cases)
        EXPECT_NEAR(game::growScale(c.p, 0.3, 0.2, 0.2, 1.2, 1, 1), c.scale, 1e-9) << c.p;
}

class RaffleTipTest : public testsupport::ShopScreensTest {
protected:
    // The reveals' own guides stay open: the panels of max levels 2 and 3 start them.
    std::vector<int> guidesDone() const override { return {7, 10, 14, 16, 19, 27, 38}; }

    std::shared_ptr<game::RaffleTip> open(const game::RaffleAward& award) {
        game::RaffleTip::Args a;
        a.rtAgent = agent;
        a.raff = award;
        a.x = 245;  // chest 3
        a.y = 0;
        a.homeExit = [this] { ++homeExits; };
        a.callback = [this](const std::shared_ptr<host::Node>& node) { handedOver.push_back(node); };
        return game::RaffleTip::create(std::move(a));
    }
    void waitRegistered(const std::shared_ptr<game::RaffleTip>& tip) {
        for (int i = 0; i < 300 && !tip->isRegistered(); ++i) loop.step(1.0 / 30);
        ASSERT_TRUE(tip->isRegistered());
    }
    static std::string titleFrame(const game::ScreenLayout& layout) {
        auto sprite = game::widgetOf<velm::gameui3::Sprite>(layout, "img_title");
        return sprite->sprite ? sprite->sprite->getActionName() : std::string();
    }
    static game::RaffleAward tableAward(const char* key, int num) {
        return game::awardOf(*game::data::raffleTable().award(key), num);
    }

    int homeExits = 0;
    std::vector<std::shared_ptr<host::Node>> handedOver;
};

TEST_F(RaffleTipTest, EachAwardShowsItsNameDescriptionTitleFrameAndPopsToItsSize) {
    openLevels(12);
    const auto& pet = *game::data::petTable().getPetFromIndex(3);
    struct Case {
        game::RaffleAward award;
        std::string name, info, title;
        double popped;  // the award node's scale once the pop is over
    } cases[] = {
        {tableAward("gem_pack", 24), "好大一包钻石", "叮叮叮！你获得了24个钻石,赶快去商城进行补给吧！",
         "ui_public_gem.png", 1},
        {tableAward("energy", 6), "体力增加药剂！", "恭喜你！你的体力值增加了！", "ui_public_add_energy.png",
         1},
        {tableAward("life", 1), "最大体力上\n限增加药剂！", "恭喜你！你的最大体力值上限增加了1点！",
         "ui_public_up_energy.png", 1},
        {game::petAwardOf(pet), std::string(pet.name), std::string(pet.petIntroduction), "ui_public_pet.png",
         1.6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.award.key);
        auto tip = open(c.award);
        // Made 200 pixels above the chest, at scale 0, before the pop begins.
        loop.step(1.0 / 30);
        loop.step(1.0 / 30);
        EXPECT_DOUBLE_EQ(tip->awardNode()->scale().x, 0);
        EXPECT_DOUBLE_EQ(tip->awardNode()->position().y, -100);
        waitRegistered(tip);
        EXPECT_EQ(text(tip->layout, "item_name"), c.name);
        EXPECT_EQ(text(tip->layout, "item_info"), c.info);
        EXPECT_EQ(titleFrame(tip->layout), c.title);
        EXPECT_NEAR(tip->awardNode()->scale().x, c.popped, 1e-9);
        // The award has glided to the middle, the mask is dark and the sparkle shows.
        EXPECT_NEAR(tip->awardNode()->position().x, 0, 1e-9);
        EXPECT_NEAR(tip->awardNode()->position().y, 100, 1e-9);
        EXPECT_FLOAT_EQ(game::symbolNode(*tip->layout.symbols, "layer_mask")->alpha(), 1);
        EXPECT_TRUE(game::symbolNode(*tip->layout.symbols, "node_effect")->isVisible());
        tip->remove();
        loop.run(2);
    }
}

TEST_F(RaffleTipTest, TheCloseButtonDoesNothingUntilThePanelHasEntered) {
    openLevels(12);
    auto tip = open(tableAward("gem_pack", 24));
    loop.run(20);
    ASSERT_FALSE(tip->isRegistered());
    press(tip->layout, "btt_close");
    EXPECT_TRUE(handedOver.empty());
    waitRegistered(tip);
    press(tip->layout, "btt_close");
    ASSERT_EQ(handedOver.size(), 1u);
    EXPECT_EQ(handedOver[0], tip->awardNode());
    EXPECT_FALSE(shown(tip->layout, "layer_down"));
    EXPECT_TRUE(tip->awardNode()->parent());  // the award node stays for its flight
    press(tip->layout, "btt_close");
    EXPECT_EQ(handedOver.size(), 1u);
}

TEST_F(RaffleTipTest, TheFirstRevealsOfMaxLevelsTwoAndThreeStartTheirGuides) {
    struct Case {
        int level;
        std::optional<int> guide;
    } cases[] = {{2, game::kRevealGuideLevel2}, {3, game::kRevealGuideLevel3}, {4, std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        game::resetGuideManager();
        openLevels(c.level);
        auto tip = open(tableAward("energy", 1));
        waitRegistered(tip);
        EXPECT_EQ(game::guideManager().playing(), c.guide);
        tip->remove();
        loop.run(2);
    }
}

TEST_F(RaffleTipTest, ClosingLeavesTheLuckyDrawUpToMaxLevelThreeOnly) {
    for (int g : {15, 28}) game::record().setGuideCompleted(g);
    struct Case {
        int level;
        int exits;
    } cases[] = {{2, 1}, {3, 1}, {4, 0}, {30, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        homeExits = 0;
        openLevels(c.level);
        setKeys(5);  // keys left do not keep the player there
        auto tip = open(tableAward("gem_pack", 24));
        waitRegistered(tip);
        press(tip->layout, "btt_close");
        EXPECT_EQ(homeExits, c.exits);
        loop.run(2);
        EXPECT_EQ(tip->rtAgent->isRemoved(), c.exits == 1);
        tip->remove();
        loop.run(2);
    }
}

TEST_F(RaffleTipTest, RemoveClearsTheSparkleAndTakesTheLayoutAndAgentAway) {
    openLevels(12);
    const std::size_t stages = stageCount();
    auto tip = open(tableAward("stuff1_pack", 100));
    waitRegistered(tip);
    EXPECT_EQ(stageCount(), stages + 1);
    auto root = tip->layout.ccb->node();
    tip->remove();
    EXPECT_FALSE(root->isVisible());
    loop.run(2);
    EXPECT_TRUE(tip->rtAgent->isRemoved());
    EXPECT_FALSE(root->parent());
}

}  // namespace
