// Saves that survive the program being killed: a scripted run of the game is played in-process
// once, keeping every state its saves wrote; then the game's executable replays the same script
// again and again and is killed at many moments, most of them inside a save. After each kill both
// files must read back whole, and hold a state that the run wrote at the end of a frame (never one
// left half-way through an action) and no older than the last save the program reported done.
// The moments are dealt out to a few tests, each playing the reference run itself.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "driven.h"
#include "flows.h"
#include "game/services/record/record.h"
#include "host/files.h"

namespace {

namespace fs = std::filesystem;
using e2e::Driver;

constexpr const char* kFiles[] = {"user.dat", "config.dat"};

/// One save file's states over the run, in the order they were written.
struct FileHistory {
    std::vector<std::string> states;  // normalised content after each write
    std::vector<bool> frameEnd;       // the write was the last of its frame
};

/// The content with what depends on the wall clock taken out (the energy clock's time).
std::optional<std::string> normalised(const std::string& file, const std::string& text,
                                      game::DecodeReport* report = nullptr) {
    if (file == "user.dat") {
        auto p = game::decodeProgress(text, report);
        if (!p) return std::nullopt;
        p->info.lifetime = 0;
        return game::encodeProgress(*p);
    }
    auto s = game::decodeSettings(text, report);
    if (!s) return std::nullopt;
    return game::encodeSettings(*s);
}

using e2e::readText;

// The reference run's writes, seen through the host's write hook: each write is announced before
// it happens, when the file still holds the state before it.
struct Observed {
    std::string file;
    long frame;
    std::string before;
};
std::vector<Observed>* gObserved = nullptr;
Driver* gDriver = nullptr;

bool observe(std::string_view uri) {
    for (const char* file : kFiles)
        if (uri == std::string("@data://") + file)
            gObserved->push_back(
                {file, gDriver ? gDriver->run().frames() : -1, host::readBytes(uri).value_or("")});
    return false;
}

/// What a child printed before it died: how many writes of each file it reported done.
struct ChildLog {
    std::map<std::string, int> done;
    int savesStarted = 0;
    bool exited = false;  // ended by itself before the kill
};

/// Runs the game's executable on `data` with `script`; kills it `delay` after it announced its
/// `killAtSave`-th save (from 1), or after `killAfter` of running when that is set.
ChildLog runAndKill(const fs::path& data, const fs::path& script, long frames, int killAtSave,
                    std::chrono::microseconds delay, std::optional<std::chrono::milliseconds> killAfter) {
    // Everything the child needs is made before the fork: other threads fork children too, and
    // a lock one of them held (the allocator's, the environment's) would stay taken in the child.
    auto o = e2e::runOptions();
    const std::string binary = e2e::gameBinary().string(),
                      size = std::to_string(o.width) + "x" + std::to_string(o.height),
                      seed = std::to_string(*o.seed), n = std::to_string(frames),
                      scriptPath = script.string();
    std::vector<std::string> env = {"VELM_DATA=" + data.string()};
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).rfind("VELM_DATA=", 0) != 0) env.emplace_back(*e);
    std::vector<const char*> argv = {binary.c_str(), "--headless", "--fixed-step",     "--seed",
                                     seed.c_str(),   "--size",     size.c_str(),       "--frames",
                                     n.c_str(),      "--input",    scriptPath.c_str(), "--no-draw",
                                     nullptr};
    std::vector<const char*> envp;
    for (const std::string& e : env) envp.push_back(e.c_str());
    envp.push_back(nullptr);
    int out[2];
    EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 2);
        ::execve(binary.c_str(), const_cast<char* const*>(argv.data()),
                 const_cast<char* const*>(envp.data()));
        ::_exit(127);
    }
    ::close(out[1]);
    ChildLog log;
    std::string pending;
    auto start = std::chrono::steady_clock::now();
    bool killed = false;
    auto kill = [&] {
        if (!killed) ::kill(pid, SIGKILL);
        killed = true;
    };
    auto take = [&](std::string_view text) {
        pending.append(text);
        for (auto nl = pending.find('\n'); nl != std::string::npos; nl = pending.find('\n')) {
            std::string line = pending.substr(0, nl);
            pending.erase(0, nl + 1);
            if (line == "saveGameData" && ++log.savesStarted == killAtSave && !killAfter) {
                if (delay.count() > 0) std::this_thread::sleep_for(delay);
                kill();
            }
            for (const char* file : kFiles)
                if (line == std::string("@data://") + file + " save success") ++log.done[file];
        }
    };
    char buf[4096];
    for (;;) {
        pollfd p{out[0], POLLIN, 0};
        int wait = 50;
        if (killAfter && !killed) {
            auto left = *killAfter - std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now() - start);
            if (left.count() <= 0) kill();
            wait = int(std::max<long>(0, std::min<long>(50, left.count())));
        }
        if (::poll(&p, 1, wait) <= 0) continue;
        ssize_t n = ::read(out[0], buf, sizeof buf);
        if (n <= 0) break;  // the child is gone and everything it printed has been read
        take({buf, std::size_t(n)});
    }
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    log.exited = WIFEXITED(status);
    if (!killed) EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the game failed on its own";
    return log;
}

