// The serializer's exact texts, reading them back, and the reader's refusals.
#include "velm/runtime/serializer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "host/random.h"
#include "thirdparty.h"
#include "velm/runtime/serializer_support.h"

namespace {

using velm::Value;
using velm::Values;

// Checks the writer, velm::stringize, and the reader, velm::eval, mostly against each other.
// Values go through write() to a text, the text goes through eval, and what was read is judged by
// writing it again, so one string comparison covers structure, entry order and sharing. The golden
// table fixes the writer's exact output; the later tests give the reader hand-written text,
// malformed text and text over its limits. Records that may point at each other are emptied with
// releaseTables once compared, because a cycle would otherwise keep itself allocated.
Value handle() {
    return Value::function([](const Values&) { return Values{}; });
}

// A refused value is a non-fatal failure that shows the writer's own message; the empty text
// returned then lets the caller's comparisons go on.
std::string write(const Values& values) {
    std::string error;
    auto text = velm::stringize(values, &error);
    EXPECT_TRUE(text.has_value()) << error;
    return text.value_or("");
}

// The values are made by a function, not stored, so each test builds fresh records and may empty
// them afterwards without touching another case.
struct Golden {
    const char* name;
    std::function<Values()> make;
    const char* text;
};

const Golden kGolden[] = {
    {"SettingsRecord",
     [] {
         // Fields come out in the order they were set. Sorting by name would have put signday
         // before soundOn.
         return Values{velm::makeTable({{"musicOn", 1}, {"soundOn", 1}, {"signday", 1}})};
     },
     "return {musicOn=1,soundOn=1,signday=1}"},
    {"List",
     [] {
         return Values{Value::list({1, 2, 3})};
     },
     "return {1,2,3}"},
    {"ListAndField",
     [] {
         // The items at keys 1 and 2 are written by position, without keys; the named field
         // follows them.
         Value t = Value::list({1, 2});
         t.set("x", true);
         return Values{t};
     },
     "return {1,2,x=true}"},
    {"KeyFiveOnly",
     [] {
         // Nothing is stored at key 1, so no positional run starts and the 5 has to be spelled
         // out.
         return Values{velm::makeTable({{5, "five"}})};
     },
     "return {[5]=\"five\"}"},
    {"ListWithGap",
     [] {
         // The positional run ends at the first gap: key 1 is written bare, and key 3 needs
         // brackets because key 2 is absent.
         return Values{velm::makeTable({{1, 1}, {3, 3}})};
     },
     "return {1,[3]=3}"},
    {"AwkwardKeys",
     [] {
         // A key goes bare only if Lua would read it as a name. "end" and "nil" are reserved
         // words, "a b" and "1a" are not names and "" is empty, so those are quoted in brackets;
         // _x1 is not.
         return Values{velm::makeTable({{"end", 1}, {"a b", 2}, {"_x1", 3}, {"1a", 4}, {"", 5}, {"nil", 6}})};
     },
     "return {[\"end\"]=1,[\"a b\"]=2,_x1=3,[\"1a\"]=4,[\"\"]=5,[\"nil\"]=6}"},
    {"OtherKeys",
     [] {
         // Keys 0 and -1 lie outside the positional run, which starts at 1. The record used as a
         // key is reached once, so it is written inline and needs no slot.
         return Values{velm::makeTable({{true, 1}, {0.5, 2}, {0, 3}, {-1, 4}, {Value::table(), 5}})};
     },
     "return {[true]=1,[0.5]=2,[0]=3,[-1]=4,[{}]=5}"},
    {"SelfReference",
     [] {
         // A constructor cannot mention the record it is still building. The record therefore gets
         // slot 1 without the field, and an assignment after the slot list closes the loop.
         Value t = Value::table();
         t.set("self", t);
         return Values{t};
     },
     "do local _={[1]={};} _[1][\"self\"]=_[1]  return _[1] end"},
    {"RecordTwiceInList",
     [] {
         // Sharing without a cycle needs a slot but no later assignment; two inline {} would read
         // back as two different records.
         Value a = Value::table();
         return Values{Value::list({a, a})};
     },
     "do local _={[1]={};} return {_[1],_[1]} end"},
    {"SlotsInOrderOfSecondReach",
     [] {
         // Slot numbers are given when a record is met for the second time. The walk meets a, b,
         // b, a: b repeats first and gets slot 1, then a gets slot 2, so the list reads 2, 1, 1,
         // 2.
         Value a = Value::table(), b = Value::table();
         return Values{Value::list({a, b, b, a})};
     },
     "do local _={[1]={}; [2]={};} return {_[2],_[1],_[1],_[2]} end"},
    {"DeferredListElement",
     [] {
         // Item 2 is the record itself and has to wait for an assignment. That leaves a gap in the
         // constructor, so item 3 is written with its key although the finished record is a full
         // list.
         Value b = Value::list({1});
         b.set(2, b);
         b.set(3, 3);
         return Values{b};
     },
     "do local _={[1]={1,[3]=3};} _[1][2]=_[1]  return _[1] end"},
    {"DeferredNestedRecord",
     [] {
         // "child" leads back to s, so the whole child record moves to an assignment. "plain" does
         // not, so it stays in the constructor even though it was set later.
         Value s = velm::makeTable({{"n", 1}});
         s.set("child", velm::makeTable({{"inner", s}}));
         s.set("plain", velm::makeTable({{"k", "v"}}));
         return Values{s};
     },
     "do local _={[1]={n=1,plain={k=\"v\"}};} _[1][\"child\"]={inner=_[1]}  return _[1] end"},
    {"SharedKey",
     [] {
         // Being used as a key counts as a reach just as being a value does: k is met once each
         // way and so gets a slot.
         Value k = Value::table();
         return Values{velm::makeTable({{k, 1}, {"x", k}})};
     },
     "do local _={[1]={};} return {[_[1]]=1,x=_[1]} end"},
    {"SelfKey",
     [] {
         // Here the key is what refers back to the record, so the entry is deferred although its
         // value is a plain true.
         Value s = Value::table();
         s.set(s, true);
         return Values{s};
     },
     "do local _={[1]={};} _[1][_[1]]=true  return _[1] end"},
    {"Escapes", [] { return Values{Value(std::string("q\"b\\n\nd"))}; }, "return \"q\\\"b\\\\n\\\nd\""},
    {"DecimalEscapes",
     [] {
         // A control byte is written with as few digits as it needs, but with three when a digit
         // follows: byte 7 before "1" is \0071, since \71 would read as byte 71. Before "x" the
         // short \7 is enough. Byte 0xC8 is copied raw. The zero byte needs the explicit length 1,
         // or the string would end before it.
         return Values{Value(std::string("\a1")), Value(std::string("\ax")), Value(std::string("\0", 1)),
                       Value(std::string("\r\t\x7f\xc8"))};
     },
     "return \"\\0071\",\"\\7x\",\"\\0\",\"\\13\\9\\127\xc8\""},
    {"Numbers", [] { return Values{10, 0.5, 0.1, 9007199254740992.0, 1e-7, -0.0, -2.5e300}; },
     "return 10,0.5,0.1000000000000000055511151231257827021181583404541015625,9007199254740992,"
     "9.999999999999999547481118258862586856139387236908078194e-08,-0,"
     "-2.500000000000000131261900638011050621761171452770397887e+300"},
    {"NonFinite",
     [] {
         // Lua has no literals for these values, so they are written as divisions; infinity is
         // also a valid key.
         return Values{HUGE_VAL, -HUGE_VAL, std::nan(""), velm::makeTable({{HUGE_VAL, 1}})};
     },
     "return 1/0,-1/0,0/0,{[1/0]=1}"},
    {"NoArguments", [] { return Values{}; }, "return "},
    {"TrailingNothing",
     [] {
         // Trailing nils are kept, so the reader gets back three values and not one.
         return Values{1, Value(), Value()};
     },
     "return 1,nil,nil"},
};

class SerializerGolden : public ::testing::TestWithParam<Golden> {};

TEST_P(SerializerGolden, WritesTheExactTextAndReadsItBack) {
    Values values = GetParam().make();
    std::string text = write(values);
    EXPECT_EQ(text, GetParam().text);
    Values back = velm::eval(text);
    // Comparing the rewritten text instead of the values also works for NaN, which is not equal to
    // itself, and for cycles, which a deep comparison would have to guard against.
    EXPECT_EQ(write(back), text);
    velm::testing::releaseTables(values);
    // The read values are separate records with cycles of their own, so releasing the originals
    // does not free them.
    velm::testing::releaseTables(back);
}

// The case name becomes the end of the test's name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Texts, SerializerGolden, ::testing::ValuesIn(kGolden),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Serializer, ReadsSharedRecordBackAsOneRecord) {
    Values back = velm::eval("do local _={[1]={};} return {_[1],_[1]} end");
    ASSERT_EQ(back.size(), 1u);
    const auto& list = back[0].asTable();
    // Records compare by identity, so equality here means that both items are the same record, not
    // two empty ones.
    EXPECT_EQ(list->get(1), list->get(2));
    // The value is copied out of the temporary result list, so it stays usable after that list is
    // gone.
    Value cyclic = velm::eval("do local _={[1]={};} _[1][\"self\"]=_[1]  return _[1] end")[0];
    EXPECT_EQ(cyclic["self"], cyclic);
    velm::testing::releaseTables({cyclic});
}

