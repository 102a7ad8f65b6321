// Networking: a 50 MB download from nginx on loopback (with Content-Length and chunked), line-framed
// messages pushed through the parser in 64 KiB chunks, and reading and selecting a 50,000-entry index.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "host/console.h"
#include "net_support.h"
#include "velm/net/framing.h"
#include "velm/net/http.h"
#include "velm/net/update.h"

namespace {

// Measures three separate network paths: whole downloads through the HTTP client, message parsing,
// and index handling. The downloads share one local server and step a ManualLoop until the
// client's callback reports an end, with or without a real-time frame pace. The parser and index
// benchmarks need no server, as they work on text built in memory before timing starts. Each
// benchmark checks its result and reports an error instead of a figure when data is lost or
// refused. This size serves both for writing the files and for checking what arrives.
constexpr std::size_t kDownloadBytes = 50u * 1000 * 1000;

/// nginx serving one 50 MB file as it is and through server-side includes (chunked).
struct DownloadServer {
    // Declared before the server so that it is destroyed after it: the process ends before its
    // folder goes.
    nettest::TempDir dir;
    std::unique_ptr<nettest::ServerProcess> server;
    std::string why;
    DownloadServer() {
        std::filesystem::create_directories(dir.path() / "www/ssi");
        std::string block(1 << 20, 'x');
        // Puts a letter at every 101st byte, so the block is not one unbroken run: byte 202
        // becomes 'u', since 202 % 26 is 20.
        for (std::size_t i = 0; i < block.size(); i += 101) block[i] = static_cast<char>('a' + i % 26);
        for (const char* name : {"www/big.bin", "www/ssi/big.bin"}) {
            std::ofstream out(dir.path() / name, std::ios::binary);
            // The last write is cut to size: 47 full blocks make 49,283,072 bytes, and the 48th
            // adds the remaining 716,928.
            for (std::size_t n = 0; n < kDownloadBytes; n += block.size())
                out.write(block.data(),
                          static_cast<std::streamsize>(std::min(block.size(), kDownloadBytes - n)));
        }
        // A null server means the start failed; download() then reports the text left in `why`.
        server = nettest::ServerProcess::nginx(dir.path() / "www", dir.path(), &why);
    }
};

/// `paced`: frames start 1/60 s apart in real time, as in the game, so each frame finds what the
/// socket gathered meanwhile; otherwise frames run back to back (the loop's own throughput).
void download(benchmark::State& state, const char* path, bool paced) {
    // Static, so the files are written and nginx started once, on the first call and outside the
    // timed loop, for all four download benchmarks.
    static DownloadServer s;
    if (!s.server) {
        state.SkipWithError(s.why.c_str());
        return;
    }
    host::ConsoleCapture quiet;
    double frames = 0;
    for (auto _ : state) {
        host::ManualLoop loop;
        auto client = velm::net::http::Client::create(loop.root());
        std::size_t got = 0;
        bool done = false;
        // An empty result counts as 0 bytes, so a failed request still ends the wait and then
        // fails the size check. The captured locals stay alive because the loop below runs until
        // `done`.
        client->get(s.server->url(path), [&](std::optional<std::string> content, const std::string&) {
            got = content ? content->size() : 0;
            done = true;
        });
        std::uint64_t start = loop.scheduler().frameCount();
        auto next = std::chrono::steady_clock::now();
        while (!done) {
            loop.step();
            // The deadline advances by a fixed step instead of being taken from the current time,
            // so one late frame does not shift the rest. A frame of 5 ms sleeps about 11.7 ms; one
            // past its deadline does not sleep.
            if (paced) std::this_thread::sleep_until(next += std::chrono::microseconds(16667));
        }
        frames += static_cast<double>(loop.scheduler().frameCount() - start);
        if (got != kDownloadBytes) state.SkipWithError("short download");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kDownloadBytes));
    state.counters["frames"] = benchmark::Counter(frames / static_cast<double>(state.iterations()));
    // Mean frames per download over 60: 180 frames give 3 seconds, whether or not the run was
    // paced.
    state.counters["seconds_at_60fps"] =
        benchmark::Counter(frames / static_cast<double>(state.iterations()) / 60);
}

