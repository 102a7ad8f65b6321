// Small algorithms: blends, divmod, queues, the stack, the heap and the drop generator.
#include "velm/runtime/algorithm.h"

#include <gtest/gtest.h>

#include <cmath>

#include "host/random.h"

namespace {

using velm::Value;

// Numbers blend as a + t * (b - a), so 0 to 8 at 0.25 gives 2. Lists blend index by index: 1 +
// 0.25 * (3 - 1) is 1.5, while an entry with no partner keeps its own value, like the number
// paired with nullopt.
TEST(Algorithm, LinearInterval) {
    EXPECT_EQ(velm::linearInterval(0.25, 0, 8.0), 2);
    EXPECT_EQ(velm::linearInterval(0.25, 3, std::nullopt), 3);
    Value blend = velm::linearInterval(0.25, Value::list({1, 2}), Value::list({3}));
    EXPECT_EQ(blend.asTable()->listPart(), (velm::Values{1.5, 2}));
    EXPECT_EQ(velm::linearInterval(0.5, Value(2), Value(4)), Value(3));
    try {
        // The error names the type of the first value, so a string paired with nil reports
        // "string". FAIL() is reached only if nothing was thrown.
        velm::linearInterval(0.5, Value("a"), Value());
        FAIL();
    } catch (const velm::Error& e) {
        EXPECT_STREQ(e.what(), "string Interval not supported.");
    }
}

TEST(Algorithm, DivmodAndSignal) {
    // The quotient is floored rather than truncated, so the remainder takes the divisor's sign: -7
    // = -4 * 2 + 1, and 7 = -4 * -2 - 1. C++ integer division would give -3 and -1 for the first
    // pair.
    EXPECT_EQ(velm::divmod(-7, 2), std::make_pair(-4.0, 1.0));
    EXPECT_EQ(velm::divmod(7, -2), std::make_pair(-4.0, -1.0));
    EXPECT_EQ(velm::signal(-2), -1);
    EXPECT_EQ(velm::signal(0), 0);
}

TEST(Algorithm, RandomDrawsStayInRange) {
    // The fixed seed makes the 200 draws repeatable, so a failure shows up again on the next run.
    // Both ranges include the lower end and exclude the upper one.
    host::rng().seed(7);
    for (int i = 0; i < 200; ++i) {
        double r = velm::randomf(2, 4), v = velm::variance(10, 1);
        EXPECT_TRUE(r >= 2 && r < 4) << r;
        EXPECT_TRUE(v >= 9 && v < 11) << v;
    }
    for (int i = 0; i < 50; ++i) {
        EXPECT_TRUE(velm::checkRandom(100));
        EXPECT_FALSE(velm::checkRandom(0));
    }
}

TEST(Algorithm, UniqueInsert) {
    auto list = Value::list({1, 2}).asTable();
    // 2 is already in the list and leaves it unchanged; 3 is new and goes to the end.
    velm::uniqueInsert(*list, 2);
    velm::uniqueInsert(*list, 3);
    EXPECT_EQ(list->listPart(), (velm::Values{1, 2, 3}));
}

TEST(Algorithm, FifoQueue) {
    velm::Queue<int> q;
    for (int v : {1, 2, 3}) q.push(v);
    EXPECT_EQ(q.first(), 1);
    EXPECT_EQ(q.last(), 3);
    // Values leave in the order they entered. Asking for more than the queue holds returns what is
    // there, as popValues(3) on {4, 5} shows below.
    EXPECT_EQ(q.popValues(2), (std::vector<int>{1, 2}));
    EXPECT_FALSE(q.isEmpty());
    EXPECT_EQ(q.pop(), 3);
    EXPECT_TRUE(q.isEmpty());
    // Popping an empty queue yields nullopt instead of raising, and must leave the queue usable:
    // the two pushes that follow still come out in order.
    EXPECT_EQ(q.pop(), std::nullopt);
    EXPECT_TRUE(q.isEmpty());
    q.push(4);
    q.push(5);
    EXPECT_EQ(q.popValues(3), (std::vector<int>{4, 5}));
}

TEST(Algorithm, Stack) {
    velm::Stack<int> s;
    s.pushValues(1, 2, 3);
    // popValues takes from the top but returns the block in push order, so {1, 2, 3} gives {2, 3}
    // and not {3, 2}. A count beyond the size, such as 5 with one value left, returns the
    // remainder.
    EXPECT_EQ(s.popValues(2), (std::vector<int>{2, 3}));
    EXPECT_EQ(s.top(), 1);
    EXPECT_EQ(s.popValues(5), (std::vector<int>{1}));
    EXPECT_EQ(s.pop(), std::nullopt);
    EXPECT_TRUE(s.isEmpty());
}

TEST(Algorithm, PriorityQueue) {
    // The flag picks the built-in order: true brings the smallest value out first, false the
    // largest. Duplicates are kept, so 1 comes out twice.
    velm::PriorityQueue<int> q(true);
    for (int v : {5, 1, 3, 1}) q.push(v);
    std::vector<int> out;
    while (!q.empty()) out.push_back(q.pop());
    EXPECT_EQ(out, (std::vector<int>{1, 1, 3, 5}));
    try {
        // Unlike Queue and Stack, which return nullopt, pop() and top() raise here when nothing is
        // left, so callers have to test empty() first.
        q.pop();
        FAIL();
    } catch (const velm::Error& e) {
        EXPECT_STREQ(e.what(), "队列为空!");
    }
    EXPECT_THROW(q.top(), velm::Error);

    velm::PriorityQueue<int> larger(false);
    for (int v : {2, 9, 4}) larger.push(v);
    EXPECT_EQ(larger.top(), 9);

    // Ties: a pushed element rises above an equal parent.
    using P = std::pair<int, char>;
    // The comparator looks at the key alone, which makes the two pairs equal. The letter then
    // shows which one is on top: 'b', the later push.
    velm::PriorityQueue<P> byKey([](const P& a, const P& b) { return a.first < b.first; });
    byKey.push({1, 'a'});
    byKey.push({1, 'b'});
    EXPECT_EQ(byKey.top().second, 'b');
}

TEST(Algorithm, Geometry) {
    auto [x, y] = velm::geomatry2d::normalize(3, 4);
    EXPECT_DOUBLE_EQ(x, 0.6);
    EXPECT_DOUBLE_EQ(y, 0.8);
    // A zero vector has no direction: dividing 0 by a length of 0 gives NaN in both parts, with no
    // error raised. Callers that may pass one have to check for it.
    auto [nx, ny] = velm::geomatry2d::normalize(0, 0);
    EXPECT_TRUE(std::isnan(nx) && std::isnan(ny));
    EXPECT_EQ(velm::geomatry2d::magnitude(3, 4), 5);
    EXPECT_EQ(velm::geomatry2d::distance(4, 6, 1, 2), 5);
    EXPECT_EQ(velm::geomatry2d::magnitude2(3, 4), 25);
    EXPECT_EQ(velm::geomatry2d::distance2(4, 6, 1, 2), 25);
}

TEST(Algorithm, DropWithGravity) {
    std::vector<double> ys;
    auto step = velm::generateDropPositionWithGravity(100, 0, 90, 2, 50, 0,
                                                      [&](double, double y) { ys.push_back(y); });
    // Six steps produce four positions, so the callback is no longer called once the drop has
    // settled. After the first position the changes are -12.5, +6.25 and -3.125, each half the one
    // before and in the other direction. These values are exact in binary, which is why plain
    // equality works.
    for (int i = 0; i < 6; ++i) step(0, 0.5);
    EXPECT_EQ(ys, (std::vector<double>{115, 102.5, 108.75, 105.625}));
}

}  // namespace
