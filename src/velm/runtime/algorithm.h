// Small algorithms: value blends, random draws, a FIFO queue, a stack, a priority queue on a
// binary heap, a falling-and-bouncing position generator and 2-D vector helpers.
#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "velm/runtime/value.h"

namespace velm {

/// (1 - pos) * min + pos * max; an absent max counts as min.
double linearInterval(double pos, double min, std::optional<double> max);
/// Numbers as above; tables key by key over the keys of min (a key missing from max, or an
/// absent max, counts as min[k]). Other kinds of min raise "<kind> Interval not supported.".
Value linearInterval(double pos, const Value& min, const Value& max);

/// floor(a / b) and a - floor(a / b) * b (the remainder takes the sign of b).
std::pair<double, double> divmod(double a, double b);
/// True when a whole number drawn from 0..99 is at least b - a: a chance of a percent.
bool checkRandom(double a, double b = 100);
/// 1 above 0, -1 below 0, 0 otherwise.
double signal(double a);
/// Uniform in [a, b).
double randomf(double a, double b);
/// Uniform in [value - var, value + var).
double variance(double value, double var);

/// Appends v unless an element of the list part already equals it.
void uniqueInsert(Table& list, const Value& v);
template <class T>
void uniqueInsert(std::vector<T>& list, const T& v) {
    if (std::find(list.begin(), list.end(), v) == list.end()) list.push_back(v);
}

/// A per-frame step (time, dt): moves by the velocity, adds gravity, and below the ground line
/// (y > ground) bounces with half the speed, stopping after a bounce slower than 10. Each
/// step reports the position to `setPosition` when given.
std::function<void(double time, double dt)> generateDropPositionWithGravity(
    double ground, double x, double y, double vx, double vy, double gy,
    std::function<void(double x, double y)> setPosition = {});

/// First-in-first-out queue.
template <class T>
class Queue {
public:
    void push(T v) { values_.push_back(std::move(v)); }
    /// The next value to leave, removed; nothing when empty.
    std::optional<T> pop() {
        if (values_.empty()) return std::nullopt;
        T v = std::move(values_.front());
        values_.pop_front();
        return v;
    }
    /// Up to n values in leaving order.
    std::vector<T> popValues(std::size_t n) {
        std::vector<T> out;
        while (n-- > 0 && !values_.empty()) out.push_back(*pop());
        return out;
    }
    /// The next value to leave, left in place.
    std::optional<T> first() const {
        return values_.empty() ? std::nullopt : std::optional<T>(values_.front());
    }
    /// The most recently pushed value, left in place.
    std::optional<T> last() const {
        return values_.empty() ? std::nullopt : std::optional<T>(values_.back());
    }
    bool isEmpty() const { return values_.empty(); }
    void clear() { values_.clear(); }

private:
    std::deque<T> values_;
};

/// Last-in-first-out stack.
template <class T>
class Stack {
public:
    void push(T v) { values_.push_back(std::move(v)); }
    template <class... A>
    void pushValues(A&&... vs) {
        (push(T(std::forward<A>(vs))), ...);
    }
    /// The most recently pushed value, removed; nothing when empty.
    std::optional<T> pop() {
        if (values_.empty()) return std::nullopt;
        T v = std::move(values_.back());
        values_.pop_back();
        return v;
    }
    /// The n most recent values (all of them when fewer), in the order they were pushed.
    std::vector<T> popValues(std::size_t n) {
        n = std::min(n, values_.size());
        std::vector<T> out(std::make_move_iterator(values_.end() - static_cast<std::ptrdiff_t>(n)),
                           std::make_move_iterator(values_.end()));
        values_.resize(values_.size() - n);
        return out;
    }
    std::optional<T> top() const { return values_.empty() ? std::nullopt : std::optional<T>(values_.back()); }
    bool isEmpty() const { return values_.empty(); }
    void clear() { values_.clear(); }

private:
    std::vector<T> values_;
};

/// A priority queue on a binary heap. `before(a, b)` is true when a must leave before b; an
/// element tied with its parent rises above it, and one tied with a child sinks below it.
/// `top` and `pop` on an empty queue raise "队列为空!".
template <class T>
class PriorityQueue {
public:
    using Order = std::function<bool(const T& a, const T& b)>;
    explicit PriorityQueue(Order before) : before_(std::move(before)) {}
    /// true: smaller first (a < b); false: larger first (b < a).
    template <class B>
    requires std::is_same_v<B, bool>  // a lambda must not convert to bool here
    explicit PriorityQueue(B smallerFirst)
        : before_(smallerFirst ? Order([](const T& a, const T& b) { return a < b; })
                               : Order([](const T& a, const T& b) { return b < a; })) {}

    void push(T elem) {
        std::size_t j = elem_.size();
        elem_.push_back(std::move(elem));
        T moving = std::move(elem_[j]);
        // 0-based: the parent of j is (j - 1) / 2.
        while (j > 0 && !before_(elem_[(j - 1) / 2], moving)) {
            elem_[j] = std::move(elem_[(j - 1) / 2]);
            j = (j - 1) / 2;
        }
        elem_[j] = std::move(moving);
    }
    bool empty() const { return elem_.empty(); }
    std::size_t size() const { return elem_.size(); }
    const T& top() const {
        if (elem_.empty()) throw Error("队列为空!");
        return elem_.front();
    }
    T pop() {
        if (elem_.empty()) throw Error("队列为空!");
        T first = std::move(elem_.front());
        T moving = std::move(elem_.back());
        elem_.pop_back();
        if (elem_.empty()) return first;
        std::size_t i = 0, n = elem_.size();
        for (;;) {
            std::size_t c = 2 * i + 1;
            if (c >= n) break;
            if (c + 1 < n && before_(elem_[c + 1], elem_[c])) ++c;
            if (before_(moving, elem_[c])) break;
            elem_[i] = std::move(elem_[c]);
            i = c;
        }
        elem_[i] = std::move(moving);
        return first;
    }

private:
    std::vector<T> elem_;
    Order before_;
};

/// 2-D vector length, distance and normalisation.
namespace geomatry2d {
/// (x / l, y / l); the zero vector gives NaN components.
std::pair<double, double> normalize(double x, double y);
double magnitude(double x, double y);
double distance(double x1, double y1, double x2, double y2);
double magnitude2(double x, double y);
double distance2(double x1, double y1, double x2, double y2);
}  // namespace geomatry2d

}  // namespace velm
