// Two implementations of one job timed against each other in one process, interleaved.
#pragma once

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <vector>

namespace bench {

namespace detail {
inline double median(std::vector<double>& v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}
}  // namespace detail

/// Each iteration runs `ours` and `peer` once, in alternating order so neither always finds the
/// caches warmed by the other, and times each run alone in the thread's CPU time, which other
/// processes' load does not stretch. The counters give the median time of each in microseconds
/// and `speedup`, the peer's median over ours.
template <class Ours, class Peer>
void race(benchmark::State& state, Ours&& ours, Peer&& peer) {
    std::vector<double> oursUs, peerUs;
    bool oursFirst = true;
    auto now = [] {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
    };
    auto timed = [&](auto& job, std::vector<double>& into) {
        double t0 = now();
        job();
        into.push_back(now() - t0);
    };
    for (auto _ : state) {
        if (oursFirst) {
            timed(ours, oursUs);
            timed(peer, peerUs);
        } else {
            timed(peer, peerUs);
            timed(ours, oursUs);
        }
        oursFirst = !oursFirst;
    }
    double o = detail::median(oursUs), p = detail::median(peerUs);
    state.counters["ours_us"] = o;
    state.counters["peer_us"] = p;
    state.counters["speedup"] = o > 0 ? p / o : 0;
}

}  // namespace bench
