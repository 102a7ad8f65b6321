// The level-start overlay and its prop bubbles on the built pack: the energy the start spends, the
// shop when it is short, a double tap, the bubbles bought and given back, the pets and the picker.
#include "game/screens/map/ready1.h"

#include <gtest/gtest.h>

#include "game/screens/base/dialogs.h"
#include "game/screens/base/screen_widgets.h"
#include "game/screens/pack_screens_support.h"
#include "game/services/guide/guidemanager.h"
#include "game/services/record/record.h"
#include "velm/ui/touch.h"

namespace {

using testsupport::PackScreensTest;

// Each case feeds one stored time to game::startAnchor and checks the time it hands back. A point
// of energy takes 600 s, so the age of the stored time is the energy, capped here at 20 points.
// Spending moves the time forward by 600 s a point, and no value comes back when the energy does
// not cover the cost.
TEST(StartAnchor, SpendsFromTheClockAsTheEnergyRuleSays) {
    const double now = 1.7e9;
    // `lifetime` is the stored time before the start and `anchor` the expected one after it;
    // std::nullopt stands for a refused start.
    struct Case {
        const char* what;
        double lifetime, cost;
        std::optional<double> anchor;
    } cases[] = {
        {"full (20 of 20), cost 2: 18 left and a whole 600 s to run", now - 12000, 2, now - 18 * 600},
        {"far above full counts as full", now - 60000, 2, now - 18 * 600},
        {"5 of 20 with 200 s run, cost 3: 2 left, the 200 s kept", now - 5 * 600 - 200, 3,
         now - 2 * 600 - 200},
        {"exactly the cost", now - 3 * 600, 3, now},
        {"2 of 20, cost 3: nothing spent", now - 2 * 600 - 599, 3, std::nullopt},
        {"an anchor in the future holds nothing", now + 100, 1, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto a = game::startAnchor(now, 20, c.lifetime, c.cost);
        // Stops the test on a mismatch, so the dereference of `c.anchor` below is reached only
        // when both sides hold a value.
        ASSERT_EQ(a.has_value(), c.anchor.has_value());
        if (a) EXPECT_DOUBLE_EQ(*a, *c.anchor);
    }
}

// Opens the overlay on an agent of its own under the loop's root. Tests drive it by real touches
// (tapWidget) or by calling a selector directly (select), then read the record, the widgets, and
// the scenes and dialogs that the base class has collected.
class Ready1Test : public PackScreensTest {
protected:
    // The base goes first because it installs the record that completeGuides writes to. The
    // tutorials must be marked before a test opens the overlay, or one could start and get in the
    // way.
    void SetUp() override {
        PackScreensTest::SetUp();
        agent = loop.root()->createChild();
        completeGuides(guidesDone());
    }
    // Virtual so that a derived fixture can leave a tutorial open; SetUp runs on the complete
    // object, so the override is the one called.
    virtual std::vector<int> guidesDone() const { return {2, 13, 31, 33, 34}; }
    // The overlay and its agent go before the base class resets the services they were opened
    // with.
    void TearDown() override {
        overlay.reset();
        agent->remove();
        PackScreensTest::TearDown();
    }
    // May be called several times in a test: the new overlay replaces the pointer to the former
    // one. `unlocks` keeps counting across the calls, so later checks must allow for earlier
    // closes.
    void open(int level) {
        auto a = std::make_shared<game::ScreenArgs>();
        a->rtAgent = agent;
        a->level = level;
        a->unlock = [this](const game::UnlockResult&) { ++unlocks; };
        overlay = game::Ready1::create(a);
        run(4);
    }
    std::string text(const std::string& name) {
        return game::widgetOf<velm::gameui3::Label>(overlay->layout, name)->text()->text();
    }
    // Slots count from 1 as in the tests' wording, while `items` is indexed from 0.
    std::string bubbleText(int slot, const std::string& name) {
        return game::widgetOf<velm::gameui3::Label>(overlay->items[slot - 1]->layout, name)->text()->text();
    }
    bool shown(const std::string& name) { return game::widgetOf(overlay->layout, name)->visible; }
    // Sends a touch at the origin of the widget's node through the gesture code, so whatever
    // blocks a real touch, such as a disabled button, blocks this one too.
    void tapWidget(const game::ScreenLayout& layout, const std::string& name) {
        auto p = screenOf(*game::widgetOf(layout, name)->node);
        tap(p.x, p.y);
    }
    // Calls the layout's handler directly and bypasses the touch handling; `at` throws when the
    // layout has no such selector.
    void select(const std::string& selector) { overlay->layout.selectors->at(selector)->dispatch({}); }

    std::shared_ptr<host::Agent> agent;
    std::shared_ptr<game::Ready1> overlay;
    int unlocks = 0;
};

TEST_F(Ready1Test, ShowsTheLevelItsCostTargetsStepsAndTheme) {
    // The pairs are out of order on purpose. Code 10001 comes first on screen with its later count
    // 30 instead of 25, then 10005 with 12, then 10009, whose -3 is shown as 0.
    writeLevel(7, 2, 24, {{10005, 12}, {10001, 25}, {10009, -3}, {10001, 30}});
    open(7);
    EXPECT_EQ(text("font_level_num"), "007");
    EXPECT_EQ(text("font_life"), "2");
    EXPECT_EQ(text("font_step"), "24");
    // The targets in the mission table's order; a later pair of a code replaces the earlier one.
    EXPECT_EQ(text("font_target1"), "x30");
    EXPECT_EQ(text("font_target2"), "x12");
    EXPECT_EQ(text("font_target3"), "x0");  // a negative count shows as 0
    EXPECT_TRUE(shown("layer_frame_3"));
    EXPECT_TRUE(shown("img_ice"));
    EXPECT_TRUE(shown("theme_2"));
    EXPECT_FALSE(shown("img_grass"));
    EXPECT_FALSE(shown("theme_1"));
}

TEST_F(Ready1Test, StartSpendsTheEnergyAndEntersTheLevelWithTheBoughtProps) {
    writeLevel(12, 1, 30, {{10002, 10}});
    // 12000 s at 600 s a point is exactly the full 20 points.
    game::record().setTime(now - 12000);
    game::record().getUserInfos().gold = 20000;
    open(12);
    overlay->items[0]->layout.selectors->at("btt_item")->dispatch({});
    select("btt_start");
    // Three frames are 0.05 s: the tap alone must not have loaded the scene yet.
    run(3);
    EXPECT_TRUE(requests.empty());  // 0.1 s after the tap
    ASSERT_TRUE(runUntil([&] { return !requests.empty(); }, 120));
    EXPECT_EQ(requests[0].scene, "ui.pet_ingame");
    const velm::Value& args = requests[0].args.at(0);
    EXPECT_EQ(args["level"], velm::Value(12));
    // The `item` argument is keyed by slot from 1: the bought slot holds true and a slot that was
    // not bought is absent, not false.
    EXPECT_EQ(args["item"][1], velm::Value(true));
    EXPECT_TRUE(args["item"][2].isNil());
    // 20 points less the cost of 2 leave 18, so the stored time is 18 * 600 s back.
    EXPECT_DOUBLE_EQ(game::record().getTime(), now - 18 * 600);
    EXPECT_DOUBLE_EQ(game::record().getgold(), 10000);  // the bought prop stays paid
    // Starting the level does not go through the opener's unlock callback; that is for leaving the
    // overlay.
    EXPECT_EQ(unlocks, 0);
}

TEST_F(Ready1Test, ADoubleTapOnStartChargesTheEnergyOnce) {
    writeLevel(31, 1, 30, {{10002, 10}});
    game::record().setTime(now - 12000);  // full: a second start could be paid too
    open(31);
    // Both taps are real touches one frame apart, so the second arrives while the first start is
    // still under way.
    tapWidget(overlay->layout, "bt_start");
    run(1);
    tapWidget(overlay->layout, "bt_start");
    run(60);
    // The full 20 points less 3 leave 17; a second charge would have left 14.
    EXPECT_DOUBLE_EQ(game::record().getTime(), now - 17 * 600);  // 3 points, once
    ASSERT_TRUE(runUntil([&] { return !requests.empty(); }, 120));
    // Another second of frames gives a late second load the time to show up before the requests
    // are counted.
    run(60);
    EXPECT_EQ(requests.size(), 1u);
}

TEST_F(Ready1Test, ShortEnergyOpensTheShopsEnergyTabAndSpendsNothing) {
    writeLevel(40, 2, 30, {{10002, 10}});
    // 1200 s are 2 points, which is less than this level costs.
    game::record().setTime(now - 2 * 600);
    open(40);
    select("btt_start");
    run(10);
    // The stored time is untouched, so a refused start takes no part of the energy.
    EXPECT_DOUBLE_EQ(game::record().getTime(), now - 2 * 600);
    ASSERT_EQ(dialogsOpened.size(), 1u);
    EXPECT_EQ(dialogsOpened[0].first, game::kShop);
    EXPECT_EQ(dialogsOpened[0].second->name, std::optional<std::string>("energy"));
    EXPECT_TRUE(overlay->layout.ccb->node()->isVisible());
    // When the shop closes the overlay answers again, and start may be tapped anew.
    dialogsOpened[0].second->unlock(std::nullopt);
    // Ten points are enough now, so the same selector must lead to the scene; this also shows that
    // the refused start left no lock behind.
    game::record().setTime(now - 10 * 600);
    select("btt_start");
    ASSERT_TRUE(runUntil([&] { return !requests.empty(); }, 120));
}

TEST_F(Ready1Test, BubblesOfLevelSevenSellOnlyTheFirstPropAndGiveTheGoldBack) {
    writeLevel(7, 1, 30, {{10002, 10}});
    game::record().getUserInfos().gold = 12000;
    open(7);
    EXPECT_EQ(bubbleText(1, "font_price"), "10000");
    EXPECT_EQ(bubbleText(2, "font_txt"), "11关解锁");
    EXPECT_EQ(bubbleText(3, "font_txt"), "12关解锁");
    EXPECT_EQ(bubbleText(4, "font_txt"), "敬请期待");
    EXPECT_EQ(bubbleText(5, "font_txt"), "敬请期待");
    // Slots 2 to 5 show an unlock level or a notice instead of a price, and touching them must
    // leave the gold alone.
    for (int slot = 2; slot <= 5; ++slot) tapWidget(overlay->items[slot - 1]->layout, "bt_item");
    EXPECT_DOUBLE_EQ(game::record().getgold(), 12000);
    // The first tap pays 10000 of the 12000 and leaves 2000; a second tap on the same bubble
    // undoes the purchase and returns the full price.
    tapWidget(overlay->items[0]->layout, "bt_item");
    EXPECT_DOUBLE_EQ(game::record().getgold(), 2000);
    EXPECT_TRUE(overlay->items[0]->selectItem());
    run(30);
    tapWidget(overlay->items[0]->layout, "bt_item");
    EXPECT_DOUBLE_EQ(game::record().getgold(), 12000);
    EXPECT_FALSE(overlay->items[0]->selectItem());
    overlay->items[1]->clearItem();  // not bought: nothing changes
    EXPECT_DOUBLE_EQ(game::record().getgold(), 12000);
}

TEST_F(Ready1Test, BubblesRefuseWhatTheGoldCannotPayAndLeavingGivesItBack) {
    // `taps` lists the slots pressed in order, `after` the gold left by them, and `bought` the
    // state of slots 1 to 3. In the first case 20000 falls to 10000 and then to 2200, and the
    // third prop is refused.
    struct Case {
        double gold;
        std::vector<int> taps;
        double after;
        std::vector<bool> bought;
    } cases[] = {
        {20000, {1, 2, 3}, 2200, {true, true, false}},  // 17,800 for two; the bomb is 36,000
        {10000, {1}, 0, {true, false, false}},          // exactly the price
        {9999, {1}, 9999, {false, false, false}},
    };
    // Level 12 is needed because slot 3 unlocks only there and slot 2 at level 11.
    writeLevel(12, 1, 30, {{10002, 10}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gold);
        game::record().getUserInfos().gold = c.gold;
        open(12);
        for (int slot : c.taps) overlay->items[slot - 1]->layout.selectors->at("btt_item")->dispatch({});
        EXPECT_DOUBLE_EQ(game::record().getgold(), c.after);
        for (int slot = 1; slot <= 3; ++slot)
            EXPECT_EQ(overlay->items[slot - 1]->selectItem(), c.bought[slot - 1]);
        // The counter runs on through the cases, so each one checks its own single step.
        const int before = unlocks;
        overlay->exit();  // the exit button's work: every bought prop's gold comes back
        EXPECT_DOUBLE_EQ(game::record().getgold(), c.gold);
        EXPECT_EQ(unlocks, before + 1);
    }
}

TEST_F(Ready1Test, TheBackKeyLeavesLikeTheExitButtonAndGivesTheGoldBack) {
    writeLevel(7, 1, 30, {{10002, 10}});
    game::record().getUserInfos().gold = 12000;
    open(7);
    overlay->items[0]->layout.selectors->at("btt_item")->dispatch({});
    // No frame runs between the key and the checks: the refund, the callback and the closed state
    // must all be there when the dispatch returns.
    game::backspace().dispatch();
    EXPECT_DOUBLE_EQ(game::record().getgold(), 12000);
    EXPECT_EQ(unlocks, 1);
    EXPECT_TRUE(overlay->isClosed());
}

TEST_F(Ready1Test, AColourWithoutAPetShowsItsEggAndItsPetButtonOffersTheEgg) {
    writeLevel(6, 1, 30, {{10002, 10}});
    game::record().buyPet(2, 1);  // red owned and in use
    open(6);
    EXPECT_TRUE(shown("font_price1"));
    EXPECT_FALSE(shown("font_price2"));
    EXPECT_EQ(text("font_level2"), "1");
    // The picker has nothing to choose from for a colour without a pet, so its button is disabled.
    EXPECT_FALSE(game::widgetOf<velm::gameui3::Button3State>(overlay->layout, "bt_change1")->isEnabled());
    EXPECT_TRUE(game::widgetOf<velm::gameui3::Button3State>(overlay->layout, "bt_change2")->isEnabled());
    select("btt_pet1");
    ASSERT_EQ(dialogsOpened.size(), 1u);
    EXPECT_EQ(dialogsOpened[0].first, game::kBuyPetTips);
    // `index` carries the colour and `petid` the position within it, both counted from 1.
    EXPECT_EQ(dialogsOpened[0].second->index, std::optional<int>(1));
    EXPECT_EQ(dialogsOpened[0].second->petid, std::optional<int>(1));
    // The purchase redraws the pets; its close unlocks the overlay.
    game::record().buyPet(1, 1);
    game::record().usePet(1, 1);
    dialogsOpened[0].second->updateView();
    EXPECT_FALSE(shown("font_price1"));
    select("btt_pet2");  // a pet in use: the level-up
    ASSERT_EQ(dialogsOpened.size(), 2u);
    EXPECT_EQ(dialogsOpened[1].first, game::kPetLevelUp);
    EXPECT_EQ(dialogsOpened[1].second->pos_id, std::optional<int>(2));
    EXPECT_EQ(dialogsOpened[1].second->pet_id, std::optional<int>(1));
    EXPECT_TRUE(dialogsOpened[1].second->unlockCCB);
}

TEST_F(Ready1Test, ThePickerOpensClosesSwitchesAndPutsThePetInUseFirst) {
    writeLevel(6, 1, 30, {{10002, 10}});
    game::record().buyPet(2, 1);
    game::record().buyPet(2, 2);
    game::record().buyPet(3, 1);
    game::record().usePet(2, 2);
    open(6);
    // Reads the row's place afresh on each call, because opening the picker reorders the rows.
    auto y = [&](int k) { return game::widgetOf(overlay->layout, "btt_pet_" + std::to_string(k))->y; };
    // Taken before the picker opens, these are the rows' places in their plain order.
    const double home1 = y(1), home2 = y(2);
    select("btt_change2");
    EXPECT_EQ(overlay->selectedpetinfo, std::optional<int>(2));
    EXPECT_TRUE(shown("petcontrol"));
    EXPECT_DOUBLE_EQ(y(2), home1);  // the pet in use stands first
    EXPECT_DOUBLE_EQ(y(1), home2);
    // While the picker is open, start does not answer touches.
    auto start = game::widgetOf<velm::gameui3::Button3State>(overlay->layout, "bt_start");
    // `uiNode` is a weak pointer, so it is locked for each look at the touch state.
    EXPECT_TRUE(start->uiNode.lock()->isDisabled());
    // The same button closes the picker it opened, and start answers again.
    select("btt_change2");
    EXPECT_EQ(overlay->selectedpetinfo, std::nullopt);
    EXPECT_FALSE(shown("petcontrol"));
    EXPECT_FALSE(start->uiNode.lock()->isDisabled());
    select("btt_change2");
    // Another colour's button switches the open picker without closing it. Colour 3 owns only its
    // first pet, so the first row is back in its plain place.
    select("btt_change3");
    EXPECT_EQ(overlay->selectedpetinfo, std::optional<int>(3));
    EXPECT_DOUBLE_EQ(y(1), home1);
    // Choosing: an unowned second pet offers its egg and leaves the picker open.
    select("btt_pet_2");
    ASSERT_EQ(dialogsOpened.size(), 1u);
    EXPECT_EQ(dialogsOpened[0].second->petid, std::optional<int>(2));
    EXPECT_EQ(overlay->selectedpetinfo, std::optional<int>(3));
    dialogsOpened[0].second->unlock(std::nullopt);
    select("btt_pet_3");  // an unowned third pet: nothing
    EXPECT_EQ(overlay->selectedpetinfo, std::optional<int>(3));
    select("btt_change2");
    select("btt_pet_1");
    // getUsePets is indexed from 0, so entry 1 belongs to colour 2. Choosing an owned pet records
    // it and closes the picker.
    EXPECT_EQ(game::record().getUsePets()[1], std::optional<int>(1));
    EXPECT_EQ(overlay->selectedpetinfo, std::nullopt);
}

// Leaves tutorial 13 open, the one the first prop's bubble belongs to, and keeps the others
// completed so that none of them starts instead.
class Ready1GuideTest : public Ready1Test {
protected:
    std::vector<int> guidesDone() const override { return {2, 31, 33, 34}; }
};

TEST_F(Ready1GuideTest, TheFirstPropsTutorialStartsOnlyOnLevelSevenAndOnlyOnce) {
    game::record().getUserInfos().gold = 100;
    writeLevel(8, 1, 30, {{10002, 10}});
    open(8);
    EXPECT_EQ(game::guideManager().playing(), std::nullopt);
    // Closes the level 8 overlay before the next one opens, so that two do not stand on the agent
    // together.
    overlay->exit();
    writeLevel(7, 1, 30, {{10002, 10}});
    open(7);
    EXPECT_EQ(game::guideManager().playing(), std::optional<int>(13));
    // The tutorial waits for the bubble's tap, then is done and never starts again.
    overlay->items[0]->layout.widgets->at("bt_item");
    auto bt = game::widgetOf<velm::gameui3::Button3State>(overlay->items[0]->layout, "bt_item");
    // Fires the button's own event instead of a touch, so the result does not depend on where the
    // bubble is or on what covers it.
    bt->evTapped->dispatch({});
    run(2);
    EXPECT_TRUE(game::record().isGuideCompleted(13));
    overlay->exit();
    // Tutorial 13 is completed in the record by now, so level 7 alone no longer starts it.
    open(7);
    EXPECT_EQ(game::guideManager().playing(), std::nullopt);
}

}  // namespace
