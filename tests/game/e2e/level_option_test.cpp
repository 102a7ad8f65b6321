// The executable's `--level N`: a level that cannot be played ends the run with why and a failing
// status; a playable one runs.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "driven.h"

namespace {

namespace fs = std::filesystem;

using e2e::readText;

/// Runs the executable headless on `pack` with `--level`; gives its exit status.
int runLevel(const fs::path& pack, const fs::path& data, int level, const fs::path& log) {
    auto o = e2e::runOptions();
    std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy VELM_RES='" + pack.string() +
                      "' VELM_DATA='" + data.string() + "' '" + e2e::gameBinary().string() +
                      "' --headless --fixed-step --frames 40 --seed " + std::to_string(*o.seed) + " --size " +
                      std::to_string(o.width) + "x" + std::to_string(o.height) + " --level " +
                      std::to_string(level) + " > '" + log.string() + "' 2>&1";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(LevelOption, ALevelThatCannotBePlayedEndsTheRunWithWhyAndAFailingStatus) {
    const fs::path dir = e2e::artifactDir("level_option");
    const fs::path pack = dir / "pack";
    fs::remove_all(pack);
    fs::copy(e2e::gameBinary().parent_path() / "res", pack, fs::copy_options::recursive);
    const fs::path levels = pack / "data/levels";
    // Level 7 without its board; level 8 a link to a copy outside the pack, which the game refuses.
    std::string text = readText(levels / "level_7.json");
    const auto at = text.find("\"box\"");
    ASSERT_NE(at, std::string::npos);
    std::ofstream(levels / "level_7.json", std::ios::trunc)
        << text.substr(0, at) << "\"was_box\"" << text.substr(at + 5);
    fs::copy_file(levels / "level_8.json", dir / "level_8.json", fs::copy_options::overwrite_existing);
    fs::remove(levels / "level_8.json");
    fs::create_symlink(dir / "level_8.json", levels / "level_8.json");

    struct Case {
        int level;
        int status;
        std::string said;  // in the log
    };
    const Case cases[] = {
        {7, 1, "velmgame: level 7 cannot be played: res://data/levels/level_7.json: box: missing\n"},
        {8, 1, "velmgame: level 8 cannot be played: Cannot open uri res://data/levels/level_8.json\n"},
        {9, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "data");
        EXPECT_EQ(runLevel(pack, dir / "data", c.level, dir / "log"), c.status) << readText(dir / "log");
        const std::string log = readText(dir / "log");
        if (!c.said.empty())
            EXPECT_NE(log.find(c.said), std::string::npos) << log;
        else
            EXPECT_EQ(log.find("cannot be played"), std::string::npos) << log;
    }
    fs::remove_all(pack);
}

}  // namespace
