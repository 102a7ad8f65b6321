// Input scripts: what a script says, the scripts that are refused with their line, and the events
// reaching the input at their frames.
#include "host/input_script.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace host {
namespace {

using Kind = ScriptEvent::Kind;

// Parses input scripts into lists of events and plays them into an input hub. The parser tests
// check frames, line numbers and the written form, then the message for each kind of refused
// script; the loader tests do the same for paths that cannot be read or are no ordinary files. The
// player tests step through frames and compare what the hub's listeners heard, so they cover the
// path from script text to touch, key, pause and resume notices.
TEST(InputScript, ReadsEveryEventWithAbsoluteAndRelativeFrames) {
    std::string error;
    auto script = InputScript::parse(
        "# a tap, a drag and the rest\n"
        "\n"
        "10 down 1 360 990\n"
        "+2 up 1 360.5 990   # the finger lifts\n"
        "+0 down 2 0 1280\n"
        "20 move 2 720 0\n"
        "\t+3\tup 2 720 0\r\n"
        "30 back\n"
        "30 background\n"
        "+120 foreground\n",
        "tap.txt", &error);
    ASSERT_TRUE(script) << error;
    // For events other than touches the loop compares just the frame, line and kind, so the
    // remaining fields of those rows are fillers.
    struct Want {
        long frame;
        int line;
        Kind kind;
        TouchPhase phase;
        int index;
        double x, y;
    };
    std::vector<Want> want{
        {10, 3, Kind::touch, TouchPhase::down, 1, 360, 990},
        {12, 4, Kind::touch, TouchPhase::up, 1, 360.5, 990},
        {12, 5, Kind::touch, TouchPhase::down, 2, 0, 1280},
        {20, 6, Kind::touch, TouchPhase::move, 2, 720, 0},
        {23, 7, Kind::touch, TouchPhase::up, 2, 720, 0},
        {30, 8, Kind::back, TouchPhase::down, 1, 0, 0},
        {30, 9, Kind::background, TouchPhase::down, 1, 0, 0},
        {150, 10, Kind::foreground, TouchPhase::down, 1, 0, 0},
    };
    ASSERT_EQ(script->events.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        const ScriptEvent& e = script->events[i];
        SCOPED_TRACE("event " + std::to_string(i));
        EXPECT_EQ(e.frame, want[i].frame);
        EXPECT_EQ(e.line, want[i].line);
        EXPECT_EQ(e.kind, want[i].kind);
        if (e.kind != Kind::touch) continue;
        EXPECT_EQ(e.phase, want[i].phase);
        EXPECT_EQ(e.index, want[i].index);
        EXPECT_EQ(e.x, want[i].x);
        EXPECT_EQ(e.y, want[i].y);
    }
    // The written form reads back as the same events, every frame absolute.
    auto again = InputScript::parse(script->text(), "again", &error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->text(), script->text());
    // The first 18 characters are the whole first line with its line break; the comment and the
    // blank line above it are not written back.
    EXPECT_EQ(script->text().substr(0, 18), "10 down 1 360 990\n");
}

TEST(InputScript, BadScriptsAreRefusedWithTheirLine) {
    struct Case {
        const char* text;
        const char* where;  // "bad.txt:LINE:"
        const char* what;
    };
    const Case cases[] = {
        {"down 1 10 10\n", "bad.txt:1:", "begins with its frame"},
        {"-1 back\n", "bad.txt:1:", "begins with its frame"},
        {"+x back\n", "bad.txt:1:", "begins with its frame"},
        {"1.5 back\n", "bad.txt:1:", "begins with its frame"},
        {"# nothing yet\n12\n", "bad.txt:2:", "an event is missing"},
        {"1 tap 1 10 10\n", "bad.txt:1:", "unknown event \"tap\""},
        {"1 DOWN 1 10 10\n", "bad.txt:1:", "unknown event"},
        {"1 down 1 10\n", "bad.txt:1:", "down needs INDEX X Y"},
        {"1 down 1 10 10 10\n", "bad.txt:1:", "down needs INDEX X Y"},
        {"1 down 0 10 10\n", "bad.txt:1:", "touch index is a whole number from 1 to 10"},
        {"1 down 11 10 10\n", "bad.txt:1:", "from 1 to 10"},
        {"1 down 1.5 10 10\n", "bad.txt:1:", "from 1 to 10"},
        {"1 down 1 ten 10\n", "bad.txt:1:", "X and Y are numbers"},
        {"1 down 1 nan 10\n", "bad.txt:1:", "X and Y are numbers"},
        {"1 down 1 721 10\n", "bad.txt:1:", "outside the design screen"},
        {"1 down 1 10 -1\n", "bad.txt:1:", "outside the design screen"},
        {"5 back\n4 back\n", "bad.txt:2:", "frame 4 comes before frame 5"},
        {"1 move 1 10 10\n", "bad.txt:1:", "touch 1 is not down"},
        {"1 down 1 10 10\n2 up 1 10 10\n3 up 1 10 10\n", "bad.txt:3:", "touch 1 is not down"},
        {"1 down 2 10 10\n\n2 down 2 10 10\n", "bad.txt:3:", "touch 2 is down already"},
        {"1 back now\n", "bad.txt:1:", "back takes nothing after it"},
        {"1 foreground\n", "bad.txt:1:", "not in the background"},
        {"1 background\n2 background\n", "bad.txt:2:", "in the background already"},
        {"99999999 back\n+99999999 back\n", "bad.txt:2:", "too far away"},
        {"200000000 back\n", "bad.txt:1:", "too far away"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(InputScript::parse(c.text, "bad.txt", &error)) << c.text;
        // Finding the place at position 0 means that the message begins with it; the reason may
        // stand anywhere after it.
        EXPECT_EQ(error.rfind(c.where, 0), 0u) << c.text << " -> " << error;
        EXPECT_NE(error.find(c.what), std::string::npos) << c.text << " -> " << error;
    }
}

TEST(InputScript, LoadNamesAFileItCannotRead) {
    std::string error;
    EXPECT_FALSE(InputScript::load("/nonexistent/velm/script.txt", &error));
    EXPECT_EQ(error, "cannot read the input script /nonexistent/velm/script.txt");

    // The process number in the name keeps test processes running at the same time from sharing
    // the file.
    auto path = std::filesystem::temp_directory_path() / ("velm_script_" + std::to_string(::getpid()));
    std::ofstream(path) << "3 back\n4 up 1 1 1\n";
    EXPECT_FALSE(InputScript::load(path.string(), &error));
    // An error in the content is reported as by the parser, with the path as the script's name.
    EXPECT_EQ(error, path.string() + ":2: touch 1 is not down");
    std::filesystem::remove(path);
}

// Whatever is named as a script, the game must not wait on it or read more than a script's cap of
// it. Each load runs in a child process stopped after five seconds, so a load that waits for a
// writer or reads without end fails here instead of hanging or filling the memory.
TEST(InputScript, LoadRefusesFoldersSpecialFilesAndOversizedFilesWithoutReadingThem) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("velm_script_kinds_" + std::to_string(::getpid()));
    // Leftovers of an earlier process with the same number would make mkfifo fail, as it does not
    // replace an existing file.
    fs::remove_all(dir);
    fs::create_directories(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    // Writing one character creates the file, which has to exist before it can be resized.
    std::ofstream(dir / "huge").put('0');
    // 4 shifted by 30 bits is 4 GiB, far over the 64 MB limit. The cast comes first because the
    // shift would overflow a 32-bit int.
    fs::resize_file(dir / "huge", std::uintmax_t(4) << 30);  // sparse: nothing is written
    const std::string notRegular = ": an input script is a regular file, not a folder, a device or a FIFO";
    struct Case {
        fs::path path;
        std::string error;
    };
    const Case cases[] = {
        {dir / "folder", (dir / "folder").string() + notRegular},
        {dir / "fifo", (dir / "fifo").string() + notRegular},
        {"/dev/zero", "/dev/zero" + notRegular},
        {dir / "huge", (dir / "huge").string() + ": an input script is at most 64 MB"},
    };
    for (const Case& c : cases) {
        // The child exits with 0 only when the load was refused with exactly the expected message.
        // If the alarm goes off, a signal ends the child, which does not count as exiting with 0.
        // The message goes to stderr so that a failure can show it, and the empty pattern accepts
        // whatever was printed there.
        EXPECT_EXIT(
            {
                ::alarm(5);
                std::string error;
                bool refused = !InputScript::load(c.path.string(), &error);
                std::fprintf(stderr, "%s\n", error.c_str());
                std::_Exit(refused && error == c.error ? 0 : 1);
            },
            testing::ExitedWithCode(0), "")
            << c.path << " should be refused with: " << c.error;
    }
    fs::remove_all(dir);
}

TEST(InputPlayer, DeliversEachEventAtItsFrameAtScreenPoints) {
    std::string error;
    auto script = InputScript::parse(
        "0 down 1 100 200\n"
        "2 move 1 110 200\n"
        "2 up 1 110 200\n"
        "5 back\n"
        "5 background\n"
        "7 foreground\n",
        "s", &error);
    ASSERT_TRUE(script) << error;
    Input input;
    std::vector<std::string> log;
    // Positions and times are cut to whole numbers for the log, so x = 110 * 0.75 = 82.5 reads as
    // 82.
    input.onTouch.add([&](const TouchEvent& e) {
        log.push_back(std::to_string(e.index) + std::string(phaseName(e.phase)) + " " +
                      std::to_string(int(e.x)) + "," + std::to_string(int(e.y)) + " t" +
                      std::to_string(int(e.time)));
    });
    input.onKey.add(
        [&](const KeyEvent& e) { log.push_back(std::string(keyTypeName(e.type)) + " " + e.name); });
    input.onPause.add([&] { log.push_back("pause"); });
    input.onResume.add([&] { log.push_back("resume"); });

    double now = 0;
    // The player gets a conversion from script points to screen points and a clock. The factor
    // 0.75 turns (100, 200) into (75, 150), which shows that the conversion is applied.
    InputPlayer player(
        *script, input,
        [](Vec2 p) {
            return Vec2{p.x * 0.75, p.y * 0.75};
        },
        [&] { return now; });
    std::vector<std::vector<std::string>> perFrame;
    // The clock advances with the frame number, so the time logged for a touch equals the frame it
    // was delivered in.
    for (long frame = 0; frame < 9; ++frame, ++now) {
        log.clear();
        player.deliver(frame);
        perFrame.push_back(log);
    }
    EXPECT_TRUE(player.done());
    using V = std::vector<std::string>;
    // Each inner list holds what one frame delivered. One back event becomes a key down and a key
    // up, and events of the same frame keep their order in the script.
    EXPECT_EQ(perFrame[0], (V{"1down 75,150 t0"}));
    EXPECT_EQ(perFrame[1], V{});
    EXPECT_EQ(perFrame[2], (V{"1move 82,150 t2", "1up 82,150 t2"}));
    EXPECT_EQ(perFrame[5], (V{"down back", "up back", "pause"}));
    EXPECT_EQ(perFrame[7], (V{"resume"}));
    for (long frame : {3, 4, 6, 8}) EXPECT_EQ(perFrame[std::size_t(frame)], V{}) << frame;

    // A frame skipped over delivers what was due with the next one.
    InputPlayer late(
        *script, input, [](Vec2 p) { return p; }, [] { return 0.0; });
    log.clear();
    // Frames 0 to 3 were never asked for, so the call for frame 4 brings the touch of frame 0 and
    // both touches of frame 2: three entries.
    late.deliver(4);
    EXPECT_EQ(log.size(), 3u);
    // The added event names frame 4, which has passed already. It is still delivered, and after
    // the script's own remaining events, although the last of those is for frame 7.
    late.append(ScriptEvent{4, 0, Kind::back});
    late.deliver(9);
    EXPECT_EQ(std::vector<std::string>(log.begin() + 3, log.end()),
              (V{"down back", "up back", "pause", "resume", "down back", "up back"}));
    EXPECT_TRUE(late.done());
}

}  // namespace
}  // namespace host