/// The reference run, played in-process: its input script, its frames and each file's states.
struct Reference {
    fs::path script;
    long frames = 0;
    std::map<std::string, FileHistory> history;
    int saves = 0;
};

/// Plays the reference run once a process (it is the same run every time: fixed step, seeded), in
/// the folder `dir` of the test that asks first.
const Reference* reference(const fs::path& dir) {
    static std::optional<Reference> made;
    static bool tried = false;
    if (tried) return made ? &*made : nullptr;
    tried = true;
    Reference ref;
    ref.script = dir / "run.input";
    std::vector<Observed> observed;
    gObserved = &observed;
    // The first saves come with the start, before the driver is made (frame -1).
    Driver::Start start = e2e::testStart(dir / "reference");
    start.beforeStart = [] { host::setWriteFailHook(observe); };
    Driver driver(start);
    gDriver = &driver;
    bool played = e2e::playSavingRun(driver);
    host::setWriteFailHook(nullptr);
    gObserved = nullptr;
    gDriver = nullptr;
    if (!played) {
        ADD_FAILURE() << "the scripted run did not play through";
        return nullptr;
    }
    ref.frames = driver.run().frames();
    std::ofstream(ref.script) << driver.run().played().text();
    // The state after each write: the next write's "before", or the file at the end.
    for (std::size_t i = 0; i < observed.size(); ++i) {
        const Observed& o = observed[i];
        std::optional<std::string> after;
        bool frameEnd = true;
        for (std::size_t j = i + 1; j < observed.size(); ++j)
            if (observed[j].file == o.file) {
                after = observed[j].before;
                frameEnd = observed[j].frame != o.frame;
                break;
            }
        if (!after) after = readText(driver.data() / o.file);
        auto state = normalised(o.file, *after);
        if (!state) {
            ADD_FAILURE() << o.file << " after write " << i << " does not read back";
            return nullptr;
        }
        ref.history[o.file].states.push_back(*state);
        ref.history[o.file].frameEnd.push_back(frameEnd);
    }
    for (const auto& [file, h] : ref.history) ref.saves += int(h.states.size());
    made = std::move(ref);
    return &*made;
}

/// A moment the child is killed at: `delay` into its `atSave`-th save, or `after` of running.
struct Kill {
    int atSave;
    std::chrono::microseconds delay;
    std::optional<std::chrono::milliseconds> after;
};

/// Kills inside every save (at a few depths into it), and a few at plain moments of the run.
std::vector<Kill> killsOf(int saves) {
    std::vector<Kill> kills;
    const std::chrono::microseconds depths[] = {std::chrono::microseconds(0), std::chrono::microseconds(200),
                                                std::chrono::microseconds(1500)};
    for (int m = 1; m <= saves; ++m) kills.push_back({m, depths[std::size_t(m) % std::size(depths)], {}});
    for (int ms : {150, 700, 1500}) kills.push_back({0, {}, std::chrono::milliseconds(ms)});
    return kills;
}

