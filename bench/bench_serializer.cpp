// Writing and reading a save-sized record with the value serializer.
#include <benchmark/benchmark.h>

#include "velm/runtime/serializer.h"

namespace {

using velm::Value;

// The shape of the player's progress file: 60 levels, 11 pets, 10 props, 100 endless scores.
Value saveRecord() {
    Value levels = Value::table();
    // Level 7, for example, gets star 3, point 7037 and loseNum 1.
    for (int i = 1; i <= 60; ++i)
        levels.asTable()->push(
            velm::makeTable({{"star", i % 4}, {"point", 1000 * i + 37}, {"loseNum", i % 3}}));
    Value pets = Value::table();
    // The exp values mix fractions and whole numbers: pet 2 gets 251, pet 3 gets 376.5.
    for (int i = 1; i <= 11; ++i)
        pets.asTable()->push(
            velm::makeTable({{"level", i}, {"grade", i % 5}, {"exp", 125.5 * i}, {"happy", 80 + i}}));
    Value props = Value::table();
    for (int i = 1; i <= 10; ++i) props.asTable()->push(i * 3);
    Value endless = Value::table();
    // The remainder scatters the scores below 10007: entry 10 is 9770, entry 11 is 10747 - 10007 =
    // 740.
    for (int i = 1; i <= 100; ++i) endless.asTable()->push(i * 977 % 10007);
    return velm::makeTable({{"levels", levels}, {"pets", pets}, {"props", props}, {"endless", endless}});
}

void BM_StringizeSave(benchmark::State& state) {
    velm::Values values{saveRecord()};
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto text = velm::stringize(values);
        // Sizes are summed as the texts are produced, so the total already covers every iteration
        // and is not multiplied by their number, unlike in BM_EvalSave, whose input is fixed.
        bytes += text->size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_StringizeSave);

void BM_EvalSave(benchmark::State& state) {
    // The text is made before the loop, so only reading it back is timed.
    std::string text = *velm::stringize({saveRecord()});
    for (auto _ : state) {
        auto values = velm::eval(text);
        benchmark::DoNotOptimize(values);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["text_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_EvalSave);

}  // namespace