// Numbers are written as printf's "%.55g" (in the C locale) would write them.
TEST(Serializer, NumbersMatchPrintf) {
    // The fixed seed gives the same numbers on each run, so a failure can be repeated.
    host::Random random(7);
    for (int i = 0; i < 2000; ++i) {
        // Random bit patterns spread over the whole exponent range, which random decimal values
        // would hardly do.
        std::uint64_t bits = random.next();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        // Infinities and NaN are written as divisions, not in printf's spelling.
        if (!std::isfinite(d)) continue;
        // The longest text has a sign, 55 digits, a point and an exponent such as e-308: 62
        // characters, well within the buffer.
        char expected[128];
        std::snprintf(expected, sizeof expected, "%.55g", d);
        EXPECT_EQ(write({d}), std::string("return ") + expected);
    }
}

// No values is not the same as one nil: the result list has to be empty.
TEST(Serializer, NoArgumentsReadBackAsNothing) { EXPECT_TRUE(velm::eval("return ").empty()); }

// The number in the message is the argument's position when the bad value is written in the return
// list, but the slot's number when it lies in a record that has a slot.
TEST(Serializer, UnwritableValueNamesArgumentOrSlot) {
    struct Case {
        const char* name;
        std::function<Values()> make;
        const char* message;
    };
    const Case cases[] = {
        {"FirstArgument",
         [] {
             return Values{velm::makeTable({{"f", handle()}})};
         },
         "#1"},
        {"SecondArgument",
         [] {
             return Values{1, Value::list({handle()})};
         },
         "#2"},
        {"HandleAsKey",
         [] {
             return Values{1, 2, velm::makeTable({{handle(), 1}})};
         },
         "#3"},
        {"InsideSharedRecord",
         [] {
             Value a = Value::list({handle()});
             // The shared record sits in argument 3 but has slot 1, so the expected #1 can only be
             // the slot.
             return Values{1, 2, Value::list({a, a})};
         },
         "#1"},
        {"InDeferredAssignment",
         [] {
             Value s = Value::table();
             s.set("self", s);
             s.set("fn", velm::makeTable({{"s", s}, {"f", handle()}}));
             // The three zeros make s the fourth argument, which keeps its position apart from its
             // slot number 1.
             return Values{0, 0, 0, s};
         },
         "#1"},
    };
    for (const auto& c : cases) {
        std::string error;
        Values values = c.make();
        EXPECT_FALSE(velm::stringize(values, &error).has_value()) << c.name;
        EXPECT_EQ(error, std::string("Unserializable data in parameter ") + c.message) << c.name;
        // The last case holds a cycle through "self", so the records are emptied even though
        // nothing was written.
        velm::testing::releaseTables(values);
    }
}

