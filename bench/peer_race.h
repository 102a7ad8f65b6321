// Two implementations of one job timed against each other in one process, interleaved.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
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
/// caches warmed by the other, and times each run alone. The counters give the median time of
/// each in microseconds and `speedup`, the peer's median over ours: load from other processes
/// slows both alike, so the ratio holds on a shared machine where absolute times do not.
template <class Ours, class Peer>
void race(benchmark::State& state, Ours&& ours, Peer&& peer) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> oursUs, peerUs;
    bool oursFirst = true;
    auto timed = [](auto& job, std::vector<double>& into) {
        auto t0 = Clock::now();
        job();
        into.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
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
