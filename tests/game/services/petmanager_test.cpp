// The pet figure: armature on the agent, the badge by the pet's mood, setHappy and setUnhappy.
#include "game/services/petmanager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "game/data/pet.h"
#include "host/files.h"

namespace {

namespace fs = std::filesystem;

// The sheet holds two unrotated frames whose left edges differ, 2 for img_happy.png and 40 for
// img_sorrow.png, so a test can tell which badge is shown by the source rectangle alone. The
// fixture writes this text under a temporary resource root and makes armature sheets in memory;
// newPetCSA then builds a figure under a bare parent node, and the tests read its children,
// armature and badge back. No image is written: the texture is checked by its URI, the
// textureFileName in the plist's own folder.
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

class PetFigureTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep parallel runs out of each other's folders; the removal
        // below clears what an aborted run may have left under the same name.
        dir_ = fs::temp_directory_path() / ("velm_pet_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "res/ani/ui/plist");
        fs::create_directories(dir_ / "data");
        std::ofstream(dir_ / "res/ani/ui/plist/map_image_1.plist") << kBadgePlist;
        // The roots are shared by the whole process, so the old ones are kept for TearDown to put
        // back.
        old_ = host::fileRoots();
        host::setFileRoots({dir_ / "res", dir_ / "data"});
    }
    void TearDown() override {
        host::setFileRoots(old_);
        fs::remove_all(dir_);
    }

    // Bakes two actions of three empty frames each, enough to time playback without any drawing.
    // The name matters most: the figure's pet is looked up from it.
    static std::shared_ptr<velm::csa::ArmatureSheet> sheetNamed(const std::string& name) {
        auto sheet = std::make_shared<velm::csa::ArmatureSheet>();
        sheet->csaSheetName = name;
        for (const char* action : {"stand", "attack"}) {
            velm::csa::BakedAction a;
            a.speed = 1;
            a.frames.resize(3);
            sheet->actions[action] = a;
        }
        return sheet;
    }
    /// The source rectangle's left edge of the badge: 2 for happy, 40 for sorrow.
    static double badgeLeft(const game::PetFigure& f) {
        return f.badge()->presentationAs<host::ImageRect>()->source()->l;
    }

    fs::path dir_;
    host::FileRoots old_;
    // Time moves only when a test steps this loop. It is declared before the parent node, so the
    // node is destroyed while the loop still exists.
    host::ManualLoop loop;
    std::shared_ptr<host::Node> parent = host::Node::create();
};

// Drops the form digit at the end of a sheet name; a name without one, even an empty one, comes
// back unchanged.
TEST_F(PetFigureTest, ClassOfASheetName) {
    EXPECT_EQ(game::petClassOfSheet("xiongmao2"), "xiongmao");
    EXPECT_EQ(game::petClassOfSheet("bailongmao3"), "bailongmao");
    EXPECT_EQ(game::petClassOfSheet("mao"), "mao");
    EXPECT_EQ(game::petClassOfSheet(""), "");
}

TEST_F(PetFigureTest, FigureHoldsTheLoopingArmatureAndTheBadge) {
    auto figure = game::newPetCSA(*parent, loop.root(), sheetNamed("xiongmao2"), std::string("stand"));
    EXPECT_EQ(figure->parent(), parent.get());
    ASSERT_EQ(figure->children().size(), 2u);
    EXPECT_EQ(figure->armature().actionName(), "stand");
    EXPECT_EQ(figure->badge()->position().x, 80);
    EXPECT_EQ(figure->badge()->position().y, -100);
    EXPECT_EQ(badgeLeft(*figure), 2);
    EXPECT_EQ(figure->badge()->presentationAs<host::ImageRect>()->texture()->uri(),
              "res://ani/ui/plist/map_image_1.png");

    int over = 0;
    figure->playAction("attack", [&] { ++over; });
    // At speed 1 the three frames of the attack last 3/60 of a second, so this single step reaches
    // the end: the callback runs once and the figure falls back to its standing action.
    loop.scheduler().frameWithStep(3.0 / 60);
    EXPECT_EQ(over, 1);
    EXPECT_EQ(figure->armature().actionName(), "stand");
    figure->pause();
    EXPECT_TRUE(figure->armature().paused());
    figure->resume();
    figure->changeAction("attack");
    EXPECT_EQ(figure->armature().actionName(), "attack");
}

TEST_F(PetFigureTest, BadgeFollowsTheSaveRecordsMood) {
    auto place = game::data::petTable().getPetArrayFromeName("bailongmao");
    ASSERT_TRUE(place);
    std::optional<game::data::PetPlace> asked;
    // Answers unhappy for every pet and notes which place was asked about, so the test sees both
    // the question and its effect.
    auto unhappy = [&](int column, int position) {
        asked = game::data::PetPlace{column, position};
        return true;
    };
    auto figure = game::newPetCSA(*parent, loop.root(), sheetNamed("bailongmao3"), std::string("stand"), unhappy);
    EXPECT_EQ(asked, place);
    EXPECT_EQ(badgeLeft(*figure), 40);

    // A sheet that names no pet counts as happy without asking.
    asked.reset();
    // The callback would say unhappy here too, so a left edge of 2 instead of 40 shows that its
    // answer played no part.
    auto stray = game::newPetCSA(*parent, loop.root(), sheetNamed("boss1"), std::string("stand"), unhappy);
    EXPECT_FALSE(asked);
    EXPECT_EQ(badgeLeft(*stray), 2);
}

TEST_F(PetFigureTest, SetHappyReplacesTheBadgeAndSetUnhappyTurnsIt) {
    // Starting unhappy puts the sorrow badge up first, which makes the later change to 2 a real
    // one.
    auto figure = game::newPetCSA(*parent, loop.root(), sheetNamed("xiongmao2"), std::string("stand"),
                                  [](int, int) { return true; });
    // Kept to show that setHappy detaches the first badge; the child count of two proves that the
    // new one takes its place and is not added beside it.
    auto old = figure->badge();
    figure->setHappy();
    EXPECT_NE(figure->badge(), old);
    EXPECT_EQ(old->parent(), nullptr);
    EXPECT_EQ(figure->children().size(), 2u);
    EXPECT_EQ(badgeLeft(*figure), 2);
    EXPECT_EQ(figure->badge()->position().x, 80);
    EXPECT_EQ(figure->badge()->position().y, -100);
    auto kept = figure->badge();
    figure->setUnhappy();
    EXPECT_EQ(figure->badge(), kept);
    EXPECT_EQ(badgeLeft(*figure), 40);
}

TEST_F(PetFigureTest, MissingBadgeSheetIsAnError) {
    // The armature sheet lives in memory, so the missing plist is the one thing that can make the
    // call throw.
    fs::remove(dir_ / "res/ani/ui/plist/map_image_1.plist");
    EXPECT_THROW(game::newPetCSA(*parent, loop.root(), sheetNamed("xiongmao2"), std::string("stand")),
                 velm::Error);
}

}  // namespace
