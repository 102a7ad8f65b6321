// The lucky draw: chest prices and keys, the first visits, awards written before they show, the
// displays each ending once, packs flying in parts, the locks of a reveal and a ring change, the
// exit and the back key, the shop over it, and what a ring change leaves behind.
#include "game/screens/lucky_draw/raffle_home.h"

#include <gtest/gtest.h>

#include "game/screens/shop/shop_support.h"
#include "game/services/backspace.h"
#include "game/services/debugcfg.h"
#include "game/services/guide/guidemanager.h"
#include "game/services/record/record.h"
#include "game/services/record/record_support.h"
#include "velm/runtime/director.h"

namespace {

class RaffleHomeTest : public testsupport::ShopScreensTest {
protected:
    void SetUp() override {
        ShopScreensTest::SetUp();
        // Loading the main screen only adds to a counter here, so a test can tell from mainLoads
        // whether the lucky draw was left, and how often.
        velm::scenes().add("ui.mode_main", [this](const std::shared_ptr<host::Agent>&, const velm::Values&) {
            ++mainLoads;
            return velm::Value();
        });
    }
    void TearDown() override {
        // The forced award lives in a configuration shared by all tests. Left set, it would decide
        // the draws of the next one.
        game::debugcfgForTests().raff.reset();
        ShopScreensTest::TearDown();
    }
    /// Enters the lucky draw at max level `level` and runs until the ring has shaken in.
    std::shared_ptr<game::RaffleHome> enter(int level) {
        // The max level is set before the load, so the screen is built for it. The wait is limited
        // to 300 frames, so a screen that never gets ready fails the check below instead of
        // hanging the run.
        openLevels(level);
        velm::director().load("ui.raffle_home", {});
        for (int i = 0; i < 300 && !(game::activeRaffleHome() && game::activeRaffleHome()->isReady()); ++i)
            loop.step();
        auto home = game::activeRaffleHome();
        EXPECT_TRUE(home && home->isReady());
        // The screen may be null, because the check above reports a failure without stopping.
        // Awards are recorded from here on, in the order in which the chests were opened.
        if (home) home->onAward = [this](const game::RaffleAward& a) { awards.push_back(a); };
        loop.run(110);  // the chests have shaken in
        return home;
    }
    /// Runs until every award has landed and every reveal waits for its close (which it gets).
    void settle(const std::shared_ptr<game::RaffleHome>& home, int frames = 450) {
        // 450 steps of a thirtieth of a second give a display up to 15 seconds.
        for (int i = 0; i < frames; ++i) {
            loop.step(1.0 / 30);
            // A reveal takes its close only after it has registered, and closing it is what starts
            // the award's flight.
            if (auto tip = home->tip(); tip && tip->isRegistered() && !tip->isClosed()) tip->exit();
            // Just after a tap nothing may be flying yet, which looks the same as having finished.
            // The first 16 steps therefore never end the loop.
            if (home->flying() == 0 && !home->isLocked() && i > 15) break;
        }
    }
    std::string shownText(const std::shared_ptr<game::RaffleHome>& home, const std::string& label) {
        return text(home->layout, label);
    }

