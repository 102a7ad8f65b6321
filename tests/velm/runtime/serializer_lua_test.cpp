// The serializer against Lua 5.4 as its peer: Lua loads what stringize writes into the same
// structure, and eval reads what Lua's own table constructors say. Seeded; VELM_SEED replays a run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/random.h"
#include "thirdparty.h"
#include "velm/runtime/serializer.h"
#include "velm/runtime/serializer_support.h"

namespace {

namespace fs = std::filesystem;
using velm::Value;
using velm::Values;
using velm::testing::dump;

// Compares the serializer with a real Lua 5.4 process, run through a peer script. One test sends
// random documents written by stringize to Lua, one has Lua generate table constructors for eval,
// and one feeds both sides the same data files. In each case the two results are reduced to a
// canonical dump and compared as text. The random tests share one seed, so a failing run can be
// repeated.
const std::string kScript = std::string(VELM_SOURCE_DIR) + "/tests/velm/runtime/serializer_peer.lua";

// The static is set on the first call, so the seed is read and printed once per process and both
// random tests use the same number.
std::uint64_t seed() {
    static const std::uint64_t value = [] {
        const char* env = std::getenv("VELM_SEED");
        std::uint64_t s = env ? std::strtoull(env, nullptr, 10) : 20261226;
        std::printf("serializer peer test: seed %llu (set VELM_SEED to replay)\n",
                    static_cast<unsigned long long>(s));
        return s;
    }();
    return value;
}

// The command goes through a shell. The script path is quoted here, but args are inserted as they
// are, so a caller has to quote any path it passes. If the pipe cannot be opened the result is
// empty, which callers notice as a wrong number of cases.
std::string runLua(const std::string& args) {
    std::string command = "lua5.4 '" + kScript + "' " + args;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return "";
    std::string out;
    char buf[65536];
    // Reads in blocks with explicit lengths, so zero bytes in the output survive, and drains the
    // pipe before pclose waits for the process.
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
    int status = pclose(pipe);
    EXPECT_EQ(status, 0) << command;
    return out;
}

// Loads every document in Lua; one canonical dump per document.
std::vector<std::string> luaDumps(const std::vector<std::string>& documents) {
    // ctest runs the tests of this file in parallel processes: one file per process.
    fs::path file = fs::path(VELM_BINARY_DIR) / ("serializer_peer_" + std::to_string(getpid()) + ".txt");
    {
        std::ofstream out(file, std::ios::binary);
        // Documents may contain newlines, so each is preceded by its length in bytes: {1} is
        // stored as 3, a newline, then {1}. The enclosing block closes the file, so all of it is
        // written before Lua opens it.
        for (auto& doc : documents) out << doc.size() << '\n' << doc;
    }
    std::stringstream lines(runLua("load '" + file.string() + "'"));
    fs::remove(file);
    std::vector<std::string> dumps;
    // One line is one dump, so this relies on dumps that hold no raw newline.
    for (std::string line; std::getline(lines, line);) dumps.push_back(line);
    return dumps;
}

// Random values of every kind. Records are tagged with an identity ("@id") when they may be
// reached again (shared, cyclic or used as keys), so the dumps can tell records apart.
class RandomData {
public:
    explicit RandomData(std::uint64_t seed) : random_(seed) {}

    Values document() {
        // Records of the previous document are emptied here, so its values must have been dumped
        // already. It also means reuse can reach nothing but records of the current document.
        release();
        Values values;
        for (auto n = random_.range(0, 4); n > 0; --n) {
            // Of the six outcomes, 1 gives nil, up to 4 a record, and 5 or 6 any value. Nil at the
            // top level checks that a position in the list is kept even when it holds nothing.
            auto k = random_.random(6);
            values.push_back(k == 1 ? Value() : k <= 4 ? record(1) : value(1));
        }
        return values;
    }

    /// Empties the records made so far; overwritten entries may have left cycles behind.
    void release() {
        // Tables that refer to each other keep one another alive through shared ownership;
        // emptying them breaks such cycles so the memory is freed.
        velm::testing::releaseTables(tagged_);
        tagged_.clear();
    }

private:
    template <class T, std::size_t N>
    const T& pick(const T (&items)[N]) {
        return items[random_.range(0, N - 1)];
    }

