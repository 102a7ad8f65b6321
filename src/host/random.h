// The one seedable random generator that serves every draw.
#pragma once

#include <cstdint>

namespace host {

/// xoshiro256** seeded through splitmix64; the mapping to ranges is our own, so a seed
/// replays the same sequence with every standard library.
class Random {
public:
    explicit Random(std::uint64_t seed = 1) { seed_(seed); }
    void seed(std::uint64_t s) { seed_(s); }
    std::uint64_t next();
    /// Uniform in [0, 1), 53 bits.
    double uniform();
    /// Uniform whole number in 1..n (n >= 1; n < 1 gives 1).
    std::int64_t random(std::int64_t n);
    /// Uniform whole number in lo..hi (inclusive); hi < lo gives lo.
    std::int64_t range(std::int64_t lo, std::int64_t hi);

private:
    void seed_(std::uint64_t s);
    std::uint64_t s_[4];
};

/// The current host context's generator; tests reseed it or install their own.
Random& rng();
void setRng(Random* r);  // nullptr restores the built-in one

}  // namespace host