    std::vector<game::RaffleAward> awards;
    int mainLoads = 0;
};

TEST_F(RaffleHomeTest, WithoutKeysAChestCostsAThirdOfTheKeyPriceAndThreeGemsMoreEachTimeInOneWrite) {
    game::record().setGuideCompleted("pet");
    game::debugcfgForTests().raff = "stuff1_1";  // plain awards of no gems: no reveal holds the screen
    setGems(7);
    auto home = enter(5);
    EXPECT_EQ(shownText(home, "font_gemnum"), "5");
    {
        // The gems, the key they buy and the award it opens reach the disk together.
        testsupport::SaveCounter saves;
        // Of the 7 gems 5 go on the key, which leaves 2. The counter lives only in this block, so
        // it sees the writes of this one tap.
        home->boxTapped(1);
        EXPECT_EQ(saves.progress(), 1);
    }
    EXPECT_DOUBLE_EQ(game::record().getgem(), 2);
    EXPECT_TRUE(home->box()->isOpened(1));
    EXPECT_EQ(shownText(home, "font_gemnum"), "8");
    EXPECT_DOUBLE_EQ(game::record().getkey(), 0);  // the key bought was spent at once
    // The second chest asks 8 gems and 2 are held, so the tap changes neither the chest nor the
    // gems.
    home->boxTapped(2);
    EXPECT_FALSE(home->box()->isOpened(2));
    EXPECT_DOUBLE_EQ(game::record().getgem(), 2);
    // The refused tap has not raised the price: the next chest still costs 8, then 11 and 14,
    // taking the gems from 100 to 92, 81 and 67.
    setGems(100);
    std::vector<int> prices;
    for (int chest = 2; chest <= 4; ++chest) {
        const double before = game::record().getgem();
        home->boxTapped(chest);
        prices.push_back(static_cast<int>(before - game::record().getgem()));
    }
    EXPECT_EQ(prices, (std::vector<int>{8, 11, 14}));
}

TEST_F(RaffleHomeTest, BelowMaxLevelThreeAChestWantsAKeyAndThreeKeysCostTheKeyPrice) {
    setGems(20);
    auto home = enter(2);
    // Twenty gems would pay for a chest at a higher level, but here the tap must not buy a key by
    // itself.
    home->boxTapped(1);
    EXPECT_FALSE(home->box()->isOpened(1));
    EXPECT_DOUBLE_EQ(game::record().getgem(), 20);
    {
        testsupport::SaveCounter saves;
        // Three keys for 15 gems: 20 becomes 5, too few for a second purchase.
        press(home->layout, "btt_key");
        EXPECT_EQ(saves.progress(), 1);  // the gems and the keys together
    }
    EXPECT_DOUBLE_EQ(game::record().getkey(), 3);
    EXPECT_DOUBLE_EQ(game::record().getgem(), 5);
    EXPECT_EQ(shownText(home, "font_keynum"), "3");
    press(home->layout, "btt_key");  // 15 gems wanted, 5 held
    EXPECT_DOUBLE_EQ(game::record().getkey(), 3);
}

TEST_F(RaffleHomeTest, TheSecondLevelsVisitGivesItsPetAndClosingTheRevealLeavesKeepingTheKeys) {
    setKeys(3);
    auto home = enter(2);
    home->boxTapped(5);
    ASSERT_EQ(awards.size(), 1u);
    EXPECT_EQ(awards[0].id, game::kFirstVisitPet);
    auto place = game::data::petTable().getPetArrayFromIndex(game::kFirstVisitPet);
    EXPECT_TRUE(game::record().getPet(place->column, place->position));  // written at the tap
    auto tip = home->tip();
    ASSERT_TRUE(tip);
    // The close button is dead until the panel has registered, so pressing it earlier would leave
    // the screen open.
    for (int i = 0; i < 300 && !tip->isRegistered(); ++i) loop.step();
    press(tip->layout, "btt_close");
    loop.run(120);
    EXPECT_EQ(mainLoads, 1);
    // One of the three keys was spent on the chest. The other two stay in the record although the
    // player has left.
    EXPECT_DOUBLE_EQ(game::record().getkey(), 2);
}

TEST_F(RaffleHomeTest, TheThirdLevelsFirstChestGivesTheSecondPetThenEveryChestPopsSmallMaterial) {
    setKeys(8);
    auto home = enter(3);
    home->boxTapped(1);
    ASSERT_EQ(awards.size(), 1u);
    EXPECT_EQ(awards[0].id, game::kSecondVisitPet);
    EXPECT_TRUE(game::record().isGuideCompleted("pet"));
    // A later visit at the same max level.
    velm::director().load("ui.raffle_home", {});
    home.reset();
    for (int i = 0; i < 300 && !(game::activeRaffleHome() && game::activeRaffleHome()->isReady()); ++i)
        loop.step();
    home = game::activeRaffleHome();
    ASSERT_TRUE(home);
    // The callback belongs to one screen object, so the new screen needs its own. The list goes on
    // from the first visit, where it already holds the pet.
    home->onAward = [this](const game::RaffleAward& a) { awards.push_back(a); };
    loop.run(110);
    // Four taps with no frame between them all count, because a small award opens no reveal and
    // does not lock the chests.
    for (int chest = 1; chest <= 4; ++chest) home->boxTapped(chest);
    ASSERT_EQ(awards.size(), 5u);
    for (std::size_t i = 1; i < awards.size(); ++i) {
        EXPECT_EQ(awards[i].name, "stuff1");
        EXPECT_FALSE(awards[i].tip);
        EXPECT_TRUE(awards[i].num == 6 || awards[i].num == 8 || awards[i].num == 10) << awards[i].num;
    }
    EXPECT_FALSE(home->tip());
}

TEST(AwardParts, APackFliesInPartsOfTenAndWhatIsLeft) {
    // An exact multiple of ten ends without an empty part, so 20 gives 10 and 10, and an amount of
    // 0 gives no parts at all.
    struct Case {
        int amount;
        std::vector<int> parts;
    } cases[] = {{24, {10, 10, 4}}, {20, {10, 10}}, {5, {5}}, {30, {10, 10, 10}}, {0, {}}};
    for (const auto& c : cases) EXPECT_EQ(game::awardParts(c.amount), c.parts) << c.amount;
}

TEST_F(RaffleHomeTest, ATwentyFourGemPackIsHeldAtTheTapAndLandsOnTheBarAsTenTenAndFour) {
    game::record().setGuideCompleted("pet");
    setKeys(1);
    setGems(50);
    game::debugcfgForTests().raff = "gem_pack";
    auto home = enter(11);
    home->boxTapped(3);
    ASSERT_EQ(awards.size(), 1u);
    EXPECT_EQ(awards[0].num, 24);
    // The record has all 24 gems at the tap, 50 + 24 = 74, before the reveal is closed or anything
    // flies. The title bar catches up later.
    EXPECT_DOUBLE_EQ(game::record().getgem(), 74);
    auto tip = home->tip();
    ASSERT_TRUE(tip);
    for (int i = 0; i < 300 && !tip->isRegistered(); ++i) loop.step();
    EXPECT_EQ(text(tip->layout, "item_name"), "好大一包钻石");
    EXPECT_EQ(text(tip->layout, "item_info"), "叮叮叮！你获得了24个钻石,赶快去商城进行补给吧！");
    // The bar's gem count rises by each part as it lands.
    std::vector<long long> rises;
    // Read before the close, since the parts start to land after it. Looking at the count in every
    // frame keeps the three rises apart.
    long long shown = home->title()->count("gem");
    press(tip->layout, "btt_close");
    for (int i = 0; i < 300; ++i) {
        loop.step();
        if (long long now = home->title()->count("gem"); now != shown) {
            rises.push_back(now - shown);
            shown = now;
        }
    }
    EXPECT_EQ(rises, (std::vector<long long>{10, 10, 4}));
    // Three parts flew, but they belong to one chest and count as one finished display.
    EXPECT_EQ(home->finishedDisplays(), 1);
}

TEST_F(RaffleHomeTest, EveryKindOfDisplayEndsItsChestOnce) {
    game::record().setGuideCompleted("pet");
    struct Case {
        const char* forced;
        bool tip;
    } cases[] = {{"gem", false},        {"stuff1_4", false}, {"stuff2_1", false}, {"gem_pack", true},
                 {"stuff1_pack", true}, {"energy", true},    {"life", true},      {"pet", true}};
    setKeys(static_cast<double>(std::size(cases)));
    // Above max level 3 closing a reveal does not leave the lucky draw, so all eight kinds can be
    // opened in one visit, with one key for each.
    auto home = enter(41);
    int chest = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.forced);
        game::debugcfgForTests().raff = c.forced;
        // The count is compared before and after each chest, so a display that ended twice, or not
        // at all, shows up under the name of its own award.
        const int before = home->finishedDisplays();
        home->boxTapped(++chest);
        ASSERT_FALSE(awards.empty());
        EXPECT_EQ(awards.back().tip, c.tip);
        settle(home);
        EXPECT_EQ(home->finishedDisplays(), before + 1);
        EXPECT_EQ(home->flying(), 0);
    }
    for (int i = 0; i < 300 && home->ringChanges() == 0; ++i) loop.step(1.0 / 30);
    EXPECT_EQ(home->ringChanges(), 1);  // the eighth display ended the ring
    EXPECT_EQ(home->boxNumber(), 8);
}

