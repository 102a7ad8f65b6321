// The pet figure: armature on the agent, the badge by the pet's mood, setHappy and setUnhappy.
#include "game/screens/pets/petmanager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/data/pet.h"
#include "game/services/record/record_support.h"
#include "host/files.h"

namespace {

// Builds pet figures from small sheets made in memory and checks the armature, the mood badge
// beside it and the calls that change them. The badge is told by its place in the atlas written
// here: the happy frame starts at x 2 and the sorrow frame at x 40. Moods come from a real record
// in a temporary folder, so a test sets the record first and creates the figure afterwards.
const char* kBadgePlist = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
<key>frames</key><dict>
  <key>img_happy.png</key><dict>
    <key>frame</key><string>{{2,4},{30,20}}</string><key>offset</key><string>{0,0}</string>
    <key>rotated</key><false/><key>sourceColorRect</key><string>{{0,0},{30,20}}</string>
    <key>sourceSize</key><string>{30,20}</string></dict>
  <key>img_sorrow.png</key><dict>
    <key>frame</key><string>{{40,4},{24,26}}</string><key>offset</key><string>{0,0}</string>
    <key>rotated</key><false/><key>sourceColorRect</key><string>{{0,0},{24,26}}</string>
    <key>sourceSize</key><string>{24,26}</string></dict>
</dict>
<key>metadata</key><dict><key>format</key><integer>2</integer>
  <key>textureFileName</key><string>map_image_1.png</string></dict>
</dict></plist>
)";

class PetFigureTest : public testsupport::DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        // The atlas has to be on disk before the first figure asks for a badge.
        std::filesystem::create_directories(dir_ / "res/ani/ui/plist");
        std::ofstream(dir_ / "res/ani/ui/plist/map_image_1.plist") << kBadgePlist;
        game::setRecord(std::make_unique<game::Record>(open()));
    }
    void TearDown() override {
        // The record was opened on the base's data folder, so it is let go before the base tears
        // down.
        game::setRecord(nullptr);
        DataFolderTest::TearDown();
    }

    static game::CsaSheetPtr sheetNamed(const std::string& name) {
        auto sheet = std::make_shared<game::CsaSheet>();
        sheet->csaSheetName = name;
        // Both actions have three frames at speed 1, so one pass takes 3/60 s.
        for (const char* action : {"stand", "attack"}) {
            velm::csa::BakedAction a;
            a.speed = 1;
            a.frames.resize(3);
            sheet->sheet.actions[action] = a;
        }
        return sheet;
    }
    /// The source rectangle's left edge of the badge: 2 for happy, 40 for sorrow.
    static double badgeLeft(const game::PetFigure& f) {
        return f.badge()->presentationAs<host::ImageRect>()->source()->l;
    }
    /// Owns the pet of a class and takes its happiness to 0.
    static void makeUnhappy(std::string_view cls) {
        const auto* pet = game::data::petTable().getPetIndex(cls);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(pet);
        ASSERT_TRUE(game::record().addPet(pet->id));
        auto place = game::data::petTable().getPetArrayFromeName(cls);
        // Five calls bring the happiness down to 0, which the check below confirms before a test
        // relies on it.
        for (int i = 0; i < 5; ++i) game::record().setHappyWithArray(place->column, place->position);
        ASSERT_TRUE(game::record().isUnhappyWithArray(place->column, place->position));
    }

    host::ManualLoop loop;
    std::shared_ptr<host::Node> parent = host::Node::create();
};

TEST_F(PetFigureTest, ClassOfASheetName) {
    // The class is the sheet name without the form number at its end; a name without a number
    // stays as it is, and an empty one stays empty.
    EXPECT_EQ(game::petClassOfSheet("xiongmao2"), "xiongmao");
    EXPECT_EQ(game::petClassOfSheet("bailongmao3"), "bailongmao");
    EXPECT_EQ(game::petClassOfSheet("mao"), "mao");
    EXPECT_EQ(game::petClassOfSheet(""), "");
}

