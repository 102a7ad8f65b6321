// Cost of writing the save record: the text of a full progress record, and a whole atomic save.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "game/services/record/record.h"
#include "host/console.h"
#include "host/files.h"

namespace {

// 60 levels, 11 pets, 10 props, 100 endless scores.
game::Progress fullRecord() {
    game::Progress p = game::defaultProgress(1.7e9);
    p.guide = {"1", "2", "3", "4", "5", "pet"};
    int id = 1;
    for (int c = 0; c < game::kPetColumns; ++c)
        for (int q = 0; q < (c == 1 ? 3 : 2); ++q) {
            game::PetEntry e;
            e.level = 12;
            e.grade = 2;
            e.gradeExp = 5;
            e.id = id++;
            e.happy = 4;
            p.pet.own[c][q] = e;
        }
    p.pet.use = {1, 2, 1, 2, 1};
    for (int i = 0; i < game::kPropCount; ++i) p.item[i] = i * 7;
    for (int l = 0; l < game::kMaxLevel; ++l)
        p.level[l] = game::LevelEntry{double(l % 4), {}, double(l % 3), {}};
    p.info.keyCost = std::map<int, double>{{60, 9}};
    std::vector<double> scores;
    for (int i = 0; i < 100; ++i) scores.push_back(250000 - i * 1234.5);
    p.rankEndlessScoreList = scores;
    return p;
}

void BM_EncodeProgress(benchmark::State& state) {
    game::Progress p = fullRecord();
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
    std::string text = game::encodeProgress(fullRecord());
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
    game::Progress p = fullRecord();
    for (auto _ : state) {
        p.info.gold += 1;
        if (!host::writeBytesAtomic(game::kUserUri, game::encodeProgress(p)))
            state.SkipWithError("write failed");
    }
    host::setFileRoots(old);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveProgressAtomic)->Unit(benchmark::kMicrosecond);

}  // namespace
