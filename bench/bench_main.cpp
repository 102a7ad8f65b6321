// The benchmarks' main: runs them as benchmark_main does, and exits 1 when any of them reported
// an error (SkipWithError), so a broken benchmark fails `make bench` instead of printing a line.
// A skip (the error's message starting "skipped: ", bench_support.h) is no failure.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "bench_support.h"

namespace {

class FailureCountingReporter final : public benchmark::ConsoleReporter {
public:
    using ConsoleReporter::ConsoleReporter;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.error_occurred) {
                if (run.error_message.starts_with(benchsupport::kSkipped))
                    ++skips;
                else
                    ++failures;
            }
        ConsoleReporter::ReportRuns(runs);
    }
    int failures = 0;
    int skips = 0;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    FailureCountingReporter reporter(isatty(fileno(stdout)) ? benchmark::ConsoleReporter::OO_Defaults
                                                            : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (reporter.skips > 0) std::fprintf(stderr, "%s: %d benchmark(s) skipped\n", argv[0], reporter.skips);
    if (reporter.failures > 0) {
        std::fprintf(stderr, "%s: %d benchmark(s) failed\n", argv[0], reporter.failures);
        return 1;
    }
    return 0;
}