    double number() {
        // Values at which number formatting tends to go wrong: negative zero, the infinities, the
        // smallest subnormal 5e-324, and the neighbourhoods of 2^53 and 2^63, where doubles stop
        // holding every integer and where Lua's integer range ends.
        static const double specials[] = {0.1,
                                          1e-7,
                                          9007199254740992.0,
                                          -0.0,
                                          0,
                                          1,
                                          -1,
                                          0.5,
                                          1e300,
                                          5e-324,
                                          9223372036854775808.0,
                                          -9223372036854775808.0,
                                          9007199254740994.0,
                                          1e15 + 0.3,
                                          HUGE_VAL,
                                          -HUGE_VAL,
                                          255,
                                          1e22};
        switch (random_.random(4)) {
            case 1:
                return pick(specials);
            case 2:
                return static_cast<double>(random_.range(-1000, 1000));
            case 3:
                return (random_.uniform() - 0.5) *
                       std::pow(10.0, static_cast<double>(random_.range(-30, 30)));
            default: {
                // Arbitrary bits reach all exponents, but some patterns are infinities or NaN, and
                // those become 0.25. NaN therefore comes from value() alone.
                std::uint64_t bits = random_.next();
                double d;
                std::memcpy(&d, &bits, sizeof d);
                return std::isfinite(d) ? d : 0.25;
            }
        }
    }

    std::string text() {
        // Reserved words, the empty string, "a b" and "1a" cannot stand as bare keys in a Lua
        // constructor, while _ and x1 can, so both ways of writing a key are exercised.
        static const char* const words[] = {"end", "while", "nil", "_", "x1", "a b", "", "1a", "return"};
        if (random_.random(4) == 1) return pick(words);
        static const char alphabet[] = "ab_Z019 \"'\\\n\r\t\0\a\x7f\xc8\xff]=[-{}";
        std::string s;
        // The array size counts the terminating zero, so the last usable index is the size minus
        // 2. The zero inside the alphabet is an ordinary choice.
        for (auto n = random_.range(0, 10); n > 0; --n) s += alphabet[random_.range(0, sizeof alphabet - 2)];
        return s;
    }

    Value key(int depth) {
        switch (random_.random(5)) {
            case 1:
                return text();
            case 2:
                // The range overlaps the positions of pushed items, so such a key may overwrite
                // one of them, and it also covers zero and negative keys.
                return static_cast<double>(random_.range(-2, 12));
            case 3:
                return number();
            case 4:
                return random_.random(2) == 1;
            default:
                return depth < 3 && random_.random(2) == 1 ? record(depth + 1) : reuse(depth);
        }
    }

    Value value(int depth) {
        auto k = random_.random(20);
        if (k <= 3) return number();
        if (k <= 5) return text();
        if (k == 6) return random_.random(2) == 1;
        if (k == 7) return std::nan("");
        // New records stop at depth 3; beyond that, nesting comes mainly from reuse, which points
        // back to a record that already exists.
        if (k <= 11 && depth < 3) return record(depth + 1);
        if (k <= 14) return reuse(depth);
        return static_cast<double>(random_.range(0, 100));
    }

    Value reuse(int depth) {
        // With nothing tagged yet there is nothing to share, so a new record is made, even at
        // depth 3. Most records are tagged, so this soon ends.
        if (tagged_.empty()) return record(depth + 1);
        return tagged_[static_cast<std::size_t>(
            random_.range(0, static_cast<std::int64_t>(tagged_.size()) - 1))];
    }

    Value record(int depth) {
        Value t = Value::table();
        // About one record in four stays untagged. It is not listed for reuse, so it is reached
        // from one place and needs no identity in the dump.
        if (random_.random(4) != 1) {
            t.set(velm::testing::kTagKey, ++lastId_);
            // Listed before it is filled, so values and keys chosen below may be the record
            // itself, which is how cycles arise.
            tagged_.push_back(t);
        }
        for (auto n = random_.range(0, 4); n > 0; --n) t.asTable()->push(value(depth));
        // Leaves a gap after the list part: with three items the key is 5 and 4 stays empty.
        if (random_.random(3) == 1) t.set(static_cast<double>(t.asTable()->length() + 2), value(depth));
        for (auto n = random_.range(0, 3); n > 0; --n) {
            Value k = key(depth);
            // Lua does not accept NaN as a table key.
            if (!k.isNumber() || !std::isnan(k.asNumber())) t.set(k, value(depth));
        }
        return t;
    }