// Hand-written data forms, each shown by the text the writer makes of what was read.
TEST(Eval, ReadsHandWrittenData) {
    // Some results are less than obvious. 0XA.8p1 is 10.5 times 2, so 21; 0xffffffffffffffff wraps
    // to -1 as a 64-bit integer; 1e9999 overflows to infinity. A long string drops a newline right
    // after its opening, and \r\n reads as \n. In the last case the input's slot 2 is returned and
    // comes back as slot 1, because the writer numbers slots by its own walk.
    const std::pair<const char*, const char*> cases[] = {
        {"-- settings\nreturn {\n  a = 1; b = 'x', --[[ c ]] [\"d\"] = true,\n}\n",
         "return {a=1,b=\"x\",d=true}"},
        {"--[==[ long\n]] comment ]==] return 1, 2 ; ", "return 1,2"},
        {"return 0x10, 0XA.8p1, 1e2, .5, 3., 2E-1, 0xffffffffffffffff, - 7, 1e9999",
         "return 16,21,100,0.5,3,0.200000000000000011102230246251565404236316680908203125,-1,-7,1/0"},
        {"return '\\65\\066\\x41\\z  \n  b', \"a\\\nb\\\r\nc\", 'tab\\t\\'q\\'\\\"'",
         "return \"ABAb\",\"a\\\nb\\\nc\",\"tab\\9'q'\\\"\""},
        {"return [[\nline]], [==[a]]b]=]c]==], [[x\r\ny]]", "return \"line\",\"a]]b]=]c\",\"x\\\ny\""},
        {"return {[1]=5, 7}, {1, nil, 3}, {{}, {{}}}, {x = nil}", "return {7},{1,[3]=3},{{},{{}}},{}"},
        {"return 1/0, -1/0, 0/0, - 1 / 0", "return 1/0,-1/0,0/0,-1/0"},
        {"return", "return "},
        {"return nil, false", "return nil,false"},
        {"do local _={[1]={},[2]={}} _[1][1]=_[2] _[2][\"up\"]=_[1] return _[2] end",
         "do local _={[1]={};} _[1][\"up\"]={_[1]}  return _[1] end"},
    };
    for (auto& [text, written] : cases) {
        Values values = velm::eval(text);
        EXPECT_EQ(write(values), written) << text;
        velm::testing::releaseTables(values);
    }
}

