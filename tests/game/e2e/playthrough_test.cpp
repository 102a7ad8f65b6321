// The whole game from an empty data folder, played through its screens offscreen by injected
// touches: a picture of every screen is kept in build*/tests/e2e/playthrough/ with the run's
// script beside them (it replays the run: velmgame --input), and the save files on disk are
// checked against what the play did.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "driven.h"
#include "flows.h"
#include "game/services/record/record.h"

namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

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
}

}  // namespace
