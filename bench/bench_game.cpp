// The whole game: a driven run's CPU time per frame (the frames over the 16.7 ms budget, the 99th
// percentile and the worst, drawn and undrawn) and its peak memory; the resident memory over three
// laps of the run's input script replayed in one process; the time from the start of a process to
// its first frame drawn beside a bare SDL and GL ES 2 program; the CPU a minimised window takes;
// and the building of every screen's layout document of the pack.
#include <GLES2/gl2.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "driver.h"
#include "flows.h"
#include "host/clock.h"
#include "host/console.h"
#include "host/display.h"
#include "host/files.h"
#include "velm/gameui3/gameui3.h"
#include "velm/ui/touch.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

/// A field of /proc/self/status ("VmHWM:", "VmRSS:") in megabytes.
double statusMb(const char* field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0) return std::stod(line.substr(std::strlen(field))) / 1024;
    return 0;
}
/// The resident set's peak since the last reset; the reset makes the next reading about what
/// runs after it.
double peakResidentMb() { return statusMb("VmHWM:"); }
double residentMb() { return statusMb("VmRSS:"); }
void resetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }
/// The heap in use (glibc's count of the blocks handed out), in megabytes.
double heapInUseMb() {
    struct mallinfo2 m = ::mallinfo2();
    return double(m.uordblks + m.hblkhd) / (1024 * 1024);
}

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

/// Console lines go nowhere (a capture would keep every line of a long run).
class QuietConsole {
public:
    QuietConsole() : previous_(host::setConsoleSink([](std::string_view) {})) {}
    ~QuietConsole() { host::setConsoleSink(previous_); }
    QuietConsole(const QuietConsole&) = delete;
    QuietConsole& operator=(const QuietConsole&) = delete;

private:
    host::ConsoleSink previous_;
};

e2e::Driver::Start benchStart(benchmark::State& state, const std::string& name, bool drawn = true) {
    e2e::Driver::Start s;
    s.data = e2e::artifactDir(name) / "data";
    s.fail = [&state](const std::string& what) { state.SkipWithError(what.c_str()); };
    s.drawEveryFrame = drawn;  // a frame's cost is the game's and, drawn, the drawing's
    return s;
}

/// The frame figures of a run under a prefix: the median, the 99th percentile and the worst (ms),
/// and how many frames went over the 16.7 ms of a frame at 60 a second.
void frameCounters(benchmark::State& state, const std::string& prefix, std::vector<double> frames) {
    if (frames.empty()) return;
    std::sort(frames.begin(), frames.end());
    auto at = [&](double q) {
        return frames[std::min(frames.size() - 1, std::size_t(q * double(frames.size())))];
    };
    state.counters[prefix + "over_16ms"] =
        double(frames.end() - std::upper_bound(frames.begin(), frames.end(), 1.0 / 60));
    state.counters[prefix + "median_ms"] = at(0.5) * 1e3;
    state.counters[prefix + "p99_ms"] = at(0.99) * 1e3;
    state.counters[prefix + "worst_ms"] = frames.back() * 1e3;
}

/// The driven run from a first start, every frame timed in CPU time three ways: the game's own
/// work (its thread without the renderer's own work on it: inside the GL driver's calls and the
/// swap), the game's whole thread (`thread_`), and the whole process with the software
/// renderer's threads (`process_`); drawn (every frame) or not (none).
void BM_WholeRun(benchmark::State& state) {
    bool drawn = state.range(0) != 0;
    QuietConsole quiet;
    for (auto _ : state) {
        resetPeakResident();
        std::vector<double> own, thread, process;
        e2e::Driver d(benchStart(state, "bench_whole_run", drawn));
        if (!d.started()) return;
        // BENCH_SLOW_FRAME_MS lists the frames whose thread took longer (to find what to profile).
        const char* slowMs = std::getenv("BENCH_SLOW_FRAME_MS");
        double slow = slowMs ? std::atof(slowMs) / 1e3 : 0;
        d.setFrameTimer([&](e2e::Driver::FrameCost cost) {
            own.push_back(cost.thread - cost.renderer);
            thread.push_back(cost.thread);
            process.push_back(cost.process);
            if (slow > 0 && cost.thread > slow)
                std::fprintf(stderr, "frame %zu: own %.1f ms, thread %.1f ms, process %.1f ms\n", own.size(),
                             own.back() * 1e3, cost.thread * 1e3, cost.process * 1e3);
        });
        if (!e2e::playThrough(d)) return;
        state.counters["frames"] = double(own.size());
        frameCounters(state, "", std::move(own));
        frameCounters(state, "thread_", std::move(thread));
        frameCounters(state, "process_", std::move(process));
        state.counters["peak_rss_mb"] = peakResidentMb();
    }
}
BENCHMARK(BM_WholeRun)->ArgName("drawn")->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond);

