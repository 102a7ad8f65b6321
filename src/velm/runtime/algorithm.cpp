// Value blends, random draws, the drop generator and 2-D vector helpers.
#include "velm/runtime/algorithm.h"

#include <cmath>

#include "host/random.h"

namespace velm {

// Blends values, draws random numbers, steps a falling point and measures 2-D vectors. The random
// helpers take their numbers from host::rng(), and the drop stepper keeps its motion between calls
// in state held by the returned function. The Value blend hands plain numbers to the number blend
// and works through tables itself.
double linearInterval(double pos, double min, std::optional<double> max) {
    return (1 - pos) * min + pos * max.value_or(min);
}

Value linearInterval(double pos, const Value& min, const Value& max) {
    if (min.isNumber())
        return linearInterval(pos, min.asNumber(),
                              max.isNumber() ? std::optional(max.asNumber()) : std::nullopt);
    if (!min.isTable()) throw Error(min.typeName() + " Interval not supported.");
    // The result is a new table, so min and max stay unchanged. Keys found only in max are left
    // out.
    auto out = Table::make();
    for (const auto& [k, v] : min.asTable()->entries()) {
        Value m = max[k];
        double a = v.asNumber();
        out->set(k, (1 - pos) * a + pos * (m.isNil() ? a : m.asNumber()));
    }
    return Value(out);
}

std::pair<double, double> divmod(double a, double b) {
    // Flooring rather than truncating matters for negative input: divmod(-7, 3) gives q = -3 and
    // remainder -7 + 9 = 2.
    double q = std::floor(a / b);
    return {q, a - q * b};
}

// With a = 30 and b = 100 the draw must reach 70, which 30 of the 100 possible numbers do.
bool checkRandom(double a, double b) { return static_cast<double>(host::rng().range(0, 99)) >= b - a; }

double signal(double a) { return a > 0 ? 1 : a < 0 ? -1 : 0; }

double randomf(double a, double b) { return (a + b) / 2 + (b - a) * (host::rng().uniform() - 0.5); }

double variance(double value, double var) { return value + (host::rng().uniform() - 0.5) * var * 2; }

void uniqueInsert(Table& list, const Value& v) {
    for (const auto& e : list.listPart())
        if (e == v) return;
    list.push(v);
}

std::function<void(double, double)> generateDropPositionWithGravity(
    double ground, double x, double y, double vx, double vy, double gy,
    std::function<void(double, double)> setPosition) {
    struct State {
        double x, y, vx, vy;
        bool stopped = false;
    };
    // Copies of the returned function share this state, so they advance one and the same motion.
    auto s = std::make_shared<State>(State{x, y, vx, vy});
    return [s, ground, gy, setPosition = std::move(setPosition)](double, double dt) {
        if (s->stopped) return;
        // The position moves by the velocity from before this step's gravity; swapping the order
        // would change the path.
        s->x += s->vx * dt;
        s->y += s->vy * dt;
        s->vy += gy * dt;
        if (s->y > ground) {
            // The speed is tested before it is halved: 30 bounces back as -15 and goes on, while 8
            // ends the motion. This last step still reports its position; later calls return
            // without reporting.
            if (-10 < s->vy && s->vy < 10) s->stopped = true;
            s->vy = -s->vy / 2;
        }
        if (setPosition) setPosition(s->x, s->y);
    };
}

namespace geomatry2d {
std::pair<double, double> normalize(double x, double y) {
    double l = magnitude(x, y);
    return {x / l, y / l};
}
double magnitude(double x, double y) { return std::sqrt(x * x + y * y); }
double distance(double x1, double y1, double x2, double y2) { return magnitude(x1 - x2, y1 - y2); }
double magnitude2(double x, double y) { return x * x + y * y; }
double distance2(double x1, double y1, double x2, double y2) { return magnitude2(x1 - x2, y1 - y2); }
}  // namespace geomatry2d

}  // namespace velm