void BM_Download50MBContentLength(benchmark::State& state) { download(state, "/big.bin", false); }
void BM_Download50MBChunked(benchmark::State& state) { download(state, "/ssi/big.bin", false); }
void BM_Download50MBContentLengthAt60fps(benchmark::State& state) { download(state, "/big.bin", true); }
void BM_Download50MBChunkedAt60fps(benchmark::State& state) { download(state, "/ssi/big.bin", true); }
BENCHMARK(BM_Download50MBContentLength)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Download50MBChunked)->Unit(benchmark::kMillisecond)->Iterations(3);
// Paced runs mostly sleep, so CPU time would understate them; wall-clock time is used instead.
BENCHMARK(BM_Download50MBContentLengthAt60fps)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_Download50MBChunkedAt60fps)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// Counts requests and responses alike, so n is the total of messages handed over, whatever their
// kind.
struct Counter : velm::grit::Receiver {
    std::size_t n = 0;
    void onResponse(double, const velm::Values&) override { ++n; }
    void onRequest(const std::string&, const velm::Values&) override { ++n; }
};

void BM_LineFramedMessages(benchmark::State& state) {
    constexpr int kMessages = 100000;
    // Discards console output during the run; the previous sink is put back after the loop.
    auto previous = host::setConsoleSink([](std::string_view) {});
    std::string stream;
    for (int i = 0; i < kMessages; ++i)
        stream += "update;id=" + std::to_string(i) + ";x=" + std::to_string(i * 7 % 1000) + ";name=piece" +
                  std::to_string(i % 50) + ";\n";
    for (auto _ : state) {
        auto parser = velm::grit::SimpleMessage()->newParser();
        Counter counter;
        for (std::size_t at = 0; at < stream.size(); at += 64 * 1024) {
            // Chunks end wherever 64 KiB falls, often inside a message, so the parser has to keep
            // the partial line until the next push. substr shortens the last chunk by itself.
            parser->push(std::string_view(stream).substr(at, 64 * 1024));
            // Drains every complete message before more bytes are pushed.
            while (parser->poll(counter).status == velm::grit::PollStatus::Handed) {
            }
        }
        if (counter.n != kMessages) state.SkipWithError("lost messages");
    }
    host::setConsoleSink(previous);
    state.SetItemsProcessed(state.iterations() * kMessages);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
}
BENCHMARK(BM_LineFramedMessages)->Unit(benchmark::kMillisecond);

void BM_Index50000ReadCheckSelect(benchmark::State& state) {
    constexpr int kEntries = 50000;
    std::string text;
    velm::net::Index local;
    for (int i = 0; i < kEntries; ++i) {
        std::string path = "images/set" + std::to_string(i % 100) + "/frame_" + std::to_string(i) + ".png";
        // Revisions cycle from 10 to 16: entry 8 becomes "11 images/set8/frame_8.png".
        text += std::to_string(10 + i % 7) + " " + path + "\n";
        // Installed entries all hold revision 12, so the listing is ahead for some and not for
        // others: entry 3 is listed at 13, entry 1 at 11.
        if (i % 2) local.set(path, 12);  // half of them already installed, some at a lower revision
    }
    text += "0 *end*\n";
    velm::net::UpdateArgs args;
    args.localDir = "data://res";
    args.remoteDir = "http://127.0.0.1:8000/res";
    std::size_t selected = 0;
    for (auto _ : state) {
        auto index = velm::net::readIndex(text);
        // A true value from checkIndex means refusal, as does an empty result from readIndex.
        if (!index || velm::net::checkIndex(*index, args)) state.SkipWithError("index refused");
        selected = velm::net::selectForUpdate(*index, local, nullptr).size();
        benchmark::DoNotOptimize(selected);
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
    state.counters["selected"] = benchmark::Counter(static_cast<double>(selected));
}
BENCHMARK(BM_Index50000ReadCheckSelect)->Unit(benchmark::kMillisecond);

}  // namespace