/// The play-through's input script (recorded by a driven run, undrawn), replayed three times in
/// a row in this process, each lap a new game on an empty data folder, every frame drawn or none:
/// the resident set at the end of each lap (the game on its last frame) and after it closed, the
/// heap in use at its end, and the peak of each lap. The first figures are the growth a long
/// session shows; the driven run that records the script comes first, so the first lap already
/// finds the process warmed up. With BENCH_LAPS_TRIM set, the C library gives its free pages back
/// to the system after each lap's game closed (and before the closed figure is taken), which
/// tells the memory it keeps for reuse apart from the memory still held.
void BM_ThreeLaps(benchmark::State& state) {
    bool drawn = state.range(0) != 0;
    bool trim = std::getenv("BENCH_LAPS_TRIM") != nullptr;
    QuietConsole quiet;
    for (auto _ : state) {
        host::InputScript script;
        long lapFrames = 0;
        {
            e2e::Driver d(benchStart(state, "bench_laps_record", false));
            if (!d.started() || !e2e::playThrough(d)) return;
            script = d.run().played();
            lapFrames = d.run().frames();
        }
        double firstEnd = 0;
        for (int lap = 1; lap <= 3; ++lap) {
            resetPeakResident();
            fs::path data = e2e::artifactDir("bench_laps") / "data";
            fs::remove_all(data);
            fs::create_directories(data);
            ::setenv("VELM_DATA", data.c_str(), 1);
            std::string error;
            auto run =
                game::GameRun::open(e2e::runOptions(), e2e::gameBinary().parent_path(), script, &error);
            if (!run) {
                state.SkipWithError(("the game did not start: " + error).c_str());
                return;
            }
            run->setDrawing(drawn);
            while (run->frames() < lapFrames) run->frame();
            double end = residentMb();
            state.counters["lap" + std::to_string(lap) + "_heap_mb"] = heapInUseMb();
            run.reset();
            std::string n = std::to_string(lap);
            state.counters["lap" + n + "_end_mb"] = end;
            if (trim) {
                auto start = std::chrono::steady_clock::now();
                malloc_trim(0);
                state.counters["lap" + n + "_trim_ms"] =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                        .count();
            }
            state.counters["lap" + n + "_closed_mb"] = residentMb();
            state.counters["lap" + n + "_peak_mb"] = peakResidentMb();
            if (lap == 1) firstEnd = end;
            if (lap == 3) state.counters["growth_1to3_mb"] = end - firstEnd;
        }
        state.counters["frames_per_lap"] = double(lapFrames);
    }
}
BENCHMARK(BM_ThreeLaps)->ArgName("drawn")->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond);

// The start to the first frame, in a process of its own: this program started again with
// VELM_BENCH_FIRST_FRAME set to "game" (the game's start, its first frame drawn and read back) or
// "bare" (SDL's offscreen window, a GL ES 2 context, one clear and one pixel read), writing one
// byte to the descriptor VELM_BENCH_FIRST_FRAME_FD when its first frame is done, then leaving at
// once. Both pay the same process start, loading of the same libraries and start of the benchmark
// library.
constexpr const char* kFirstFrameEnv = "VELM_BENCH_FIRST_FRAME";
constexpr const char* kFirstFrameFdEnv = "VELM_BENCH_FIRST_FRAME_FD";

