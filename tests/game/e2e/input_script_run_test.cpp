// The executable's `--input`: a bad script is refused with its line before anything starts, and a
// run driven in-process replays in the executable to the same frame and the same saves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "driven.h"
#include "flows.h"
#include "game/services/record/record.h"
#include "host/image.h"

namespace {

namespace fs = std::filesystem;

using e2e::readText;

/// Runs the executable headless on the test surface; gives its exit status.
int runGame(const fs::path& data, const std::string& arguments, const fs::path& log) {
    // The seed and the size come from the shared test options, so the random draws and the picture
    // size are not repeated here as separate numbers.
    auto o = e2e::runOptions();
    // The variables are set for the child process alone: the offscreen and dummy drivers need no
    // display or sound device, and VELM_DATA keeps the saves in the test's own folder. Both output
    // streams go to the log, so error messages can be compared there.
    std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy VELM_DATA='" + data.string() + "' '" +
                      e2e::gameBinary().string() + "' --headless --fixed-step --seed " +
                      std::to_string(*o.seed) + " --size " + std::to_string(o.width) + "x" +
                      std::to_string(o.height) + " " + arguments + " > '" + log.string() + "' 2>&1";
    // std::system gives a wait status, not an exit code, so it has to be unpacked. A process ended
    // by a signal has no exit code and gives -1, which matches neither of the codes the tests
    // expect, 0 and 2.
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(InputScriptRun, ABadScriptIsRefusedWithItsLineBeforeAnythingStarts) {
    fs::path dir = e2e::artifactDir("input_bad");
    // The folder is emptied first because the last check takes any file in it as a sign that the
    // game started. A save left by an earlier run would look the same.
    fs::remove_all(dir / "data");
    fs::create_directories(dir / "data");
    std::ofstream(dir / "bad.input")
        << "# a tap that never ends, then a slip\n10 down 1 360 990\n12 mvoe 1 380 990\n";
    EXPECT_EQ(
        runGame(dir / "data", "--frames 30 --input '" + (dir / "bad.input").string() + "'", dir / "log"), 2);
    // The whole log is compared, so any further output, such as a start-up message, fails the test
    // too.
    EXPECT_EQ(readText(dir / "log"),
              "velmgame: " + (dir / "bad.input").string() +
                  ":3: unknown event \"mvoe\" (down, move, up, back, background, foreground)\n");
    EXPECT_TRUE(fs::is_empty(dir / "data")) << "the game started";

    EXPECT_EQ(
        runGame(dir / "data", "--frames 30 --input '" + (dir / "missing.input").string() + "'", dir / "log"),
        2);
    // The file was never read, so this message has no line number.
    EXPECT_EQ(readText(dir / "log"),
              "velmgame: cannot read the input script " + (dir / "missing.input").string() + "\n");
}

TEST(InputScriptRun, AFolderAsTheScriptIsRefusedBeforeAnythingStarts) {
    fs::path dir = e2e::artifactDir("input_folder");
    fs::remove_all(dir / "data");
    fs::create_directories(dir / "data");
    // The path exists but names a folder, so it must be refused by its kind, with another message
    // than the missing file above.
    fs::create_directories(dir / "folder.input");
    EXPECT_EQ(
        runGame(dir / "data", "--frames 30 --input '" + (dir / "folder.input").string() + "'", dir / "log"),
        2);
    EXPECT_EQ(readText(dir / "log"),
              "velmgame: " + (dir / "folder.input").string() +
                  ": an input script is a regular file, not a folder, a device or a FIFO\n");
    EXPECT_TRUE(fs::is_empty(dir / "data")) << "the game started";
}

TEST(InputScriptRun, TheExecutableReplaysADrivenRunToTheSameFrameAndSaves) {
    fs::path dir = e2e::artifactDir("input_replay");
    // Declared outside the block because the executable's command needs the count after the driver
    // is gone.
    long frames = 0;
    {
        // The block destroys the driver, and so ends the in-process run, before the executable
        // starts and the saves are compared.
        e2e::Driver d(e2e::testStart(dir / "driven"));
        ASSERT_TRUE(e2e::startToTheMap(d));
        // A back press, a trip to the background and the tutorial's tap: every kind of event.
        d.back();
        d.run().inject({0, 0, host::ScriptEvent::Kind::background});
        d.frames(20);
        d.run().inject({0, 0, host::ScriptEvent::Kind::foreground});
        d.frames(5);
        d.tapGuide("level1", "bt_layer");
        d.frames(10);
        // The script is what the run recorded, including the injected events and the taps made by
        // the helpers, so the replay does not depend on repeating these calls by hand.
        std::ofstream(dir / "run.input") << d.run().played().text();
        d.screenshot(dir / "driven.png");
        // The replay must run exactly this many frames. With one more or one less, its last
        // picture could show another moment.
        frames = d.run().frames();
    }
    // The replay starts from an empty folder, since an earlier save would change where the game
    // begins.
    fs::remove_all(dir / "replayed");
    fs::create_directories(dir / "replayed");
    ASSERT_EQ(runGame(dir / "replayed",
                      "--frames " + std::to_string(frames) + " --input '" + (dir / "run.input").string() +
                          "' --screenshot '" + (dir / "replayed.png").string() + "'",
                      dir / "log"),
              0);
    auto driven = host::decodeImage(readText(dir / "driven.png"));
    auto replayed = host::decodeImage(readText(dir / "replayed.png"));
    ASSERT_TRUE(driven && replayed);
    ASSERT_EQ(driven->width, replayed->width);
    ASSERT_EQ(driven->height, replayed->height);
    // The pixels are compared inside EXPECT_TRUE, so a mismatch prints the message and not two
    // whole pictures.
    EXPECT_TRUE(driven->rgba == replayed->rgba) << "the replay draws another last frame";

    // Decodes a save, clears its one clock-dependent field and encodes it again, so the remaining
    // progress is compared as a whole. A save that cannot be decoded is reported with its path and
    // gives an empty string.
    auto progress = [](const fs::path& file) {
        auto p = game::decodeProgress(readText(file));
        EXPECT_TRUE(p) << file;
        if (!p) return std::string();
        p->info.lifetime = 0;  // the energy clock runs on the wall clock
        return game::encodeProgress(*p);
    };
    EXPECT_EQ(progress(dir / "replayed/user.dat"), progress(dir / "driven/user.dat"));
    // Checks the content as well: two runs that both ignored the tutorial's tap would still have
    // equal saves.
    EXPECT_TRUE(game::decodeProgress(readText(dir / "replayed/user.dat"))->guide ==
                std::vector<std::string>{"1"});
}

// A run with --no-draw draws only the frame it pictures: the same picture as a run drawing every frame.
TEST(InputScriptRun, AnUndrawnRunPicturesTheSameLastFrameAsADrawnOne) {
    fs::path dir = e2e::artifactDir("no_draw");
    std::optional<host::Image> pictures[2];
    // Pass 0 draws each frame and pass 1 uses --no-draw. The rest of the command is the same apart
    // from the paths, so a difference in the picture comes from the drawing mode.
    for (int undrawn = 0; undrawn < 2; ++undrawn) {
        fs::path data = dir / ("data" + std::to_string(undrawn)),
                 png = dir / ("last" + std::to_string(undrawn) + ".png");
        fs::remove_all(data);
        fs::create_directories(data);
        // Removing the old picture keeps a run that writes none from being judged by the picture
        // of an earlier test run.
        fs::remove(png);
        ASSERT_EQ(runGame(data,
                          std::string(undrawn ? "--no-draw " : "") + "--frames 40 --screenshot '" +
                              png.string() + "'",
                          dir / "log"),
                  0)
            << readText(dir / "log");
        pictures[undrawn] = host::decodeImage(readText(png));
        ASSERT_TRUE(pictures[undrawn]) << png;
    }
    ASSERT_EQ(pictures[0]->width, pictures[1]->width);
    ASSERT_EQ(pictures[0]->height, pictures[1]->height);
    EXPECT_TRUE(pictures[0]->rgba == pictures[1]->rgba) << "the undrawn run pictures another last frame";
    // Equal pictures are not enough, because two empty frames would match as well. This looks for
    // at least one byte that differs from the first.
    bool blank = std::all_of(pictures[1]->rgba.begin(), pictures[1]->rgba.end(),
                             [&](auto b) { return b == pictures[1]->rgba[0]; });
    EXPECT_FALSE(blank) << "the pictured frame is one colour: the logo is not drawn";
}

}  // namespace
