// Cost of the save record's files: the text of a full progress record both ways, a whole atomic
// save, and a checked read of the file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "game/services/record/record.h"
#include "host/console.h"
#include "host/files.h"
#include "save_record.h"

namespace {

void BM_EncodeProgress(benchmark::State& state) {
    game::Progress p = bench::fullRecord();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = game::encodeProgress(p);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodeProgress);

void BM_DecodeProgress(benchmark::State& state) {
    std::string text = game::encodeProgress(bench::fullRecord());
    for (auto _ : state) benchmark::DoNotOptimize(game::decodeProgress(text));
}
BENCHMARK(BM_DecodeProgress);

// A saving operation as the game does it: the whole text, then the atomic write (temporary
// file, flush, fsync, rename) in a folder under the system's temporary directory.
void BM_SaveProgressAtomic(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / ("velm_bench_record_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto old = host::fileRoots();
    host::setFileRoots({dir, dir});
    game::Progress p = bench::fullRecord();
    for (auto _ : state) {
        p.info.gold += 1;
        if (!host::writeBytesAtomic(game::kUserUri, game::encodeProgress(p)))
            state.SkipWithError("write failed");
    }
    host::setFileRoots(old);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveProgressAtomic)->Unit(benchmark::kMicrosecond);

// Reading the save file back as loading does: the open checked to lie inside the data folder,
// the regular-file and size checks, the read.
void BM_ReadSaveFileChecked(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / ("velm_bench_read_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "a/b/c");
    auto old = host::fileRoots();
    host::setFileRoots({dir, dir / "a/b/c"});
    if (!host::writeBytesAtomic(game::kUserUri, game::encodeProgress(bench::fullRecord())))
        state.SkipWithError("write failed");
    for (auto _ : state) benchmark::DoNotOptimize(host::readBytes(game::kUserUri, 1 << 20));
    host::setFileRoots(old);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ReadSaveFileChecked)->Unit(benchmark::kMicrosecond);

}  // namespace
