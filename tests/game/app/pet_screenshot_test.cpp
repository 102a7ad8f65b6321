// The pet home and the level-up panel from the built pack, run in-process and drawn offscreen.
#include <gtest/gtest.h>

#include "game/screens/pets/pet_home.h"
#include "game/screens/pets/pet_level_up.h"
#include "screenshot_support.h"

namespace {

/// The 720 by 1280 design at a fifth, with five owned pets of several grades.
class PetScreenshot : public testsupport::ScreenshotTest<144, 256> {
protected:
    void SetUp() override {
        ScreenshotTest::SetUp();
        for (int id : {10, 14, 19, 38}) game::record().setGuideCompleted(id);
        auto& own = game::record().getOwnPets();
        for (int c = 0; c < 5; ++c) {
            game::PetEntry e;
            e.level = 4 + c * 3;
            e.grade = 1 + c % 3;
            own[c][0] = e;
            game::record().getUsePets()[c] = 1;
        }
    }
};

TEST_F(PetScreenshot, ThePetHomeDrawsPageThreeWithItsCardsTitleBarAndButtons) {
    velm::director().load("ui.pet_home", {velm::Value::table()});
    for (int i = 0; i < 200 && !(game::activePetHome() && game::activePetHome()->handlersBound); ++i)
        loop.step();
    auto home = game::activePetHome();
    ASSERT_TRUE(home && home->handlersBound);
    loop.run(30);
    host::Image shot = shoot("pet_home_screenshot.png");
    SCOPED_TRACE("see " + std::string(VELM_BINARY_DIR) + "/pet_home_screenshot.png");
    auto at = [&](const game::ScreenLayout& l, const std::string& name) {
        return game::symbolNode(*l.symbols, name)->localToWorld({0, 0});
    };
    // The cards stand where the page puts them: slot 1 left, slot 2 right, slot 3 left.
    const auto& cards = home->cards.at(3);
    struct Case {
        int slot;
        double x, y;
    } cases[] = {{1, 195, 360}, {2, 495, 660}, {3, 195, 960}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        host::Vec2 p = cards[c.slot - 1]->layout.ccb->node()->localToWorld({0, 0});
        EXPECT_NEAR(p.x, c.x, 0.5);
        EXPECT_NEAR(p.y, c.y, 0.5);
    }
    // The owned pet of slot 1 is drawn over its glow; the page buttons and the title bar stand out
    // of the backdrop at the screen's left edge.
    host::Vec2 ground{30, 640};
    host::Vec2 pet = at(cards[0]->layout, "node_pet");
    EXPECT_GT(differenceAt(shot, {pet.x, pet.y - 40}, ground), 10);
    EXPECT_GT(differenceAt(shot, at(home->layout, "bt_pet3"), ground), 10);
    EXPECT_GT(differenceAt(shot, at(home->title->layout, "fnt_gem_num"), ground), 10);
}

TEST_F(PetScreenshot, TheLevelUpPanelDrawsThePetAndItsTextsOverTheDimmedScreen) {
    velm::display::newBgColorStage({1, 1, 1, 1});
    auto agent = loop.root()->createChild();
    game::record().addstuff1(1000);
    auto panel = game::Levelup::create(agent, {1, 1, [] {}, {}});
    ASSERT_TRUE(panel);
    loop.run(60);
    panel->up();  // level 4 to 5: every pop and every rising text
    loop.run(20);
    host::Image shot = shoot("pet_levelup_screenshot.png");
    SCOPED_TRACE("see " + std::string(VELM_BINARY_DIR) + "/pet_levelup_screenshot.png");
    EXPECT_EQ(panel->level(), 5);
    auto at = [&](const std::string& name) {
        return game::symbolNode(*panel->layout.symbols, name)->localToWorld({0, 0});
    };
    host::Vec2 dimmed{20, 20};
    const std::uint8_t* g = shot.pixel(int(dimmed.x * kScale), int(dimmed.y * kScale));
    EXPECT_LT(g[0], 200);  // the white ground lies under the mask
    for (const char* symbol : {"img_pet_0", "fnt_petname", "fnt_petlevel", "img_levelup"}) {
        SCOPED_TRACE(symbol);
        host::Vec2 p = at(symbol);
        if (symbol == std::string("img_pet_0")) p.y -= 40;
        EXPECT_GT(differenceAt(shot, p, dimmed), 10);
    }
    agent->remove();
}

}  // namespace
