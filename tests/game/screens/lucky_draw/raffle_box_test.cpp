// The chest ring: the chests' places, the shake-in's timing and its lock on taps, taps on opened
// chests, `empty` once every chest is open, each opening's own firework, and the fly-out.
#include "game/screens/lucky_draw/raffle_box.h"

#include <gtest/gtest.h>

#include "game/screens/shop/shop_support.h"
#include "velm/gfx/armature/csa_player.h"
#include "velm/runtime/display_ex.h"

namespace {

// Chest i stands (i - 1) * 45 degrees clockwise from the top, and y grows downwards. Chest 2 is at
// 45 degrees: 245 * 0.7071 = 173.24, so it lies at (173.24, -173.24). The tolerance covers the two
// decimals given here.
TEST(RaffleBoxPlaces, ChestsStandClockwiseFromTheTopOnARingOf245) {
    struct Case {
        int chest;
        double x, y;
    } cases[] = {{1, 0, -245}, {2, 173.24, -173.24}, {3, 245, 0},
                 {5, 0, 245},  {6, -173.24, 173.24}, {7, -245, 0}};
    for (const auto& c : cases) {
        host::Vec2 p = game::RaffleBox::getBoxPosition(c.chest);
        EXPECT_NEAR(p.x, c.x, 0.005) << c.chest;
        EXPECT_NEAR(p.y, c.y, 0.005) << c.chest;
    }
}

// Times in these tests count from the start of the shake-in, two frames after the ring was made.
// Taps go through screen points like a player's, and the ring's events are collected in tapped and
// empties.
class RaffleBoxTest : public testsupport::ShopScreensTest {
protected:
    void SetUp() override {
        ShopScreensTest::SetUp();
        stage = velm::display::newStage2D();
        centre = stage->root()->newNode();
        centre->setPosition(360, 640);
        // The root is registered for gestures before the ring is created, so that taps on the
        // screen can reach the chests.
        velm::ui::gesture().registerNode(agent, stage->root());
        ring = game::RaffleBox::create(agent, centre);
        ring->evs["tapped"]->add(
            [this](const velm::Values& a) { tapped.push_back(int(a.at(0).numberOr(0))); });
        ring->evs["empty"]->add([this](const velm::Values&) { ++empties; });
        loop.step();  // the glow appears
        loop.step();  // the shake-in starts
        // Read after the second step. If the ring started its shake-in on another frame, each time
        // given to until() would shift with it.
        shakeStart = loop.clock().now();
    }
    /// Runs frames until `seconds` after the shake-in began.
    void until(double seconds) {
        while (loop.clock().now() - shakeStart < seconds - 1e-9) loop.step();
    }
    void tapChest(int i) {
        // The ring's places are relative to the centre at (360, 640), so chest 1 is tapped at
        // (360, 395).
        host::Vec2 p = centre->localToWorld(game::RaffleBox::getBoxPosition(i));
        tap(p.x, p.y);
    }