// Numbers of every shape read as the C library converts their text, the short decimals that take
// the exact fast path and the long ones that do not alike.
TEST(Eval, ReadsNumbersAsTheCLibraryConvertsThem) {
    // Several entries sit at edges of the double format: 9007199254740993 is 2^53 + 1 and has no
    // exact double, 1e22 is the largest power of ten that has one, 5e-324 rounds to the smallest
    // positive double and 1e-400 underflows to zero.
    const char* cases[] = {"0",
                           "7",
                           "007",
                           "123456789012345",
                           "1234567890123456",
                           "9007199254740993",
                           "18446744073709551617",
                           "2.5",
                           "0.1",
                           "0.3",
                           "3.",
                           ".125",
                           "0.000001",
                           "123.456e-7",
                           "1e22",
                           "1e23",
                           "9e-22",
                           "1e-23",
                           "4.35",
                           "999999999999999.9",
                           "1.5e+3",
                           "2E5",
                           "0.1000000000000000055511151231257827021181583404541015625",
                           "9.999999999999999547481118258862586856139387236908078194e-08",
                           "1.7976931348623157e308",
                           "5e-324",
                           "1e-400"};
    for (const char* text : cases) {
        for (std::string sign : {"", "-"}) {
            // Each number is read twice, as a returned value and as an item inside a record.
            Values values = velm::eval("return " + sign + text + ", {" + sign + text + "}");
            double expected = std::strtod((sign + text).c_str(), nullptr);
            ASSERT_EQ(values.size(), 2u) << text;
            double read = values[0].asNumber();
            // The bits are compared because == would accept 0 where -0 is expected, as for the
            // text "-0".
            EXPECT_EQ(std::memcmp(&expected, &read, sizeof expected), 0)
                << sign << text << " read as " << read;
            EXPECT_EQ(values[1].asTable()->get(1.0), Value(expected)) << text;
        }
    }
}

