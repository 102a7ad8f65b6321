// Easing curves by which armature keyframes are tweened, indexed by the keyframe's tween type.
#pragma once

#include <array>

namespace velm::csa_tf {

/// A curve E(b, c, t): b the start value, c the change, t the progress (0..1, or beyond when
/// a caller extrapolates; the formulas then apply as they stand).
using Curve = double (*)(double b, double c, double t);

inline constexpr int curveCount = 32;

/// The table of curves 0..31 (0 linear, 1..3 sine, 4..15 powers, 16..18 exponential,
/// 19..21 circular, 22..24 elastic, 25..27 back, 28..30 bounce, 31 sine in-out again).
const std::array<Curve, curveCount>& curves();

/// The curve for a tween type, or nullptr when the type is not in the table.
Curve curve(double type);

}  // namespace velm::csa_tf
