// The preloader's progress sequence and pacing, and the armature-sheet cache.
#include "game/services/rescache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "host/console.h"
#include "host/files.h"

namespace {

// Drives the shared resource cache frame by frame with hooks that note each URI instead of reading
// a file. The preload tests count layouts, progress calls and armature reads per frame, then ask
// for a sheet to see that it comes from the cache. The other tests cover loading on first request
// and stopping halfway. The cache outlives a single test, so each one starts and ends with a
// reset.
class RescacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        game::rescache().reset();
        game::Rescache::Hooks hooks;
        hooks.loadCCBFile = [this](const std::string& uri) { layouts.push_back(uri); };
        hooks.loadArmature = [this](const std::string& uri) {
            ++reads[uri];
            velm::csa::ArmatureSheets sheets;
            std::string name = uri.substr(uri.rfind('/') + 1);
            name = name.substr(0, name.size() - 4);
            sheets[name].textures.push_back(uri);
            return sheets;
        };
        game::rescache().setHooks(hooks);
    }
    void TearDown() override {
        game::rescache().reset();
        // The hooks capture this fixture, so they must be dropped before it is destroyed.
        game::rescache().setHooks({});
    }
    host::ManualLoop loop;
    std::vector<std::string> layouts;
    std::map<std::string, int> reads;
};

TEST_F(RescacheTest, ProgressValuesPacingAndEnd) {
    EXPECT_EQ(game::Rescache::total(), 67);
    std::vector<double> values;
    int ends = 0;
    auto agent = loop.root()->createChild();
    host::ConsoleCapture quiet;  // the textures are missing here and are reported
    game::rescache().startLoad(
        [&](std::optional<double> p) {
            // A call without a value marks the end of the preload; it carries no percentage.
            if (p)
                values.push_back(*p);
            else
                ++ends;
        },
        agent);
    int framesForLayouts = 0;
    // The frame limit makes a preload that never ends fail the checks below instead of hanging.
    for (int i = 0; i < 400 && !ends; ++i) {
        std::size_t before = layouts.size();
        loop.step();
        if (layouts.size() > before) {
            EXPECT_EQ(layouts.size(), before + 1) << "one layout per frame";
            ++framesForLayouts;
        }
    }
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(framesForLayouts, 8);
    // Value i is (i + 1) * 100 / 67, so the ninth is about 13.43 and the last, 6500 / 67, about
    // 97.01. Progress does not reach 100 here; only the call without a value tells that loading is
    // done.
    ASSERT_EQ(values.size(), 65u);
    EXPECT_NEAR(values[0], 100.0 / 67, 1e-9);
    EXPECT_NEAR(values[8], 900.0 / 67, 1e-9);
    EXPECT_NEAR(values.back(), 6500.0 / 67, 1e-9);
    // Candy, barrier, level and appraise rows were loaded during the preload, without a name.
    EXPECT_EQ(reads["res://ani/game/box/xiaochuwu/xiaochuwu.csb"], 1);
    auto candy = game::rescache().getCsaSheet("candy", "xiaochuwu");
    ASSERT_TRUE(candy);
    EXPECT_FALSE(candy->csaSheetName);
    // Still one read: the request was answered with the preloaded sheet.
    EXPECT_EQ(reads["res://ani/game/box/xiaochuwu/xiaochuwu.csb"], 1);
}