    std::shared_ptr<host::Stage2D> stage;
    std::shared_ptr<host::Node> centre;
    std::shared_ptr<game::RaffleBox> ring;
    std::vector<int> tapped;
    int empties = 0;
    double shakeStart = 0;
};

TEST_F(RaffleBoxTest, TapsAreDroppedForTheFirstSecondAndHiddenChestsTakeNone) {
    until(0.9);
    // This tap is dropped and not kept for later: chest 1 appears only once in the list checked
    // after 1.1 s.
    tapChest(1);
    EXPECT_TRUE(tapped.empty());
    EXPECT_TRUE(ring->lockOpen());
    until(1.1);
    for (int i = 1; i <= 8; ++i) tapChest(i);
    // At 1.1 s only chests 1 to 5 are there. The times below fit 0.2 s per chest: 6 * 0.2 = 1.2, 7
    // * 0.2 = 1.4 and 8 * 0.2 = 1.6.
    EXPECT_EQ(tapped, (std::vector<int>{1, 2, 3, 4, 5}));
    struct Case {
        int chest;
        double shown;
    } cases[] = {{6, 1.2}, {7, 1.4}, {8, 1.6}};
    for (const auto& c : cases) {
        // The extra 0.05 s, about three frames, keeps the tap clear of the frame on which the
        // chest appears.
        until(c.shown + 0.05);
        tapped.clear();
        tapChest(c.chest);
        EXPECT_EQ(tapped, (std::vector<int>{c.chest}));
    }
    until(2);
    for (int i = 1; i <= 8; ++i) EXPECT_DOUBLE_EQ(ring->chestNode(i)->scale().x, 1) << i;
}

TEST_F(RaffleBoxTest, AnOpenedChestTakesNoFurtherTap) {
    until(2);
    ring->openBox(4);
    tapChest(4);
    tapChest(3);
    EXPECT_EQ(tapped, (std::vector<int>{3}));
    // boxNum counts the chests still closed, 8 - 1 = 7. Opening the same chest again must not
    // lower it, or the ring would seem empty too early.
    EXPECT_EQ(ring->boxNum(), 7);
    ring->openBox(4);  // again: nothing more
    EXPECT_EQ(ring->boxNum(), 7);
}

TEST_F(RaffleBoxTest, UnlockReportsEmptyOnlyOnceEveryChestIsOpen) {
    until(2);
    for (int i = 1; i <= 7; ++i) {
        ring->openBox(i);
        // The check for an empty ring is made on unlocking and not on opening, so the two calls go
        // in pairs here.
        ring->unlockCCB();
    }
    EXPECT_EQ(empties, 0);
    ring->openBox(8);
    ring->unlockCCB();
    ring->unlockCCB();
    // Each unlock of an empty ring reports again, so two unlocks give two events and a listener
    // has to cope with repeats.
    EXPECT_EQ(empties, 2);
}

TEST_F(RaffleBoxTest, TwoOpeningsEachEndTheirOwnFireworkAndTheChestsGoOnceItDied) {
    until(2);
    ring->openBox(1);
    loop.run(6);  // 0.1 s
    ring->openBox(2);
    // The nodes are kept now because chestNode returns null once a chest has gone.
    auto first = ring->chestNode(1), second = ring->chestNode(2);
    auto armatureOf = [](const std::shared_ptr<host::Node>& n) {
        // Only direct children are searched, so the armature must hang on the chest's node itself.
        for (const auto& c : n->children())
            if (velm::csa::csaOf(*c)) return true;
        return false;
    };
    // The first opening ends first: its chest loses its armature while the second still opens.
    bool firstEndedAlone = false;
    for (int i = 0; i < 600 && (ring->chestNode(1) || ring->chestNode(2)); ++i) {
        loop.step();
        // Checked on every frame, since the openings start only 0.1 s apart and the moment with
        // one armature left is short.
        if (!armatureOf(first) && armatureOf(second)) firstEndedAlone = true;
    }
    EXPECT_TRUE(firstEndedAlone);
    EXPECT_FALSE(ring->chestNode(1));
    EXPECT_FALSE(ring->chestNode(2));
    // The nodes live on through the test's pointers, so a missing parent shows that they were
    // taken out of the scene and not merely forgotten by the ring.
    EXPECT_FALSE(first->parent());
    EXPECT_FALSE(second->parent());
}

TEST_F(RaffleBoxTest, TheFlyOutEndsOnAHiddenPausedGlowAndCallsBack) {
    until(2);
    bool done = false;
    ring->flyOut([&] { done = true; });
    for (int i = 0; i < 600 && !done; ++i) loop.step();
    EXPECT_TRUE(done);
    // The glow is hidden and paused but not destroyed: its player must still be there after the
    // fly-out.
    EXPECT_FALSE(ring->glow()->isVisible());
    ASSERT_NE(velm::csa::csaOf(*ring->glow()), nullptr);
    EXPECT_TRUE(velm::csa::csaOf(*ring->glow())->paused());
}

TEST_F(RaffleBoxTest, TheRingStandsBehindTheNodesChildrenAndGoesWithRemove) {
    auto existing = centre->newNode();
    ASSERT_NE(centre->children().front(), existing);  // the ring of the fixture stands first
    auto other = game::RaffleBox::create(agent, centre);
    // A new ring goes in at the front of the node's children, ahead of the first ring and of the
    // existing child.
    EXPECT_EQ(centre->children().front(), other->node());
    // These raw pointers serve only as keys for the lookup at the end and are not followed, as the
    // nodes behind them may be gone after remove().
    std::vector<const host::Node*> displays{other->node().get()};
    for (int i = 1; i <= game::kRingChests; ++i) displays.push_back(other->chestNode(i).get());
    other->remove();
    EXPECT_FALSE(other->node()->parent());
    EXPECT_TRUE(other->rtAgent->isRemoved());
    // No touch node stays behind for a node of the ring: a later node at the same address
    // could not take one.
    for (const host::Node* d : displays) EXPECT_FALSE(velm::ui::gesture().touchNodeOf(d));
}

}  // namespace
