// What the benchmarks share: the folder of the genuine third-party files, and the skip of the
// benchmarks that read them where it is absent (a clone on its own), which the benchmarks' main
// reports as skipped rather than failed.
#pragma once

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace benchsupport {

/// How a skip's message begins; runs whose error says so are not failures.
inline constexpr std::string_view kSkipped = "skipped: ";

/// The folder of the third-party files (the build's VELM_THIRDPARTY_DIR).
inline std::filesystem::path thirdpartyDir() { return std::filesystem::path(VELM_THIRDPARTY_DIR); }

/// Skips the benchmark, naming the folder, when the third-party files are absent; whether it did.
/// Call it first, before anything reads them.
inline bool skipWithoutThirdparty(benchmark::State& state) {
    if (std::filesystem::is_directory(thirdpartyDir())) return false;
    std::string message =
        std::string(kSkipped) + "the third-party files are absent: " + thirdpartyDir().string();
    state.SkipWithError(message.c_str());
    return true;
}

}  // namespace benchsupport
