// The eggs of a level's empty pet slots: the price each shows beside its currency is what its
// egg dialog takes from the player's gems.
#include <gtest/gtest.h>

#include "game/core/board.h"
#include "game/core/buy_pet_tips.h"
#include "game/core/game.h"
#include "game/core/pet.h"
#include "game/data/shop.h"
#include "game/screens/pets/buy_pet_tips.h"
#include "game/services/record/record.h"
#include "play_support.h"
#include "velm/gameui3/widgets.h"
#include "velm/gfx/sprite.h"
#include "velm/gfx/text/text.h"

namespace {

using testsupport::PlayTest;

class EggPriceTest : public PlayTest {};

TEST_F(EggPriceTest, EachEmptySlotShowsThePriceAndCurrencyThatItsEggDialogCharges) {
    game::record().getOwnPets() = {};
    game::record().addgem(100000);
    auto s = startLevel(5);
    ASSERT_TRUE(s && waitForBoard(*s));
    auto& board = coreGame(*s).board();
    for (int colour = 1; colour <= 5; ++colour) {
        SCOPED_TRACE("colour " + std::to_string(colour));
        // A purchase builds the panel again.
        auto* panel = dynamic_cast<game::core::PetSkill*>(board.petSkillInfo());
        ASSERT_NE(panel, nullptr);
        const std::string n = std::to_string(colour);
        auto* price = dynamic_cast<velm::gameui3::Label*>(panel->widget("font_price" + n));
        auto* icon = dynamic_cast<velm::gameui3::Sprite*>(panel->widget("img_price" + n));
        ASSERT_TRUE(price && icon && icon->sprite);
        EXPECT_TRUE(panel->widget("price" + n)->getNode()->isVisible());
        const std::string shown = price->text()->text();
        const std::string currency = icon->sprite->getActionName();

        // The egg's own dialog, opened by a tap on the slot, and its purchase.
        auto* pet = dynamic_cast<game::core::BoardPet*>(board.getPet(colour));
        ASSERT_NE(pet, nullptr);
        const host::Vec2 egg = screenOf(*pet->node);
        tap(egg.x, egg.y - 60);
        run(10);
        auto dialog = game::BuyPetTips::latest().lock();
        ASSERT_TRUE(dialog && dialog->index() == colour);
        const game::data::ShopEntry* charged = game::data::shopTable().buyPetEntry(colour, dialog->petid());
        ASSERT_NE(charged, nullptr);
        const double before = game::record().getgem();
        dialog->buy();
        run(2);
        ASSERT_TRUE(dialog->bought());
        EXPECT_EQ(shown, std::to_string(int(before - game::record().getgem())));
        EXPECT_EQ(charged->cost.type, "gem");
        EXPECT_EQ(currency, "ui_public_gem.png");
        dialog->exit(std::string("esc"));
        run(10);
    }
}

}  // namespace