TEST_F(RaffleHomeTest, AwardsFlyToTheirCountersOnTheTitleBarAndTheEnergyMaximumToTheEnergy) {
    auto home = enter(12);
    auto layer = game::symbolNode(*home->layout.symbols, "layer_award");
    // Finds an icon's origin in the coordinates of layer_award, going through world space because
    // the icon sits in the title bar's layout and the flight runs in this layer.
    auto icon = [&](const char* name) {
        return layer->worldToLocal(
            game::symbolNode(*home->title()->layout.symbols, name)->localToWorld({0, 0}));
    };
    struct Case {
        const char* award;
        const char* icon;
    } cases[] = {{"stuff1", "img_stuff1"},
                 {"stuff2", "img_stuff2"},
                 {"gem", "img_gem"},
                 {"energy", "img_energy"},
                 {"life", "img_energy"}};
    for (const auto& c : cases) {
        host::Vec2 target = home->flyTarget(c.award, *layer), expected = icon(c.icon);
        EXPECT_NEAR(target.x, expected.x, 1e-6) << c.award;
        EXPECT_NEAR(target.y, expected.y, 1e-6) << c.award;
        EXPECT_LT(target.y, -500) << c.award;  // up at the top of the screen
    }
    // A pet has no counter on the bar, so it flies to a fixed point, to the right of and below the
    // layer's origin.
    host::Vec2 pet = home->flyTarget("pet", *layer);
    EXPECT_DOUBLE_EQ(pet.x, 300);
    EXPECT_DOUBLE_EQ(pet.y, 450);
}