/// What a first-frame child reports: whether its frame was drawn, and its peak resident set then.
struct FirstFrame {
    bool ok = false;
    double peakMb = 0;
};

[[noreturn]] void firstFrameDone(bool ok) {
    FirstFrame report{ok, peakResidentMb()};
    if (const char* fd = std::getenv(kFirstFrameFdEnv)) (void)!::write(std::atoi(fd), &report, sizeof report);
    ::_exit(ok ? 0 : 1);
}

void bareFirstFrame() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) firstFrameDone(false);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_Window* window =
        SDL_CreateWindow("bare", 0, 0, e2e::kWidth, e2e::kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window || !SDL_GL_CreateContext(window)) firstFrameDone(false);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {};
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    SDL_GL_SwapWindow(window);
    firstFrameDone(pixel[0] == 255);
}

void gameFirstFrame() {
    host::setConsoleSink([](std::string_view) {});
    std::string error;
    auto run = game::GameRun::open(e2e::runOptions(), e2e::gameBinary().parent_path(), std::nullopt, &error);
    if (!run) firstFrameDone(false);
    bool read = false;
    run->frame([&] { read = run->readPixels().width == e2e::kWidth; });
    firstFrameDone(read);
}

/// In a child started for a first frame, its one benchmark (the program's start-up is done by
/// then: every static object of the libraries is made).
const bool kFirstFrameChild = [] {
    const char* which = std::getenv(kFirstFrameEnv);
    if (!which) return false;
    benchmark::RegisterBenchmark("BM_FirstFrameChild",
                                 [bare = std::strcmp(which, "bare") == 0](benchmark::State&) {
                                     if (bare) bareFirstFrame();
                                     gameFirstFrame();
                                 });
    return true;
}();

/// Starts this program for one first frame; gives the seconds from the start to that frame's
/// being done (negative when it failed) and the child's peak resident set.
std::pair<double, double> timeFirstFrame(const char* which, const fs::path& data) {
    int fds[2];
    if (::pipe(fds) != 0) return {-1, 0};
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "VELM_", 5) != 0) env.emplace_back(*e);
    env.push_back(std::string(kFirstFrameEnv) + "=" + which);
    env.push_back(std::string(kFirstFrameFdEnv) + "=" + std::to_string(fds[1]));
    env.push_back("VELM_DATA=" + data.string());
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = fs::read_symlink("/proc/self/exe").string();
    std::string filter = "--benchmark_filter=^BM_FirstFrameChild$";
    char* argv[] = {self.data(), filter.data(), nullptr};
    double begin = wallSeconds();
    pid_t pid = 0;
    // The child's own benchmark lines go nowhere.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    int spawned = ::posix_spawn(&pid, self.c_str(), &quiet, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return {-1, 0};
    }
    ::close(fds[1]);
    FirstFrame report;
    bool ok = ::read(fds[0], &report, sizeof report) == sizeof report && report.ok;
    double end = wallSeconds();
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return {ok ? end - begin : -1, report.peakMb};
}

