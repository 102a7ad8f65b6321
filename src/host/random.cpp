// The seedable generator.
#include "host/random.h"

#include "host/context.h"

namespace host {

namespace {
std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::seed_(std::uint64_t s) {
    // Each word mixes a different value of `s`, and the mixing is one to one, so at most one word
    // can be zero. An all-zero state would make next() return zero forever.
    for (auto& w : s_) {
        s += 0x9e3779b97f4a7c15ULL;
        std::uint64_t z = s;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        w = z ^ (z >> 31);
    }
}

std::uint64_t Random::next() {
    std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    // Taken before `s_[1]` changes below; the order of these steps fixes the sequence a seed
    // gives.
    std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

// Keeps the top 53 bits, as many as a double holds exactly, so the largest result stays below 1.
double Random::uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

std::int64_t Random::random(std::int64_t n) { return range(1, n); }

std::int64_t Random::range(std::int64_t lo, std::int64_t hi) {
    // Returns without drawing, so the sequence does not advance.
    if (hi <= lo) return lo;
    std::uint64_t span = static_cast<std::uint64_t>(hi - lo) + 1;
    // Rejection sampling keeps every value equally likely.
    std::uint64_t limit = span ? (~std::uint64_t{0} / span) * span : 0;
    std::uint64_t x;
    do x = next();
    while (limit && x >= limit);
    return lo + static_cast<std::int64_t>(span ? x % span : x);
}

Random& rng() { return *context().rng; }
void setRng(Random* r) {
    Context& ctx = context();
    // The pointer is not owned: an installed generator must outlive its use here.
    ctx.rng = r ? r : &ctx.generator;
}

}  // namespace host