TEST_F(RaffleHomeTest, ChestsTakeNoTapDuringARevealNorDuringARingChange) {
    game::record().setGuideCompleted("pet");
    setKeys(9);
    game::debugcfgForTests().raff = "energy";  // every chest a reveal
    auto home = enter(21);
    home->boxTapped(1);
    ASSERT_TRUE(home->tip());
    EXPECT_EQ(game::backspace().size(), 0u);  // the back key does nothing meanwhile
    home->boxTapped(2);
    EXPECT_FALSE(home->box()->isOpened(2));
    // The first chest took one of the nine keys. A tap during the reveal must cost nothing, so 8
    // remain.
    EXPECT_DOUBLE_EQ(game::record().getkey(), 8);
    settle(home);
    game::debugcfgForTests().raff = "gem";
    // Plain gems open no reveal, so the seven remaining chests can be tapped in a row. They take 7
    // of the 8 keys and leave one for the tap during the ring change, which could otherwise be
    // refused merely for want of a key.
    for (int chest = 2; chest <= 8; ++chest) home->boxTapped(chest);
    // The eighth display ends, the ring flies out: a tap meanwhile opens nothing.
    for (int i = 0; i < 600 && !home->isLocked(); ++i) loop.step();
    ASSERT_TRUE(home->isLocked());
    auto oldRing = home->box();
    home->boxTapped(1);
    EXPECT_DOUBLE_EQ(game::record().getkey(), 1);
    for (int i = 0; i < 600 && home->isLocked(); ++i) loop.step();
    EXPECT_NE(home->box(), oldRing);
    EXPECT_EQ(home->ringChanges(), 1);
    EXPECT_TRUE(home->draw().raffleFlag().empty());
}

TEST_F(RaffleHomeTest, ThreeRingChangesLeaveNoNodeOfTheOldRingsBehind) {
    game::record().setGuideCompleted("pet");
    setKeys(24);
    game::debugcfgForTests().raff = "gem";
    auto home = enter(30);
    auto raffle = game::symbolNode(*home->layout.symbols, "layer_raffle");
    auto award = game::symbolNode(*home->layout.symbols, "layer_award");
    // Taken once the screen is complete, so anything above this number at the end was left by a
    // ring change.
    const std::size_t stages = stageCount();
    for (int ring = 1; ring <= 3; ++ring) {
        for (int chest = 1; chest <= 8; ++chest) home->boxTapped(chest);
        // Waits for each ring change to finish before the next eight taps, because taps made while
        // the ring changes are ignored. The 24 keys are just enough for three rings.
        for (int i = 0; i < 1200 && home->ringChanges() < ring; ++i) loop.step();
        ASSERT_EQ(home->ringChanges(), ring);
    }
    loop.run(180);                             // the last trails die out
    EXPECT_EQ(raffle->children().size(), 1u);  // the ring of now
    EXPECT_EQ(raffle->children().front(), home->box()->node());
    EXPECT_TRUE(award->children().empty());
    EXPECT_EQ(stageCount(), stages);
}

