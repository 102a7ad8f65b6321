// Numbers from saves and level files (and numbers computed from them) as ints, without the
// undefined conversion of a plain cast.
#pragma once

#include <limits>

namespace game {

/// `v` rounded toward zero as an int; a value beyond the int range gives the nearest end of that
/// range and NaN gives 0. A plain cast of a double that does not fit is undefined behaviour, and
/// a number read from a file (or a sum or product of such numbers) may not fit, so every such
/// number goes through here on its way to an integer. Callers that want another rounding apply
/// it first (`checkedInt(std::floor(v))`).
constexpr int checkedInt(double v) noexcept {
    constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    if (!(v == v)) return 0;
    if (v <= lo) return std::numeric_limits<int>::min();
    if (v >= hi) return std::numeric_limits<int>::max();
    return static_cast<int>(v);
}

}  // namespace game