TEST_F(PetFigureTest, FigureHoldsTheLoopingArmatureAndTheBadge) {
    auto figure = game::newPetCSA(*parent, loop.root(), sheetNamed("xiongmao2"), std::string("stand"));
    EXPECT_EQ(figure->parent(), parent.get());
    // The two children are the armature and the badge.
    ASSERT_EQ(figure->children().size(), 2u);
    EXPECT_EQ(figure->armature().actionName(), "stand");
    EXPECT_EQ(figure->badge()->position().x, 80);
    EXPECT_EQ(figure->badge()->position().y, -100);
    EXPECT_EQ(badgeLeft(*figure), 2);
    EXPECT_EQ(figure->badge()->presentationAs<host::ImageRect>()->texture()->uri(),
              "res://ani/ui/plist/map_image_1.png");

    int over = 0;
    figure->playAction("attack", [&] { ++over; });
    // Exactly the length of the three-frame attack: the callback has run once, and the figure is
    // back in its looping "stand".
    loop.scheduler().frameWithStep(3.0 / 60);
    EXPECT_EQ(over, 1);
    EXPECT_EQ(figure->armature().actionName(), "stand");
    figure->pause();
    EXPECT_TRUE(figure->armature().paused());
    figure->resume();
    // Unlike `playAction`, this takes no callback and makes the new action the current one.
    figure->changeAction("attack");
    EXPECT_EQ(figure->armature().actionName(), "attack");
}

TEST_F(PetFigureTest, BadgeFollowsTheSaveRecordsMood) {
    makeUnhappy("bailongmao");
    auto figure = game::newPetCSA(*parent, loop.root(), sheetNamed("bailongmao3"), std::string("stand"));
    EXPECT_EQ(badgeLeft(*figure), 40);
    // An owned pet in a good mood, a pet not owned and a sheet that names no pet are happy.
    ASSERT_TRUE(game::record().addPet(game::data::petTable().getPetIndex("xiongmao")->id));
    for (const char* name : {"xiongmao2", "mao1", "boss1"}) {
        SCOPED_TRACE(name);
        auto other = game::newPetCSA(*parent, loop.root(), sheetNamed(name), std::string("stand"));
        EXPECT_EQ(badgeLeft(*other), 2);
    }
    // A sheet the preload loaded has no name: happy.
    auto unnamed = sheetNamed("");
    // The pointer is to a const sheet, but `sheetNamed` made the object non-const, so the cast may
    // be written through. Resetting leaves no name at all, which is a different case from an empty
    // name.
    std::const_pointer_cast<game::CsaSheet>(unnamed)->csaSheetName.reset();
    EXPECT_EQ(badgeLeft(*game::newPetCSA(*parent, loop.root(), unnamed, std::string("stand"))), 2);
}

TEST_F(PetFigureTest, SetHappyReplacesTheBadgeAndSetUnhappyTurnsIt) {
    makeUnhappy("xiongmao");
    auto figure = game::newPetCSA(*parent, loop.root(), sheetNamed("xiongmao2"), std::string("stand"));
    EXPECT_EQ(badgeLeft(*figure), 40);
    // Holding the old badge keeps it alive, so the new one cannot get the same address, and its
    // lost parent can be checked.
    auto old = figure->badge();
    figure->setHappy();
    EXPECT_NE(figure->badge(), old);
    EXPECT_EQ(old->parent(), nullptr);
    // Still two children: the new badge took the old one's place and was not added beside it.
    EXPECT_EQ(figure->children().size(), 2u);
    EXPECT_EQ(badgeLeft(*figure), 2);
    EXPECT_EQ(figure->badge()->position().x, 80);
    EXPECT_EQ(figure->badge()->position().y, -100);
    auto kept = figure->badge();
    figure->setUnhappy();
    // The other direction keeps the same node and only changes the part of the atlas it shows, so
    // a pointer to the badge stays valid here but not across `setHappy`.
    EXPECT_EQ(figure->badge(), kept);
    EXPECT_EQ(badgeLeft(*figure), 40);
}

}  // namespace