// Positional items are stored in batches of 50 and at the close: an explicit key wins over the
// item of its position only when it comes after that item's batch was stored.
TEST(Eval, StoresPositionalItemsInBatchesOfFifty) {
    std::string items;
    for (int i = 1; i <= 51; ++i) items += std::to_string(i) + ",";
    // Both explicit keys come first. Item 50 completes a batch and replaces 'x'; item 51 is stored
    // at the close and replaces 'y'.
    Values early = velm::eval("return {[50]='x', [51]='y', " + items + "}");
    EXPECT_EQ(early[0].asTable()->get(50.0), Value(50));
    EXPECT_EQ(early[0].asTable()->get(51.0), Value(51));
    // Cutting the items before "51," leaves 1 to 50, a full batch that is stored before [50]='x'
    // is read, so 'x' stays. The final 51 is still waiting when [51]='y' is set, and replaces it
    // at the close.
    Values late = velm::eval("return {" + items.substr(0, items.find("51,")) + "[50]='x', [51]='y', 51}");
    EXPECT_EQ(late[0].asTable()->get(50.0), Value("x"));
    EXPECT_EQ(late[0].asTable()->get(51.0), Value(51));
    EXPECT_EQ(late[0].asTable()->length(), 51u);
    // The positional nil of place 2 is stored at the close, after the explicit key.
    Values gaps = velm::eval("return {1, nil, 3, x = 1, nil, [2] = 'two'}, {1, [2] = 'two', nil, 3}");
    // x is written before [3] because the named field was stored at once and item 3 only at the
    // close.
    EXPECT_EQ(write(gaps), "return {1,x=1,[3]=3},{1,[3]=3}");
}

TEST(Eval, RefusesEverythingButData) {
    const std::pair<std::string, const char*> cases[] = {
        {"", "line 1, column 1: 'return' or 'do' expected, found end of text"},
        {"x = 1", "'return' or 'do' expected, found 'x'"},
        {"return f()", "line 1, column 8: unexpected name 'f'"},
        {"return os.exit(1)", "unexpected name 'os'"},
        {"return {x = y}", "unexpected name 'y'"},
        {"return {\n  x = y }", "line 2, column 7: unexpected name 'y'"},
        {"return 1 + 2", "end of text expected, found '+'"},
        {"return 'a' .. 'b'", "end of text expected, found '.'"},
        {"return -x", "a number expected, found 'x'"},
        {"return 2/0", "only 1/0, -1/0 and 0/0 may be divided"},
        {"return -0/0", "only 1/0, -1/0 and 0/0 may be divided"},
        {"return 1/2", "only 1/0, -1/0 and 0/0 may be divided"},
        {"return {1, 2", "'}' expected, found end of text"},
        {"return {} {}", "end of text expected, found '{'"},
        {"return \"abc", "line 1, column 8: unfinished string"},
        {"return \"a\nb\"", "unfinished string"},
        {"return [[abc", "unfinished long string"},
        {"return [=x", "invalid long string delimiter"},
        {"--[[ open", "unfinished long comment"},
        {"return '\\q'", "invalid escape sequence"},
        {"return '\\300'", "decimal escape too large"},
        {"return '\\xZ1'", "hexadecimal digit expected"},
        {"return '\\x4", "hexadecimal digit expected"},
        {"return 3x", "malformed number"},
        {"return 1e", "malformed number"},
        {"return 0x", "malformed number"},
        {"return 1..2", "malformed number"},
        {"return {[nil] = 1}", "record key is nil"},
        {"return {[0/0] = 1}", "record key is NaN"},
        {"return {true = 1}", "'}' expected, found '='"},
        {"return _[1]", "unexpected name '_'"},
        {"do local _={[1]=_[1];} return end", "unexpected name '_'"},
        {"do local _={[1]={};} return _[2] end", "unknown slot 2"},
        {"do local _={[1]=5;} _[1][1]=2 return end", "slot is not a record"},
        {"do local _={[1]={};} _[1][nil]=1 return end", "record key is nil"},
        {"do local _={[1]={};} return _[1]", "'end' expected, found end of text"},
        {"do local x={} return end", "'_' expected, found 'x'"},
        {std::string("return \"a\0", 10), "unfinished string"},
        {"return \x01", "a value expected, found byte 1"},
    };
    for (auto& [text, message] : cases) {
        try {
            velm::eval(text);
            // This does not stop the loop, so one wrongly accepted text does not hide the cases
            // after it.
            ADD_FAILURE() << "accepted: " << text;
        } catch (const velm::Error& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos)
                << text << "\n  -> " << e.what();
            // With 0 as the last start position, rfind matches only at the beginning: each refusal
            // must open with this prefix.
            EXPECT_EQ(std::string(e.what()).rfind("eval: line ", 0), 0u) << e.what();
        }
    }
}

