// Penner's easing equations with the duration fixed at 1.
#include "velm/gfx/armature/tween_curves.h"

#include <cmath>

namespace velm::csa_tf {
namespace {

// Computes easing values from a start b, a change c and a progress t, and hands the functions out
// through a table indexed by tween type. Each curve gives b at t = 0 and b + c at t = 1, up to
// rounding. The in-out forms join two half-size pieces at t = 0.5, where they pass b + c / 2. The
// functions keep no state, so they can be called in any order.
constexpr double pi = 3.14159265358979323846;

double linear(double b, double c, double t) { return b + c * t; }

double sineIn(double b, double c, double t) { return b + c - c * std::cos(t * pi / 2); }
double sineOut(double b, double c, double t) { return b + c * std::sin(t * pi / 2); }
double sineInOut(double b, double c, double t) { return b - c / 2 * (std::cos(pi * t) - 1); }

double quadIn(double b, double c, double t) { return b + c * t * t; }
double quadOut(double b, double c, double t) { return b - c * t * (t - 2); }
// Works on doubled progress, accelerating in the first half and slowing in the second. With b = 0
// and c = 1, t = 0.25 gives u = 0.5 and 0.125; t = 0.75 gives u = 0.5 in the second branch and
// 0.875.
double quadInOut(double b, double c, double t) {
    double u = 2 * t;
    if (u < 1) return b + c / 2 * u * u;
    u = 2 * t - 1;
    return b - c / 2 * (u * (u - 2) - 1);
}

double cubicIn(double b, double c, double t) { return b + c * t * t * t; }
double cubicOut(double b, double c, double t) {
    double u = t - 1;
    return b + c * (u * u * u + 1);
}
double cubicInOut(double b, double c, double t) {
    double u = 2 * t;
    if (u < 1) return b + c / 2 * u * u * u;
    // Shifts u to run from -1 to 0 over the second half. At t = 0.5 the cube is -1, giving c / 2 *
    // (-1 + 2) = c / 2, which meets the first half.
    u = 2 * t - 2;
    return b + c / 2 * (u * u * u + 2);
}

double quartIn(double b, double c, double t) { return b + c * t * t * t * t; }
double quartOut(double b, double c, double t) {
    double u = t - 1;
    // An even power loses the sign of u, hence the subtraction here where cubicOut and quintOut
    // add.
    return b - c * (u * u * u * u - 1);
}
double quartInOut(double b, double c, double t) {
    double u = 2 * t;
    if (u < 1) return b + c / 2 * u * u * u * u;
    u = 2 * t - 2;
    return b - c / 2 * (u * u * u * u - 2);
}

double quintIn(double b, double c, double t) { return b + c * t * t * t * t * t; }
double quintOut(double b, double c, double t) {
    double u = t - 1;
    return b + c * (u * u * u * u * u + 1);
}
double quintInOut(double b, double c, double t) {
    double u = 2 * t;
    if (u < 1) return b + c / 2 * u * u * u * u * u;
    u = 2 * t - 2;
    return b + c / 2 * (u * u * u * u * u + 2);
}

// The power never reaches zero: at t = 0 it would still be 2^-10, about 0.001 of c. The exact test
// removes that jump at the start, and expoOut does the same at its end.
double expoIn(double b, double c, double t) { return t == 0 ? b : b + c * std::pow(2.0, 10 * (t - 1)); }
double expoOut(double b, double c, double t) { return t == 1 ? b + c : b + c * (1 - std::pow(2.0, -10 * t)); }
double expoInOut(double b, double c, double t) {
    if (t == 0) return b;
    if (t == 1) return b + c;
    double u = 2 * t;
    if (u < 1) return b + c / 2 * std::pow(2.0, 10 * (u - 1));
    return b + c / 2 * (2 - std::pow(2.0, -10 * (u - 1)));
}

// The root is real only for t from -1 to 1; an extrapolating caller gets NaN beyond that.
double circIn(double b, double c, double t) { return b - c * (std::sqrt(1 - t * t) - 1); }
double circOut(double b, double c, double t) {
    double u = t - 1;
    return b + c * std::sqrt(1 - u * u);
}
double circInOut(double b, double c, double t) {
    double u = 2 * t;
    if (u < 1) return b - c / 2 * (std::sqrt(1 - u * u) - 1);
    u = 2 * t - 2;
    return b + c / 2 * (std::sqrt(1 - u * u) + 1);
}

// Elastic curves: amplitude c, phase a quarter of the period.
double elasticIn(double b, double c, double t) {
    if (t == 0) return b;
    if (t == 1) return b + c;
    // With s a quarter period the sine is -1 when u = 0, so the swing arrives exactly at b + c as
    // t reaches 1.
    const double p = 0.3, s = p / 4;
    double u = t - 1;
    return b - c * std::pow(2.0, 10 * u) * std::sin((u - s) * 2 * pi / p);
}
double elasticOut(double b, double c, double t) {
    if (t == 0) return b;
    if (t == 1) return b + c;
    const double p = 0.3, s = p / 4;
    return b + c + c * std::pow(2.0, -10 * t) * std::sin((t - s) * 2 * pi / p);
}
double elasticInOut(double b, double c, double t) {
    if (t == 0) return b;
    if (t == 1) return b + c;
    // The longer period slows the swing. At t = 0.5 both branches have u = 0 and a sine of -1, so
    // they meet at b + c / 2.
    const double p = 0.3 * 1.5, s = p / 4;
    double u = 2 * t - 1;
    if (2 * t < 1) return b - 0.5 * c * std::pow(2.0, 10 * u) * std::sin((u - s) * 2 * pi / p);
    return b + c + 0.5 * c * std::pow(2.0, -10 * u) * std::sin((u - s) * 2 * pi / p);
}

// This value makes backIn dip about 10% of c below the start, near t = 0.42, and backOut overshoot
// the end by as much.
constexpr double overshoot = 1.70158;

double backIn(double b, double c, double t) {
    const double s = overshoot;
    return b + c * t * t * ((s + 1) * t - s);
}
double backOut(double b, double c, double t) {
    const double s = overshoot;
    double u = t - 1;
    return b + c * (u * u * ((s + 1) * u + s) + 1);
}
double backInOut(double b, double c, double t) {
    // Each half is scaled by c / 2, which would halve the dip; the larger factor brings it back to
    // about 10% of c.
    const double s = overshoot * 1.525;
    double u = 2 * t;
    if (u < 1) return b + c / 2 * u * u * ((s + 1) * u - s);
    u = 2 * t - 2;
    return b + c / 2 * (u * u * ((s + 1) * u + s) + 2);
}

double bounceOut(double b, double c, double t) {
    // The limits are 4/11, 8/11 and 10/11, and 7.5625 is 2.75 squared, so each parabola reaches b
    // + c at its limits. At t = 4/11 the first gives 7.5625 * 16/121 = 1 and the second 0.25 +
    // 0.75 = 1.
    if (t < 0.36363636363636365) return b + c * 7.5625 * t * t;
    if (t < 0.7272727272727273) {
        double u = t - 0.5454545454545454;
        return b + c * (7.5625 * u * u + 0.75);
    }
    if (t < 0.9090909090909091) {
        double u = t - 0.8181818181818182;
        return b + c * (7.5625 * u * u + 0.9375);
    }
    double u = t - 0.9545454545454546;
    return b + c * (7.5625 * u * u + 0.984375);
}
// Runs bounceOut backwards and upside down, with b left out of the inner call so that it is added
// once.
double bounceIn(double b, double c, double t) { return b + c - bounceOut(0, c, 1 - t); }
double bounceInOut(double b, double c, double t) {
    if (t < 0.5) return b + 0.5 * bounceIn(0, c, 2 * t);
    return b + 0.5 * c + 0.5 * bounceOut(0, c, 2 * t - 1);
}

// The position is the tween type, so entries must keep their order: type 9 is cubicInOut. Too few
// entries would still compile and leave null pointers at the end.
constexpr std::array<Curve, curveCount> table = {
    linear,       sineIn,     sineOut,   sineInOut, quadIn,     quadOut,   quadInOut,   cubicIn,
    cubicOut,     cubicInOut, quartIn,   quartOut,  quartInOut, quintIn,   quintOut,    quintInOut,
    expoIn,       expoOut,    expoInOut, circIn,    circOut,    circInOut, elasticIn,   elasticOut,
    elasticInOut, backIn,     backOut,   backInOut, bounceIn,   bounceOut, bounceInOut, sineInOut,
};

}  // namespace

const std::array<Curve, curveCount>& curves() { return table; }

Curve curve(double type) {
    // The negated range test also catches NaN. Types such as -1, 32 or 2.5 give nullptr, so
    // callers must check before calling the result.
    if (!(type >= 0 && type < curveCount) || type != std::floor(type)) return nullptr;
    return table[static_cast<std::size_t>(type)];
}

}  // namespace velm::csa_tf