TEST_F(RescacheTest, EarlyRowsReadInOneFrameAndBakeInTheNextWithTheSameProgress) {
    // Where the armature reader comes in halves, each early row spends a frame on each.
    std::vector<std::string> events;  // "read <uri>", "bake <uri>", "frame"
    game::Rescache::Hooks hooks;
    // This hook only counts, so that a row taking the whole-file path shows up in reads, which
    // must stay empty.
    hooks.loadArmature = [this](const std::string& uri) {
        ++reads[uri];
        return velm::csa::ArmatureSheets{};
    };
    hooks.readArmature = [&](const std::string& uri) {
        events.push_back("read " + uri);
        return velm::Value(uri);
    };
    hooks.bakeArmature = [&](const velm::Value& tree, const std::string& uri) {
        EXPECT_EQ(tree.asString(), uri) << "the tree read for the row";
        events.push_back("bake " + uri);
        velm::csa::ArmatureSheets sheets;
        std::string name = uri.substr(uri.rfind('/') + 1);
        sheets[name.substr(0, name.size() - 4)].textures.push_back(uri);
        return sheets;
    };
    // This replaces the hooks from SetUp, so no layout hook is set, and the preload must still
    // give 65 progress calls and one end.
    game::rescache().setHooks(hooks);
    std::size_t progressCalls = 0;
    int ends = 0;
    host::ConsoleCapture quiet;
    game::rescache().startLoad([&](std::optional<double> p) { p ? ++progressCalls : ++ends; },
                               loop.root()->createChild());
    for (int i = 0; i < 400 && !ends; ++i) {
        loop.step();
        // The marker closes each frame, so "read", "frame", "bake" in a row proves that the halves
        // ran in neighbouring frames.
        events.push_back("frame");
    }
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(progressCalls, 65u);
    const std::string candy = "res://ani/game/box/xiaochuwu/xiaochuwu.csb";
    auto read = std::find(events.begin(), events.end(), "read " + candy);
    ASSERT_NE(read, events.end());
    ASSERT_LT(read + 2, events.end());
    EXPECT_EQ(*(read + 1), "frame");
    EXPECT_EQ(*(read + 2), "bake " + candy);
    // Searching backwards from position 0 can match only at the start, so this counts the entries
    // beginning with "bake ".
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [](auto& e) { return e.rfind("bake ", 0) == 0; }),
              4);
    EXPECT_TRUE(reads.empty()) << "the early rows went through the halves only";
    auto sheet = game::rescache().getCsaSheet("candy", "xiaochuwu");
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->sheet.textures, std::vector<std::string>{candy});
}

TEST_F(RescacheTest, SheetsLoadOnceOnFirstRequestWithTheirKey) {
    game::rescache().registerAllLoaders();
    // Registering the loaders reads nothing; the first getCsaSheet for a key does.
    EXPECT_TRUE(reads.empty());
    // The number 3 selects enemy3.csb, and the sheet carries the key as the text "3".
    auto e3 = game::rescache().getCsaSheet("enemy", 3);
    ASSERT_TRUE(e3);
    EXPECT_EQ(e3->csaSheetName, "3");
    EXPECT_EQ(game::rescache().getCsaSheet("enemy", 3), e3);
    EXPECT_EQ(reads["res://ani/game/enemy/enemy3/enemy3.csb"], 1);
    auto panda = game::rescache().getCsaSheet("pet", "xiongmao1");
    ASSERT_TRUE(panda);
    EXPECT_EQ(panda->csaSheetName, "xiongmao1");
    EXPECT_EQ(reads["res://ani/game/pet/xiongmao/xiongmao1.csb"], 1);
    // An unknown key and an unknown kind both give an empty result.
    EXPECT_FALSE(game::rescache().getCsaSheet("pet", "nobody"));
    EXPECT_FALSE(game::rescache().getCsaSheet("dragon", "x"));
}

TEST_F(RescacheTest, ArmatureStageStopsWithItsAgent) {
    auto agent = loop.root()->createChild();
    int ends = 0;
    host::ConsoleCapture quiet;
    game::rescache().startLoad([&](std::optional<double> p) { ends += !p; }, agent);
    for (int i = 0; i < 30; ++i) loop.step();
    // Removing the agent ends the frames that the preload runs on, so neither further reads nor
    // the end call may follow.
    agent->remove();
    loop.run(100);
    EXPECT_EQ(ends, 0);
    // The map is keyed by URI, so its size counts distinct files, not calls.
    EXPECT_LT(reads.size(), 5u);
}

}  // namespace
