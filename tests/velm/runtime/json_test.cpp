// JSON text to and from velm::Value: order, arrays, errors, depth.
#include "velm/runtime/json.h"

#include <gtest/gtest.h>

namespace {

using velm::Value;

// Parses JSON into values, writes values back and compares exact text, including the error
// messages. Tables keep insertion order, which is what makes the written text predictable.
TEST(Json, ObjectsKeepOrderAndArraysAreLists) {
    Value v =
        velm::parseJson(R"({"z": 1, "a": [1, "two", true, null, {"k": null}], "m": {"x": 2.5}, "n": null})");
    ASSERT_TRUE(v.isTable());
    std::vector<std::string> keys;
    v.asTable()->forEach([&](const Value& k, const Value&) { keys.push_back(k.asString()); });
    // The order is that of the text, not the alphabet, and n is absent because a null member is
    // not stored.
    EXPECT_EQ(keys, (std::vector<std::string>{"z", "a", "m"}));
    EXPECT_EQ(v["a"].asTable()->length(), 4u);  // the null is skipped
    EXPECT_EQ(v["a"][2], Value("two"));
    EXPECT_EQ(v["a"][3], Value(true));
    // The null before it takes no position, so the object from the fifth place lands at index 4.
    // Having lost its own null member it is empty, and an empty table is written as {}.
    EXPECT_TRUE(v["a"][4].asTable()->empty());
    EXPECT_EQ(v["m"]["x"], Value(2.5));
    EXPECT_EQ(velm::toJson(v), R"({"z":1,"a":[1,"two",true,{}],"m":{"x":2.5}})");
}

TEST(Json, BadTextAndDepthGiveClearErrors) {
    for (const char* bad : {"{", "[1,]", "{\"a\" 1}", "", "nul", "[1] x"}) {
        try {
            velm::parseJson(bad, "res://a.json");
            ADD_FAILURE() << bad;
        } catch (const velm::Error& e) {
            // Finding the prefix at position 0 means the message starts with the source name given
            // to parseJson.
            EXPECT_EQ(std::string(e.what()).rfind("res://a.json: ", 0), 0u) << e.what();
        }
    }
    std::string deep(300, '[');
    deep += std::string(300, ']');
    try {
        velm::parseJson(deep);
        FAIL();
    } catch (const velm::Error& e) {
        EXPECT_EQ(std::string(e.what()), "JSON: nesting deeper than 200");
    }
    EXPECT_TRUE(velm::parseJson(std::string(100, '[') + std::string(100, ']')).isTable());
}

TEST(Json, WritingRefusesWhatJsonCannotHold) {
    // A table with both numeric and text keys is written as an object, and the number 1 becomes
    // the key "1".
    EXPECT_EQ(velm::toJson(velm::makeTable({{1, "a"}, {"k", 3}})), R"({"1":"a","k":3})");
    EXPECT_EQ(velm::toJson(Value(1e300)), "1e+300");
    EXPECT_THROW(velm::toJson(Value(std::numeric_limits<double>::infinity())), velm::Error);
    EXPECT_THROW(velm::toJson(Value::function([](const velm::Values&) { return velm::Values{}; })),
                 velm::Error);
    Value cyc = Value::table();
    cyc.set("self", cyc);
    EXPECT_THROW(velm::toJson(cyc), velm::Error);
    cyc.set("self", Value());  // break the cycle so the table is freed
    // The byte FF never occurs in valid UTF-8, so the string is refused.
    EXPECT_THROW(velm::toJson(Value(std::string("\xFF"))), velm::Error);
}

}  // namespace