    host::Random random_;
    std::vector<Value> tagged_;
    int lastId_ = 0;
};

TEST(SerializerLua, LuaLoadsWhatStringizeWrites) {
    constexpr int kCases = 3000;
    RandomData data(seed());
    std::vector<std::string> documents, expected;
    for (int i = 0; i < kCases; ++i) {
        Values values = data.document();
        std::string error;
        auto text = velm::stringize(values, &error);
        ASSERT_TRUE(text) << error;
        // The dump has to be taken before releaseTables empties the values further down.
        expected.push_back(dump(values));
        Values back = velm::eval(*text);
        EXPECT_EQ(dump(back), expected.back()) << *text;
        documents.push_back(*text);
        velm::testing::releaseTables(back);
        velm::testing::releaseTables(values);
    }
    data.release();
    // All documents go to a single Lua process instead of one each.
    std::vector<std::string> dumps = luaDumps(documents);
    // A count that differs would make the indices below pair the wrong cases or run past the end,
    // so the test stops here.
    ASSERT_EQ(dumps.size(), documents.size());
    int failures = 0;
    for (int i = 0; i < kCases && failures < 5; ++i) {
        if (dumps[i] == expected[i]) continue;
        ++failures;
        ADD_FAILURE() << "case " << i << "\n  text: " << documents[i] << "\n  lua:  " << dumps[i]
                      << "\n  want: " << expected[i];
    }
}

TEST(SerializerLua, EvalReadsLuaTableConstructors) {
    constexpr int kCases = 3000;
    std::string out = runLua("gen " + std::to_string(seed()) + " " + std::to_string(kCases));
    std::size_t p = 0;
    int cases = 0, failures = 0;
    while (p < out.size() && failures < 5) {
        std::size_t eol = out.find('\n', p);
        ASSERT_NE(eol, std::string::npos);
        std::size_t length = std::stoul(out.substr(p, eol - p));
        std::string text = out.substr(eol + 1, length);
        // Each case is a length line, the text, a newline and then the dump on its own line. For
        // {1} the position moves past "3" and its newline, three bytes of text and one more
        // newline.
        p = eol + 1 + length + 1;
        eol = out.find('\n', p);
        std::string want = out.substr(p, eol - p);
        p = eol + 1;
        ++cases;
        try {
            Values values = velm::eval(text);
            std::string got = dump(values);
            velm::testing::releaseTables(values);
            // A match skips the counter at the end of the loop, which is reached after a mismatch
            // or an error; five of those stop the run.
            if (got == want) continue;
            ADD_FAILURE() << "text: " << text << "\n  eval: " << got << "\n  lua:  " << want;
        } catch (const velm::Error& e) {
            ADD_FAILURE() << "text: " << text << "\n  error: " << e.what();
        }
        ++failures;
    }
    // Catches output that is empty or cut short, which the loop alone would pass over.
    EXPECT_EQ(cases, kCases);
}

// The genuine data files load to the same structure in Lua and through eval.
TEST(SerializerLua, ThirdPartyDataFilesReadAsLuaReadsThem) {
    VELM_NEEDS_THIRDPARTY();
    std::vector<std::string> documents, expected;
    for (const char* dir : {"lua_data", "tiled_lua"}) {
        for (auto& entry : fs::recursive_directory_iterator(fs::path(VELM_THIRDPARTY_DIR) / dir)) {
            auto ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".lua" && ext != ".busted")) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            try {
                Values values = velm::eval(text.str());
                // Both lists grow only after eval and dump have succeeded, so a refused file adds
                // to neither and the indices stay paired.
                expected.push_back(dump(values));
                documents.push_back(text.str());
            } catch (const velm::Error&) {
                // refused files are checked against Lua's refusal in serializer_test.cpp
            }
        }
    }
    std::vector<std::string> dumps = luaDumps(documents);
    ASSERT_EQ(dumps.size(), documents.size());
    for (std::size_t i = 0; i < dumps.size(); ++i)
        EXPECT_EQ(dumps[i], expected[i]) << documents[i].substr(0, 200);
}

}  // namespace
