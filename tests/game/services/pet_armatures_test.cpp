// The pet armatures of the built resource pack: every form of every pet of the pet table, and the
// bath foam, load through the armature-sheet cache with the game's reader and bake every action
// that the game plays on them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "game/data/pet.h"
#include "game/services/rescache.h"
#include "host/files.h"
#include "host/image.h"

namespace {

namespace fs = std::filesystem;

class PetArmatures : public ::testing::Test {
protected:
    void SetUp() override {
        saved = host::fileRoots();
        host::setFileRoots({fs::path(VELM_BINARY_DIR) / "src/game/app/res", fs::temp_directory_path()});
        game::rescache().reset();
        game::rescache().setHooks({});  // the default armature reader
        game::rescache().registerAllLoaders();
    }
    void TearDown() override {
        game::rescache().reset();
        host::setFileRoots(saved);
    }

    /// Empty when the sheet of `name` holds every action, each with frames; else what is wrong.
    static std::string check(const std::string& name, const std::vector<std::string>& actions) {
        game::CsaSheetPtr sheet = game::rescache().getCsaSheet("pet", name);
        if (!sheet) return name + ": no sheet";
        std::string wrong;
        for (const auto& action : actions) {
            const velm::csa::BakedAction* baked = sheet->sheet.checkAction(action);
            if (!baked)
                wrong += name + ": no action " + action + "\n";
            else if (baked->frames.empty() || baked->frames.front().empty())
                wrong += name + ": " + action + " draws nothing\n";
        }
        if (sheet->sheet.textures.empty()) wrong += name + ": no texture\n";
        return wrong;
    }

    host::FileRoots saved;
};

TEST_F(PetArmatures, EveryFormOfEveryPetHasThePetActions) {
    // wait (standing), attack, power (ready to fire), upgrade (won level, grade-up) and eat (feeding).
    const std::vector<std::string> actions = {"wait", "attack", "power", "upgrade", "eat"};
    int forms = 0;
    for (const auto& pet : game::data::petTable().pets)
        for (std::string_view dis : pet.dis) {
            EXPECT_EQ(check(std::string(dis), actions), "");
            ++forms;
        }
    EXPECT_EQ(forms, 33);
}

TEST_F(PetArmatures, TheBathFoamPlaysItsAnimation) { EXPECT_EQ(check("paomo", {"Animation1"}), ""); }

TEST_F(PetArmatures, HigherFormsAreDrawnBigger) {
    // The third form stands taller than the first: the highest point of its first waiting frame.
    auto top = [](const std::string& name) {
        float y = 0;
        game::CsaSheetPtr sheet = game::rescache().getCsaSheet("pet", name);
        const velm::csa::BakedAction* wait = sheet ? sheet->sheet.checkAction("wait") : nullptr;
        if (!wait || wait->frames.empty()) return 0.0f;
        for (const auto& t : wait->frames[0])
            for (const auto& v : t.vertices) y = std::min(y, v.y);
        return -y;
    };
    for (const auto& pet : game::data::petTable().pets) {
        EXPECT_GT(top(std::string(pet.dis[2])), top(std::string(pet.dis[0])) * 1.15) << pet.cls;
    }
}

TEST_F(PetArmatures, TheBathFoamStandsOutOfTheFeedPanelsCream) {
    // The foam plays over the feeding panel's cream (#fff6e3) and its pale halo: laid over that
    // ground, a good share of its pixels must differ clearly from it (a white puff would not).
    const std::optional<std::string> png = host::readBytes("res://art/pets/paomo/foam.png");
    ASSERT_TRUE(png);
    std::string error;
    const std::optional<host::Image> foam = host::decodeImage(*png, &error);
    ASSERT_TRUE(foam) << error;
    const int cream[3] = {0xff, 0xf6, 0xe3};
    int clear = 0;
    for (int y = 0; y < foam->height; ++y)
        for (int x = 0; x < foam->width; ++x) {
            const std::uint8_t* p = foam->pixel(x, y);
            int most = 0;
            for (int c = 0; c < 3; ++c) {
                const int over = (p[c] * p[3] + cream[c] * (255 - p[3])) / 255;
                most = std::max(most, std::abs(over - cream[c]));
            }
            if (most >= 60) ++clear;
        }
    EXPECT_GE(clear, foam->width * foam->height / 20);
}

}  // namespace