TEST_F(RaffleHomeTest, WithKeysTheExitIsHiddenAndShowsOnceTheLastKeysAwardLanded) {
    game::record().setGuideCompleted("pet");
    setKeys(1);
    game::debugcfgForTests().raff = "gem";
    auto home = enter(12);
    EXPECT_FALSE(shown(home->layout, "btt_exit"));
    EXPECT_FALSE(shown(home->layout, "gem_num"));
    // A back handler is registered while keys are left, yet pressing back does not leave: the
    // dispatch below must load nothing.
    EXPECT_EQ(game::backspace().size(), 1u);
    game::backspace().dispatch();
    loop.run(2);
    EXPECT_EQ(mainLoads, 0);
    home->boxTapped(1);
    // The last key is already spent, but its award is still on the way, and the exit waits for it
    // to land.
    EXPECT_FALSE(shown(home->layout, "btt_exit"));
    settle(home);
    EXPECT_TRUE(shown(home->layout, "btt_exit"));
    EXPECT_TRUE(shown(home->layout, "gem_num"));
    game::backspace().dispatch();
    loop.run(120);
    EXPECT_EQ(mainLoads, 1);
}

TEST_F(RaffleHomeTest, OneBackPressClosesTheShopOpenedFromTheTitleBarAndNothingMore) {
    game::record().setGuideCompleted("pet");
    auto home = enter(12);
    // Checks that the back key could leave from here. Without this, finding no load of the main
    // screen after the press would prove nothing about the shop.
    ASSERT_TRUE(shown(home->layout, "btt_exit"));  // no keys: the back key would leave
    press(home->title()->layout, "btt_energy");
    loop.run(30);
    EXPECT_TRUE(home->isLocked());
    // The lucky draw takes its own handler off while the shop is open. If both were registered,
    // the size would be 2 here.
    EXPECT_EQ(game::backspace().size(), 1u);  // the shop's alone
    game::backspace().dispatch();
    loop.run(120);
    EXPECT_EQ(mainLoads, 0);
    EXPECT_FALSE(home->isLocked());
    EXPECT_EQ(game::backspace().size(), 1u);  // the lucky draw's again
}

}  // namespace

/// The lucky draw as a new player first meets it: its tutorials not seen yet.
class RaffleFirstVisitTest : public RaffleHomeTest {
protected:
    // Tutorials listed here count as seen. The two that the test below expects, at the entry and
    // at the reveal, must stay out of the list or they would never start.
    std::vector<int> guidesDone() const override { return {10, 14, 16, 19, 27, 28, 38}; }
};

TEST_F(RaffleFirstVisitTest, TheTutorialsTapsOpenAChestForThePetAndClosingItLeavesForTheMainScreen) {
    setKeys(1);  // the key of the first win
    auto home = enter(2);
    ASSERT_TRUE(home);
    EXPECT_EQ(game::guideManager().playing(), game::kRaffleGuideLevel2);
    for (int i = 0; i < 2; ++i) {  // the tutorial's two texts, each waiting for a tap
        tap(360, 900);
        loop.run(10);
    }
    EXPECT_FALSE(game::guideManager().playing());
    EXPECT_TRUE(game::record().isGuideCompleted(game::kRaffleGuideLevel2));
    // The tap goes to the chest's place on the screen and not straight to boxTapped, so it also
    // shows that the finished tutorial no longer catches touches.
    const host::Vec2 chest = home->box()->chestNode(5)->localToScreen({0, 0});
    tap(chest.x, chest.y);
    ASSERT_EQ(awards.size(), 1u);
    EXPECT_EQ(awards[0].id, game::kFirstVisitPet);
    EXPECT_DOUBLE_EQ(game::record().getkey(), 0);
    auto tip = home->tip();
    ASSERT_TRUE(tip);
    for (int i = 0; i < 300 && !tip->isRegistered(); ++i) loop.step();
    // The reveal starts a tutorial of its own once it has registered. One tap ends it, and only
    // then is the close button tapped.
    EXPECT_EQ(game::guideManager().playing(), game::kRevealGuideLevel2);
    tap(360, 900);
    loop.run(10);
    EXPECT_FALSE(game::guideManager().playing());
    tap(360, 1092);  // the panel's close button
    loop.run(120);
    EXPECT_EQ(mainLoads, 1);
}
