// The whole game from an empty data folder, played through its screens offscreen by injected
// touches: a picture of every screen is kept in build*/tests/e2e/playthrough/ with the run's
// script beside them (it replays the run: velmgame --input), and the save files on disk are
// checked against what the play did.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "driven.h"
#include "flows.h"
#include "game/services/record/record.h"

namespace {

namespace fs = std::filesystem;

using e2e::readText;

TEST(PlayThrough, EveryScreenFromAFirstStartWithTheSavesHoldingThePlay) {
    fs::path dir = e2e::artifactDir("playthrough");
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".png") fs::remove(entry.path());
    auto start = e2e::testStart(dir / "data");
    start.failureShot = dir / "failure.png";
    fs::remove(start.failureShot);
    e2e::Driver d(start);
    ASSERT_TRUE(d.started());
    std::vector<std::string> screens;
    bool done = e2e::playThrough(d, [&](const std::string& screen) {
        char name[80];
        std::snprintf(name, sizeof name, "%02zu_%s.png", screens.size() + 1, screen.c_str());
        d.screenshot(dir / name);
        screens.push_back(screen);
    });
    std::ofstream(dir / "run.input") << d.run().played().text();
    ASSERT_TRUE(done) << "screens reached: " << testing::PrintToString(screens);

    // What the run holds in memory is what reached the disk, whole.
    game::DecodeReport report;
    auto progress = game::decodeProgress(readText(d.data() / "user.dat"), &report);
    ASSERT_TRUE(progress);
    EXPECT_TRUE(report.repairs.empty()) << testing::PrintToString(report.repairs);
    EXPECT_EQ(game::encodeProgress(*progress), game::encodeProgress(game::record().progress()));
    auto settings = game::decodeSettings(readText(d.data() / "config.dat"));
    ASSERT_TRUE(settings);
    EXPECT_EQ(game::encodeSettings(*settings), game::encodeSettings(game::record().settings()));

    // And it holds what the play did: seven levels won and the eighth open, the tutorials on the
    // way done, a pet raised, an endless score ranked, the music off.
    const game::Progress& p = *progress;
    for (int level = 1; level <= 7; ++level) {
        ASSERT_TRUE(p.level[std::size_t(level - 1)]) << "level " << level;
        EXPECT_GE(p.level[std::size_t(level - 1)]->star, 1) << "level " << level;
    }
    EXPECT_TRUE(p.level[7]);
    EXPECT_FALSE(p.level[8]);
    for (const char* guide : {"1", "3", "5", "8", "9", "10", "13", "17", "31", "37", "38"})
        EXPECT_NE(std::find(p.guide.begin(), p.guide.end(), guide), p.guide.end()) << "guide " << guide;
    bool raised = false;
    for (const auto& column : p.pet.own)
        for (const auto& pet : column) raised = raised || (pet && pet->level > 1);
    EXPECT_TRUE(raised);
    ASSERT_TRUE(p.rankEndlessScoreList);
    EXPECT_FALSE(p.rankEndlessScoreList->empty());
    EXPECT_EQ(settings->musicOn, 0);
    EXPECT_EQ(settings->soundOn, 1);
    EXPECT_LT(p.info.key, 1) << "every key was spent on the lucky draw";
    EXPECT_EQ(screens.front(), "logo");
    EXPECT_EQ(screens.back(), "map");
}

}  // namespace
