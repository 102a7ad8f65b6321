// The pet information panel: the form by level, the texts as the record holds them, the close.
#include "game/screens/pets/pet_info.h"

#include <gtest/gtest.h>

#include "game/screens/pets/pet_support.h"
#include "game/services/backspace.h"
#include "game/services/record/record.h"

namespace {

// Opens the information panel on pets written straight into the save record and compares its form
// and labels with the record and the pet table. Each panel gets an unlock callback that counts its
// calls, so closing by method or by back key can be seen to release the opener exactly once.
class PetInfoTest : public testsupport::PetScreensTest {};

TEST_F(PetInfoTest, TheFormFollowsTheLevelWhateverTheGrade) {
    struct Case {
        int level, grade, form;
    } cases[] = {{4, 3, 1}, {5, 1, 2}, {19, 1, 2}, {20, 1, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        own(1, 1, c.level, c.grade);
        int unlocks = 0;
        auto panel = game::petinfo::create(agent, {1, 1, [&] { ++unlocks; }});
        loop.run(3);
        EXPECT_EQ(panel->form(), c.form);
        EXPECT_EQ(text(panel->layout, "fnt_petlevel"), std::to_string(c.level));
        panel->close();
        EXPECT_EQ(unlocks, 1);
        loop.run(2);
    }
}

TEST_F(PetInfoTest, TheDescriptionsAreShownAsTheRecordHoldsThemAndTheBackKeyCloses) {
    own(2, 1, 7);
    int unlocks = 0;
    auto panel = game::petinfo::create(agent, {2, 1, [&] { ++unlocks; }});
    loop.run(3);
    const game::data::PetRecord& pet = *game::petRecordAt(2, 1);
    EXPECT_EQ(text(panel->layout, "fnt_petname"), std::string(pet.name));
    EXPECT_EQ(text(panel->layout, "font_skill"), std::string(pet.skillIntroduction));
    EXPECT_EQ(text(panel->layout, "fnt_petinfo"), std::string(pet.petIntroduction));
    // The text must keep a real line break.
    EXPECT_NE(text(panel->layout, "fnt_petinfo").find('\n'), std::string::npos);
    game::backspace().dispatch();
    EXPECT_EQ(unlocks, 1);
    EXPECT_TRUE(panel->isClosed());
}

}  // namespace
