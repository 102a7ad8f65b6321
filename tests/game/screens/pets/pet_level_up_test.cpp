// The level-up panel: the order and timing of the pops and rising texts, the top level, the
// attack gained and closing without `updateView`.
#include "game/screens/pets/pet_level_up.h"

#include <gtest/gtest.h>

#include <map>

#include "game/screens/pets/pet_support.h"
#include "game/services/backspace.h"
#include "game/services/record/record.h"

namespace {

// Presses the level-up button of a panel and follows, frame by frame, the pops and rising texts
// that come after it. The new level is in the panel and the record as soon as the press returns,
// while the effects need the loop to run. `timeline` turns those frames into a table of first
// appearances, from which the tests read order, spacing and absence. The remaining tests cover the
// top level and the callbacks to the opener.
class LevelupTest : public testsupport::PetScreensTest {
protected:
    std::shared_ptr<game::Levelup> open(
        int level, std::function<void()> unlock = [] {}, std::function<void()> update = {}) {
        own(1, 1, level);
        // Plenty of both materials, so that no level-up here is stopped by its cost.
        game::record().addstuff1(1e6);
        game::record().addstuff2(1e6);
        auto panel = game::Levelup::create(agent, {1, 1, std::move(unlock), std::move(update)});
        loop.run(3);
        return panel;
    }
    /// Frame (from the press) at which each symbol first popped above scale 1.2, or was first
    /// shown, over `frames` frames.
    std::map<std::string, int> timeline(game::Levelup& panel, int frames) {
        // A symbol that never popped or showed has no entry, so absence is tested with `count`.
        std::map<std::string, int> first;
        for (int f = 1; f <= frames; ++f) {
            loop.step();
            for (const char* s : {"pet_level", "icon_candy", "icon_candy2"})
                if (!first.count(s) && game::symbolNode(*panel.layout.symbols, s)->scale().x > 1.2)
                    first[s] = f;
            for (const char* s : {"img_levelup", "img_move_atk", "img_move_skill"})
                if (!first.count(s) && shown(panel.layout, s)) first[s] = f;
        }
        return first;
    }
};

TEST_F(LevelupTest, FourToFivePopsThreeTimesInTurnAndRaisesThreeTextsASecondApart) {
    auto panel = open(4);
    ASSERT_TRUE(panel);
    (*panel->layout.selectors)["btt_up"]->dispatch({});
    EXPECT_EQ(panel->level(), 5);
    EXPECT_EQ(game::ownedPet(1, 1)->level, 5);
    EXPECT_FALSE(shown(panel->layout, "btt_up"));
    EXPECT_TRUE(shown(panel->layout, "img_levelup"));  // at once
    auto t = timeline(*panel, 150);
    // Checked before the lookups below, because `operator[]` on a map would insert a missing name
    // with frame 0.
    ASSERT_TRUE(t.count("pet_level") && t.count("icon_candy") && t.count("icon_candy2"));
    EXPECT_LT(t["pet_level"], t["icon_candy"]);
    EXPECT_LT(t["icon_candy"], t["icon_candy2"]);
    // 0.6 s at 60 frames a second are 36 frames.
    EXPECT_NEAR(t["icon_candy"] - t["pet_level"], 36, 3);  // each pop takes 0.6 s
    // The three texts start at 0, 1 and 2 seconds, so the second comes near frame 60 and the third
    // near frame 120.
    EXPECT_NEAR(t["img_move_atk"], 60, 2);
    EXPECT_NEAR(t["img_move_skill"], 120, 2);
    EXPECT_TRUE(shown(panel->layout, "btt_up"));
    EXPECT_EQ(text(panel->layout, "font_atk"), "+15");
    EXPECT_EQ(text(panel->layout, "fnt_petlevel"), "5");
}

TEST_F(LevelupTest, FiveToSixHasNoThirdPopAndNoSkillText) {
    // The same 150 frames as from level 4 to 5, so the third pop and the skill text would have had
    // time to appear.
    auto panel = open(5);
    (*panel->layout.selectors)["btt_up"]->dispatch({});
    auto t = timeline(*panel, 150);
    EXPECT_TRUE(t.count("icon_candy"));
    EXPECT_FALSE(t.count("icon_candy2"));
    EXPECT_FALSE(t.count("img_move_skill"));
}

TEST_F(LevelupTest, NineteenToTwentyHidesTheUpButtonForGoodAndShowsTheTopCosts) {
    auto panel = open(19);
    (*panel->layout.selectors)["btt_up"]->dispatch({});
    // Long enough for the effects to end, after which the button would return at a lower level.
    loop.run(200);
    EXPECT_EQ(panel->level(), 20);
    EXPECT_FALSE(shown(panel->layout, "bt_up"));
    EXPECT_FALSE(shown(panel->layout, "btt_up"));
    EXPECT_EQ(text(panel->layout, "fnt_stuff_1"), "0");
    EXPECT_EQ(text(panel->layout, "fnt_stuff_2"), "0");
    (*panel->layout.selectors)["btt_up"]->dispatch({});
    // The selector can still be dispatched with the button hidden, and the level must not pass 20.
    EXPECT_EQ(panel->level(), 20);
}

TEST_F(LevelupTest, APetAtTheTopHidesTheUpButtonAtOnce) {
    auto panel = open(20);
    EXPECT_FALSE(shown(panel->layout, "bt_up"));
}

TEST_F(LevelupTest, ClosingUnlocksTheOpenerThenRefreshesItOrUnlocksAloneWithoutARefresh) {
    std::vector<std::string> calls;
    auto panel = open(
        3, [&] { calls.push_back("unlock"); }, [&] { calls.push_back("update"); });
    (*panel->layout.selectors)["btt_exit"]->dispatch({});
    // The order matters: the opener is unlocked before it is refreshed.
    EXPECT_EQ(calls, (std::vector<std::string>{"unlock", "update"}));
    calls.clear();
    // No refresh is passed, so the callback is an empty `std::function`, which would throw if it
    // were called.
    auto alone = open(3, [&] { calls.push_back("unlock"); });
    game::backspace().dispatch();
    EXPECT_EQ(calls, std::vector<std::string>{"unlock"});
}

TEST_F(LevelupTest, APlaceWithoutAnOwnedPetOpensNothingAndUnlocksTheOpener) {
    int unlocks = 0;
    // Nothing is owned at (4, 2): `create` returns null, but it calls the unlock first, or the
    // opener would stay locked with no panel to close.
    EXPECT_FALSE(game::Levelup::create(agent, {4, 2, [&] { ++unlocks; }, {}}));
    EXPECT_EQ(unlocks, 1);
}

}  // namespace
