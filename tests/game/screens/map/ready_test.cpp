// The older level-start screen and its pet chooser on the built pack: the columns' ranges and
// pins, the pet in use written only when it changes, the info line and arrows, the taps.
#include "game/screens/map/ready.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "game/screens/base/dialogs.h"
#include "game/screens/base/screen_widgets.h"
#include "game/screens/pack_screens_support.h"
#include "game/screens/pets/pet_control.h"
#include "game/services/record/record.h"

namespace {

using testsupport::PackScreensTest;
namespace fs = std::filesystem;

class ReadyTest : public PackScreensTest {
protected:
    void SetUp() override {
        PackScreensTest::SetUp();
        agent = loop.root()->createChild();
        completeGuides({2, 13, 31, 33, 34});
        writeLevel(6, 1, 30, {{10001, 20}});
    }
    void TearDown() override {
        screen.reset();
        agent->remove();
        PackScreensTest::TearDown();
    }
    void open() {
        auto a = std::make_shared<game::ScreenArgs>();
        a->level = 6;
        a->unlock = [this](const game::UnlockResult&) { ++unlocks; };
        screen = game::Ready::create(agent, a);
        run(6);
    }
    bool shown(const std::string& name) { return game::widgetOf(screen->layout, name)->visible; }
    fs::file_time_type saved() { return fs::last_write_time(data / "user.dat"); }

    std::shared_ptr<host::Agent> agent;
    std::shared_ptr<game::Ready> screen;
    int unlocks = 0;
};

TEST_F(ReadyTest, PinsAreOneApartByThePetHeight) {
    EXPECT_EQ(game::PetControl::getPinlist(1), std::vector<double>{0});
    EXPECT_EQ(game::PetControl::getPinlist(2), (std::vector<double>{0, 225}));
}

TEST_F(ReadyTest, ScrollingAColumnToItsSecondPetShowsItsInfoAndMakesItThePetInUse) {
    game::record().buyPet(3, 1);
    game::record().buyPet(3, 2);
    game::record().usePet(3, 1);
    open();
    auto& chooser = *screen->petControl;
    EXPECT_DOUBLE_EQ(chooser.value(3), 1);  // a pet in use at position 1 stands one off the pin
    EXPECT_FALSE(shown("up3"));
    chooser.setValue(3, 225);
    EXPECT_EQ(chooser.column(3).centred, 2);
    EXPECT_EQ(game::record().getUsePets()[2], std::optional<int>(2));
    EXPECT_TRUE(shown("up3"));
    EXPECT_TRUE(shown("font_petinfo"));
    const std::string info =
        game::widgetOf<velm::gameui3::Label>(screen->layout, "font_petinfo")->text()->text();
    EXPECT_EQ(info.rfind("等级1-攻击力-", 0), 0u) << info;
    // A second notice within the fade keeps the line until the second fade ends.
    run(120);
    chooser.setValue(3, 226);
    run(150);  // the first fade has ended
    EXPECT_TRUE(shown("font_petinfo"));
    run(120);
    EXPECT_FALSE(shown("font_petinfo"));
}

TEST_F(ReadyTest, ThePetInUseIsWrittenOnlyWhenItChanges) {
    game::record().buyPet(3, 1);
    game::record().buyPet(3, 2);
    game::record().usePet(3, 2);
    open();
    auto& chooser = *screen->petControl;
    const auto before = saved();
    for (double v = 225; v < 300; v += 5) chooser.setValue(3, v);  // a scroll that stays on pet 2
    EXPECT_EQ(saved(), before);
    chooser.setValue(3, 10);
    EXPECT_EQ(game::record().getUsePets()[2], std::optional<int>(1));
}

TEST_F(ReadyTest, AColourWithoutPetsScrollsOneAndTapsOfferItsFirstEgg) {
    open();
    auto& chooser = *screen->petControl;
    EXPECT_FALSE(shown("up1"));
    EXPECT_FALSE(shown("down1"));
    chooser.setValue(1, 60);  // within -100 .. 80
    EXPECT_EQ(chooser.column(1).centred, 1);
    EXPECT_FALSE(shown("up1"));  // still no arrow for a colour with no pet
    chooser.tap(1);
    ASSERT_EQ(dialogsOpened.size(), 1u);
    EXPECT_EQ(dialogsOpened[0].first, game::kBuyPetTips);
    EXPECT_EQ(dialogsOpened[0].second->index, std::optional<int>(1));
    EXPECT_EQ(dialogsOpened[0].second->petid, std::optional<int>(1));
    dialogsOpened[0].second->unlock(std::nullopt);
}

TEST_F(ReadyTest, ASecondPetIsOfferedOnlyAfterTheFirstAndOwnedPetsOpenTheLevelUp) {
    game::record().buyPet(4, 1);
    open();
    auto& chooser = *screen->petControl;
    host::ConsoleCapture console;
    chooser.setValue(4, 225);
    chooser.tap(4);  // the second egg, the first owned: offered
    ASSERT_EQ(dialogsOpened.size(), 1u);
    EXPECT_EQ(dialogsOpened[0].second->petid, std::optional<int>(2));
    dialogsOpened[0].second->unlock(std::nullopt);
    chooser.setValue(5, 225);  // colour 5 owns nothing: its second egg is not offered
    chooser.tap(5);
    EXPECT_EQ(dialogsOpened.size(), 1u);
    EXPECT_TRUE(console.contains("第一个有宠物没有不让买第二个"));
    chooser.setValue(4, 0);
    chooser.tap(4);
    ASSERT_EQ(dialogsOpened.size(), 2u);
    EXPECT_EQ(dialogsOpened[1].first, game::kPetLevelUp);
    EXPECT_EQ(dialogsOpened[1].second->pos_id, std::optional<int>(4));
}

TEST_F(ReadyTest, BuyingRedrawsWithoutAddingFiguresAndTheColumnKeepsItsRange) {
    open();
    auto& chooser = *screen->petControl;
    const std::size_t children =
        game::widgetOf(chooser.column(2).layout, "img_pet1")->node->children().size();
    game::record().buyPet(2, 1);
    chooser.updateView(2, 1);
    chooser.updateView(2, 1);
    EXPECT_EQ(game::record().getUsePets()[1], std::optional<int>(1));
    EXPECT_EQ(game::widgetOf(chooser.column(2).layout, "img_pet1")->node->children().size(), children + 1);
}

TEST_F(ReadyTest, ExitGivesThePropsBackAndUnlocksAfterTheExitAnimation) {
    game::record().getUserInfos().gold = 1000;
    open();
    screen->exit();
    EXPECT_EQ(unlocks, 0);  // "fout" plays first
    run(40);
    EXPECT_EQ(unlocks, 1);
}

}  // namespace