// Slot records can form cycles; those the caller does not get back must not stay allocated (the
// leak checker of the test build fails the run otherwise).
TEST(Eval, FreesCyclesItDoesNotReturn) {
    EXPECT_EQ(write(velm::eval("do local _={[1]={};} _[1][1]=_[1] return 5 end")), "return 5");
    // Here the cycle is already built when the name f is refused, so cleaning up has to work on
    // the error path too.
    EXPECT_THROW(velm::eval("do local _={[1]={};} _[1][1]=_[1] return f end"), velm::Error);
}

TEST(Eval, EnforcesLimits) {
    // By default 200 nested records are accepted and 201 are refused.
    std::string deep = "return " + std::string(200, '{') + std::string(200, '}');
    EXPECT_NO_THROW(velm::eval(deep));
    std::string deeper = "return " + std::string(201, '{') + std::string(201, '}');
    EXPECT_THROW(velm::eval(deeper), velm::Error);
    velm::EvalLimits limits;
    limits.maxDepth = 2;
    EXPECT_NO_THROW(velm::eval("return {{}}", limits));
    // Records used as keys count towards the depth: the outer one is level 1 and the key adds
    // levels 2 and 3.
    EXPECT_THROW(velm::eval("return {[{{}}]=1}", limits), velm::Error);
    limits.maxBytes = 8;
    try {
        velm::eval("return {}", limits);
        ADD_FAILURE();
    } catch (const velm::Error& e) {
        // The text has 9 bytes, one over the limit. This message gives sizes and no line or
        // column.
        EXPECT_STREQ(e.what(), "eval: text of 9 bytes is over the limit of 8 bytes");
    }
}

// Genuine data files written by hand for other programs. One of them has a typo (a ')' in a list)
// that Lua refuses at the same place.
TEST(Eval, ReadsThirdPartyDataFiles) {
    VELM_NEEDS_THIRDPARTY();
    namespace fs = std::filesystem;
    int files = 0;
    for (const char* dir : {"lua_data", "tiled_lua"}) {
        for (auto& entry : fs::recursive_directory_iterator(fs::path(VELM_THIRDPARTY_DIR) / dir)) {
            auto ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".lua" && ext != ".busted")) continue;
            // Binary mode hands the reader the file's own line endings on every platform.
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            ++files;
            if (entry.path().filename() == "luvit_docs_classes.lua") {
                // The inner handler checks the exact message and rethrows, so the outer check
                // still sees the exception and its type.
                EXPECT_THROW(
                    try { velm::eval(text.str()); } catch (const velm::Error& e) {
                        EXPECT_STREQ(e.what(), "eval: line 51, column 25: '}' expected, found ')'");
                        throw;
                    },
                    velm::Error);
                continue;
            }
            Values values;
            EXPECT_NO_THROW(values = velm::eval(text.str())) << entry.path();
            EXPECT_EQ(values.size(), 1u) << entry.path();
            // If eval threw, values is still empty, and the first condition keeps values[0] from
            // being touched.
            EXPECT_TRUE(values.empty() || values[0].isTable()) << entry.path();
        }
    }
    // Without a minimum count, directories holding no matching files would let the test pass with
    // nothing read.
    EXPECT_GE(files, 8);
}

}  // namespace