/// From a process's start to its first frame: the game's (a first start on an empty data folder
/// and a start on the saves that one left) beside the bare program's, taken in turns in one run;
/// medians of each, and the game's over the bare one's.
void BM_StartToFirstFrame(benchmark::State& state) {
    fs::path data = e2e::artifactDir("bench_first_frame") / "data";
    std::vector<double> bare, first, again, bareMb, gameMb;
    for (auto _ : state) {
        fs::remove_all(data);
        fs::create_directories(data);
        auto [b, bMb] = timeFirstFrame("bare", data);
        auto [f, fMb] = timeFirstFrame("game", data);
        auto [a, aMb] = timeFirstFrame("game", data);
        if (b < 0 || f < 0 || a < 0) {
            state.SkipWithError("a first frame failed");
            return;
        }
        bare.push_back(b);
        first.push_back(f);
        again.push_back(a);
        bareMb.push_back(bMb);
        gameMb.push_back(aMb);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["bare_ms"] = median(bare) * 1e3;
    state.counters["game_first_ms"] = median(first) * 1e3;
    state.counters["game_again_ms"] = median(again) * 1e3;
    state.counters["first_ratio"] = median(first) / median(bare);
    state.counters["again_ratio"] = median(again) / median(bare);
    // The bare program's resident set is the floor that SDL, EGL and the GL driver set.
    state.counters["bare_peak_rss_mb"] = median(bareMb);
    state.counters["game_peak_rss_mb"] = median(gameMb);
}
BENCHMARK(BM_StartToFirstFrame)->Iterations(15)->Unit(benchmark::kMillisecond);

/// The game in real time (paced to 60 frames a second, every frame drawn) on the map's way in:
/// the share of a core that two seconds of frames take with the window in view, then minimised.
void BM_MinimisedWindowCpu(benchmark::State& state) {
    QuietConsole quiet;
    for (auto _ : state) {
        fs::path data = e2e::artifactDir("bench_minimised") / "data";
        fs::remove_all(data);
        fs::create_directories(data);
        ::setenv("VELM_DATA", data.c_str(), 1);
        auto options = e2e::runOptions();
        options.fixedStep = false;
        std::string error;
        auto run = game::GameRun::open(options, e2e::gameBinary().parent_path(), std::nullopt, &error);
        if (!run) {
            state.SkipWithError(("the game did not start: " + error).c_str());
            return;
        }
        auto share = [&](double seconds) {
            double cpu = host::processCpuSeconds(), wall = wallSeconds();
            long frames = run->frames();
            while (wallSeconds() - wall < seconds) run->frame();
            return std::pair{100 * (host::processCpuSeconds() - cpu) / (wallSeconds() - wall),
                             double(run->frames() - frames) / (wallSeconds() - wall)};
        };
        share(1);  // the logos begin
        auto [shownCpu, shownFps] = share(2);
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_MINIMIZED;
        SDL_PushEvent(&e);
        auto [hiddenCpu, hiddenFps] = share(2);
        state.counters["shown_cpu_pct"] = shownCpu;
        state.counters["shown_fps"] = shownFps;
        state.counters["minimised_cpu_pct"] = hiddenCpu;
        state.counters["minimised_fps"] = hiddenFps;
        e.window.event = SDL_WINDOWEVENT_RESTORED;
        SDL_PushEvent(&e);
        run->frame();
    }
}
BENCHMARK(BM_MinimisedWindowCpu)->Iterations(1)->Unit(benchmark::kSecond);

/// Every layout document of the pack: read and converted (`convert_us`), then built from the
/// converted record into a widget tree and taken down again (the time per iteration).
void BM_BuildLayout(benchmark::State& state, const std::string& uri) {
    fs::path data = e2e::artifactDir("bench_layouts");
    host::FileRoots old = host::fileRoots();
    host::setFileRoots({e2e::gameBinary().parent_path() / "res", data});
    host::display().setViewSize(720, 1280);
    host::ConsoleCapture quiet;
    host::ManualLoop loop;
    auto agent = loop.root()->createChild();
    auto begin = std::chrono::steady_clock::now();
    velm::gameui3::loadCCBFile(uri);
    state.counters["convert_us"] =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count();
    for (auto _ : state) {
        auto r = velm::gameui3::newCCB(agent, {}, uri);
        r.ccb->remove();
    }
    velm::ui::gesture().reset();
    host::setFileRoots(old);
}

/// One benchmark per document the layout list names.
int registerLayouts() {
    std::ifstream list(fs::path(VELM_SOURCE_DIR) / "res-src/layouts/layouts.txt");
    int n = 0;
    for (std::string line; std::getline(list, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::string uri = "res://" + line.substr(0, line.size() - 5) + ".ccb";  // NAME.json -> NAME.ccb
        std::size_t slash = line.rfind('/') + 1;
        std::string name = "BM_BuildLayout/" + line.substr(slash, line.size() - 5 - slash);
        benchmark::RegisterBenchmark(name.c_str(), BM_BuildLayout, uri)->Unit(benchmark::kMicrosecond);
        ++n;
    }
    return n;
}
const int kLayouts = registerLayouts();

}  // namespace
