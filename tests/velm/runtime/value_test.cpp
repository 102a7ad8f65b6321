// The dynamic value and its table: keys of every kind in large and small keyed parts, insertion
// order through removals, and values that move.
#include "velm/runtime/value.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using velm::Table;
using velm::Value;

// Keys of every kind, more than a keyed part scans without an index.
std::vector<Value> mixedKeys(const velm::TablePtr& other) {
    std::vector<Value> keys;
    for (int i = 0; i < 40; ++i) keys.emplace_back("key" + std::to_string(i));
    keys.emplace_back("a text key longer than the short-string buffer");
    for (double d : {0.5, -3.0, 1e300, 41.0, 100.0}) keys.emplace_back(d);
    keys.emplace_back(true);
    keys.emplace_back(false);
    keys.emplace_back(other);
    return keys;
}

std::vector<Value> keysInOrder(const Table& t) {
    std::vector<Value> keys;
    t.forEach([&](const Value& k, const Value&) { keys.push_back(k); });
    return keys;
}

TEST(Table, FindsEveryKindOfKeyInSmallAndLargeParts) {
    auto other = Table::make();
    std::vector<Value> keys = mixedKeys(other);
    for (std::size_t count : {std::size_t(3), std::size_t(8), std::size_t(9), keys.size()}) {
        Table t;
        for (std::size_t i = 0; i < count; ++i) t.set(keys[i], Value(static_cast<double>(i)));
        EXPECT_EQ(t.size(), count);
        for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(t.get(keys[i]), Value(static_cast<double>(i))) << i;
        EXPECT_EQ(t.get(std::string_view("key2")), count > 2 ? Value(2.0) : Value());
        EXPECT_TRUE(t.get("absent").isNil());
        EXPECT_TRUE(t.get(Value(-0.0)).isNil());
        EXPECT_EQ(keysInOrder(t), std::vector<Value>(keys.begin(), keys.begin() + static_cast<long>(count)));
    }
    Table zero;
    zero.set(Value(0.0), "zero");
    EXPECT_EQ(zero.get(Value(-0.0)), Value("zero"));  // 0 and -0 are one key
}

TEST(Table, KeepsInsertionOrderThroughRemovalsAndCompaction) {
    Table t;
    for (int i = 0; i < 30; ++i) t.set(Value("k" + std::to_string(i)), i);
    // Removing most entries compacts the keyed part; a key set again goes to the end.
    for (int i = 0; i < 30; ++i)
        if (i % 5 != 0) t.set(Value("k" + std::to_string(i)), Value());
    t.set("k3", 33);
    t.set(std::string_view("k10"), Value());
    std::vector<Value> expected{"k0", "k5", "k15", "k20", "k25", "k3"};
    EXPECT_EQ(keysInOrder(t), expected);
    EXPECT_EQ(t.size(), expected.size());
    EXPECT_EQ(t.get("k3"), Value(33));
    EXPECT_EQ(t.get("k25"), Value(25));
    EXPECT_TRUE(t.get("k7").isNil());
    // A key removed and set again many times neither grows the table nor loses its value.
    for (int round = 0; round < 100; ++round) {
        t.set("flip", round);
        t.set("flip", Value());
    }
    t.set("flip", 1);
    EXPECT_EQ(t.size(), expected.size() + 1);
    EXPECT_EQ(t.get("flip"), Value(1));
}

TEST(Table, WholeNumberKeysJoinTheListPartInOrder) {
    Table t;
    t.set(3.0, "c");
    t.set(2.0, "b");
    t.set("x", 1);
    EXPECT_EQ(t.length(), 0u);
    t.set(1.0, "a");  // the keyed 2 and 3 follow it into the list part
    EXPECT_EQ(t.length(), 3u);
    EXPECT_EQ(t.listPart(), (velm::Values{"a", "b", "c"}));
    t.set(2.0, Value());  // a hole sends the tail back to the keyed part
    EXPECT_EQ(t.length(), 1u);
    EXPECT_EQ(t.get(3.0), Value("c"));
    EXPECT_EQ(t.size(), 3u);
}

TEST(Value, MovedFromIsNilAndSelfContainedMovesAreSafe) {
    const std::vector<Value> kinds{Value(),
                                   Value(true),
                                   Value(2.5),
                                   Value("short"),
                                   Value(std::string(100, 'x')),
                                   Value::table(),
                                   Value::function([](const velm::Values&) { return velm::Values{}; })};
    for (const Value& v : kinds) {
        Value copy = v;
        Value moved = std::move(copy);
        EXPECT_EQ(moved, v) << v.typeName();
        EXPECT_TRUE(copy.isNil()) << v.typeName();  // NOLINT(bugprone-use-after-move)
        Value assigned("old text");
        assigned = moved;
        EXPECT_EQ(assigned, v);
    }
    // A value assigned from inside the table that only it holds.
    Value holder = Value::list({Value::list({"inner"})});
    holder = holder.asTable()->listPart()[0];
    EXPECT_EQ(holder.asTable()->get(1.0), Value("inner"));
    Value text = Value::list({std::string(40, 'y')});
    text = text.asTable()->get(1.0);
    EXPECT_EQ(text, Value(std::string(40, 'y')));
}

}  // namespace