/// The kills are dealt out to this many tests (every Nth kill to one), which ctest runs side by
/// side: every kill replays the run from its start, so one after the other they take minutes.
constexpr int kGroups = 4;

class SaveKill : public testing::TestWithParam<int> {};

TEST_P(SaveKill, EverySaveSurvivesAKillAtAnyMoment) {
    // Each group in a folder of its own: ctest runs the groups in processes side by side.
    const fs::path dir = e2e::artifactDir("save_kill/group" + std::to_string(GetParam() + 1));
    const Reference* ref = reference(dir);
    ASSERT_TRUE(ref);
    ASSERT_GE(ref->saves, 3) << "the scripted run saves too little to be worth killing";
    const std::map<std::string, FileHistory>& history = ref->history;
    std::vector<Kill> kills;
    {
        std::vector<Kill> all = killsOf(ref->saves);
        for (std::size_t i = std::size_t(GetParam()); i < all.size(); i += kGroups) kills.push_back(all[i]);
    }
    // Each kill on a data folder of its own, a few children at a time.
    auto check = [&](const Kill& k, const fs::path& data) {
        SCOPED_TRACE(k.after ? "killed after " + std::to_string(k.after->count()) + " ms"
                             : "killed " + std::to_string(k.delay.count()) + " us into save " +
                                   std::to_string(k.atSave));
        fs::remove_all(data);
        fs::create_directories(data);
        ChildLog log = runAndKill(data, ref->script, ref->frames + 30, k.atSave, k.delay, k.after);
        if (log.exited) return;  // a plain moment after the run's end: nothing to see
        // Nothing but the two files and the temporaries of a save cut short.
        for (const auto& entry : fs::directory_iterator(data)) {
            std::string name = entry.path().filename().string();
            bool known = name == "user.dat" || name == "config.dat" || name.rfind("user.dat.tmp.", 0) == 0 ||
                         name.rfind("config.dat.tmp.", 0) == 0;
            EXPECT_TRUE(known) << "unexpected " << name;
        }
        for (const char* file : kFiles) {
            static const FileHistory kNone;
            auto written = history.find(file);
            const FileHistory& h = written == history.end() ? kNone : written->second;
            int done = log.done[file];
            if (!fs::exists(data / file)) {
                EXPECT_EQ(done, 0) << file << " is gone after " << done << " saves were reported";
                continue;
            }
            game::DecodeReport report;
            auto state = normalised(file, readText(data / file), &report);
            ASSERT_TRUE(state) << file << " does not read back: " << report.error;
            EXPECT_TRUE(report.repairs.empty()) << file << " needed repairs";
            // The state of a write at or after the last one reported, which ended its frame.
            bool found = false;
            for (std::size_t j = std::size_t(std::max(done, 1) - 1); j < h.states.size() && !found; ++j)
                found = h.frameEnd[j] && h.states[j] == *state;
            EXPECT_TRUE(found) << file
                               << " holds a state the run did not end a frame with, at or after its save "
                               << done << ":\n"
                               << *state;
        }
    };
    constexpr std::size_t kAtOnce = 4;
    for (std::size_t first = 0; first < kills.size(); first += kAtOnce) {
        std::vector<std::thread> children;
        for (std::size_t i = first; i < std::min(kills.size(), first + kAtOnce); ++i)
            children.emplace_back(check, std::cref(kills[i]), dir / ("killed" + std::to_string(i % kAtOnce)));
        for (std::thread& t : children) t.join();
    }
}

INSTANTIATE_TEST_SUITE_P(Groups, SaveKill, testing::Range(0, kGroups),
                         [](const testing::TestParamInfo<int>& info) {
                             return "kills" + std::to_string(info.param + 1) + "of" + std::to_string(kGroups);
                         });

}  // namespace
