// Helpers: text, UTF-8, colours, listings, globals, tables, files and self-ending listeners.
#include "velm/runtime/stdlib_ex.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "host/console.h"
#include "host/files.h"
#include "velm/runtime/class.h"

namespace {

using velm::Value;
using velm::Values;
using Strings = std::vector<std::string>;

// Calls the velm helper functions area by area and compares results, error messages and console
// output with fixed expectations. Most tests stand alone, but some go through state that outlives
// a single call: the globals record, the file roots, the write-failure hook and the current agent
// provider. The file fixture puts the roots back and clears the hook, and the agent test clears
// its provider before it ends; the globals that are set stay set. Where records form a cycle, the
// test breaks it by hand.
TEST(StdlibEx, Bind) {
    Values got;
    auto f = velm::bind(
        [&](int a, int b) {
            got = {a, b};
            return a + b;
        },
        1, 2);
    // The bound 1 and 2 already fill both parameters, so the 3 passed here is dropped; the result
    // 3 is 1 + 2.
    EXPECT_EQ(f(3), 3);
    EXPECT_EQ(got, (Values{1, 2}));
}

TEST(StdlibEx, Split) {
    struct Case {
        const char* text;
        const char* sep;
        // With plain the separator is taken literally, so "." splits "a.b"; without it the
        // separator is a pattern, where "%." stands for a dot. trim drops empty pieces: an empty
        // text gives one empty piece without it and none with it.
        bool plain, trim;
        Strings want;
    } cases[] = {
        {"a,,b", ",", true, false, {"a", "", "b"}},
        {"a,,b", ",", true, true, {"a", "b"}},
        {"/a/b", "/", true, false, {"", "a", "b"}},
        {"/a/b", "%/", false, false, {"", "a", "b"}},
        {"", ",", true, false, {""}},
        {"", ",", true, true, {}},
        {"a.b", ".", true, false, {"a", "b"}},
        {"a.b", "%.", false, false, {"a", "b"}},
        {"l1\nl2\n", "\n", false, false, {"l1", "l2", ""}},
        {"x--y", "--", true, false, {"x", "y"}},
        {"x::y", "::", false, false, {"x", "y"}},
    };
    for (auto& c : cases)
        EXPECT_EQ(velm::split(c.text, c.sep, c.plain, c.trim), c.want) << c.text << " / " << c.sep;
    // An empty separator would never advance; pattern items we do not read are refused.
    for (const char* sep : {"", "%a", ".", "a*"}) EXPECT_THROW(velm::split("abc", sep), velm::Error) << sep;
    // The empty separator is refused in plain mode as well, not just as a pattern.
    EXPECT_THROW(velm::split("abc", "", true), velm::Error);
}

TEST(StdlibEx, TextHelpers) {
    // Each character with a meaning in patterns gets a % in front, including % itself.
    EXPECT_EQ(velm::topattern("a.b%c"), "a%.b%%c");
    EXPECT_EQ(velm::replace("a.b.c", ".", "::"), "a::b::c");
    // An empty search text matches before each character and once at the end, so two characters
    // give three insertions.
    EXPECT_EQ(velm::replace("ab", "", "-"), "-a-b-");
    EXPECT_TRUE(velm::startsWith("res://a", "res://"));
    // A text shorter than the prefix simply does not match; the same holds for the suffix check
    // below.
    EXPECT_FALSE(velm::startsWith("re", "res"));
    EXPECT_TRUE(velm::endsWith("a.png", ".png"));
    EXPECT_FALSE(velm::endsWith("g", ".png"));
}

TEST(StdlibEx, Lines) {
    // A newline ends a line and also starts another, so "a\nb\n" has an empty third line and an
    // empty text has one empty line. The \r of a \r\n ending stays in the line, and a line of 700
    // characters comes back in one piece.
    struct Case {
        std::string text;
        Strings want;
    } cases[] = {{"a\nb\n", {"a", "b", ""}},
                 {"", {""}},
                 {"x\r\ny", {"x\r", "y"}},
                 {std::string(700, 'z') + "\nq", {std::string(700, 'z'), "q"}}};
    for (auto& c : cases) {
        std::istringstream in(c.text);
        auto it = velm::lines(in);
        Strings got;
        while (auto line = it.next()) got.push_back(*line);
        EXPECT_EQ(got, c.want);
        // Asking again after the end must keep giving nothing.
        EXPECT_FALSE(it.next());
    }
}

TEST(StdlibEx, Utf8ToUnicode) {
    using U = std::vector<char32_t>;
    // Bad input never throws. A bad or broken lead byte gives U+FFFD and a stray continuation byte
    // gives 63, a question mark. The surrogate ED A0 80 thus gives one U+FFFD for its lead and a
    // 63 for each of the two bytes left. A good sequence joins its payload bits: C3 A9 is 3 * 64 +
    // 41 = 233.
    struct Case {
        std::string bytes;
        U want;
    } cases[] = {
        {"A\xC3\xA9", {65, 233}},
        {"\xE4\xB8\xAD", {20013}},
        {"\xF0\x9F\x98\x80", {0x1F600}},
        {"\x80", {63}},          // lone continuation byte
        {"\xC3", {0xFFFD}},      // truncated at the end
        {"\xE4\xB8", {0xFFFD}},  // truncated three-byte sequence
        {"\xC3"
         "A",
         {0xFFFD, 65}},                              // broken sequence; the next byte is read again
        {"\xC0\xAF", {0xFFFD, 63}},                  // overlong lead
        {"\xED\xA0\x80", {0xFFFD, 63, 63}},          // surrogate
        {"\xF4\x90\x80\x80", {0xFFFD, 63, 63, 63}},  // beyond U+10FFFF
        {"\xFF", {0xFFFD}},
    };
    for (auto& c : cases) EXPECT_EQ(velm::utf8_2_unicode(c.bytes), c.want) << c.bytes;
}

TEST(StdlibEx, ParseColor) {
    // Six digits leave the first component at 1; eight digits supply it as their first pair, as in
    // the next case.
    EXPECT_EQ(velm::parseColor("#FF8000"), (velm::Color{1, 1, 128.0 / 255, 0}));
    EXPECT_EQ(velm::parseColor("80FF0000"), (velm::Color{128.0 / 255, 1, 0, 0}));
    // The comma form holds hexadecimal pairs too, and spaces after the commas are accepted.
    EXPECT_EQ(velm::parseColor("ff, 00, 80"), (velm::Color{1, 1, 0, 128.0 / 255}));
    try {
        // The three-digit short form known from CSS is refused, and the error quotes the text.
        velm::parseColor("FFF");
        FAIL();
    } catch (const velm::Error& e) {
        EXPECT_STREQ(e.what(), "FFF is not a color string.");
    }
}

TEST(StdlibEx, Math) {
    // The bounds are not put in order: with 10 as the lower and 0 as the upper one, the lower
    // bound wins. Swapping them would have given 5.
    EXPECT_EQ(velm::clamp(5, 10, 0), 10);
    EXPECT_EQ(velm::clamp(5, 0, 3), 3);
    EXPECT_EQ(velm::clamp(2, 0, 3), 2);
    // The tolerance lies between the two differences tested: 0.0000009 counts as equal, 0.000002
    // does not.
    EXPECT_TRUE(velm::epsEqual(1, 1.0000009));
    EXPECT_FALSE(velm::epsEqual(1, 1.000002));
    EXPECT_EQ(velm::sign(-3), -1);
    EXPECT_EQ(velm::sign(0), 0);
    EXPECT_EQ(velm::sign(2), 1);
}

TEST(StdlibEx, ListExtensions) {
    auto list = velm::Value::list({1, 2, 3, 4, 5}).asTable();
    velm::reverse(*list);
    EXPECT_EQ(list->listPart(), (Values{5, 4, 3, 2, 1}));
    // Positions count from 1 as in Lua: in {5, 4, 3, 2, 1} the 4 is at place 2.
    EXPECT_EQ(velm::find(*list, 4), 2u);
    EXPECT_FALSE(velm::find(*list, 9));
    velm::removeVal(*list, 4);
    // Removing an item moves the later ones down, so the list stays without gaps.
    EXPECT_EQ(list->listPart(), (Values{5, 3, 2, 1}));
    // 5 and 3 are neighbours and both match. A loop that stepped on after moving the items down
    // would skip the 3.
    velm::removeIf(*list, [](const Value& v) { return v.asNumber() > 2; });
    EXPECT_EQ(list->listPart(), (Values{2, 1}));
    EXPECT_EQ(list->size(), 2u);

    auto map = velm::makeTable({{"a", 1}, {"b", false}, {1, "x"}}).asTable();
    // An entry whose value is false still counts; only nil means absent.
    EXPECT_EQ(velm::getLength(*map), 3u);
    EXPECT_EQ(velm::keys(*map).size(), 3u);
    // The search goes by value and returns the key: 1 is the value under "a", while the key 1
    // holds "x".
    EXPECT_EQ(velm::findVal(*map, 1), Value("a"));
    // With no condition given, the first entry with a true value is found, so "b" with its false
    // is passed over.
    EXPECT_EQ(velm::findFirst(*velm::makeTable({{"b", false}, {"c", 2}}).asTable())->first, Value("c"));
    auto merged = velm::mergeMap(*map, *velm::makeTable({{"a", 2}, {"z", 3}}).asTable());
    // Where both records have a key, the second one wins. The result is a new record, as the
    // unchanged "a" in map shows below.
    EXPECT_EQ(merged->get("a"), Value(2));
    EXPECT_EQ(merged->get("z"), Value(3));
    EXPECT_EQ(map->get("a"), Value(1));
    auto target = velm::Table::make();
    EXPECT_EQ(velm::copyMap(*map, target), target);
    EXPECT_EQ(target->get(1), Value("x"));
}

TEST(StdlibEx, DeepCloneKeepsSharingAndEndsOnCycles) {
    auto shared = velm::Value::list({1});
    auto root = velm::makeTable({{"a", shared}, {"b", shared}});
    root.set("self", root);
    auto copy = velm::deepClone(root.asTable());
    EXPECT_NE(copy, root.asTable());
    // The copy's loop must lead to the copy, not back to the original, so a record met again has
    // to resolve to the clone already made for it.
    EXPECT_EQ(copy->get("self"), Value(copy));
    // One shared record in the source becomes one shared record in the copy, not two equal ones.
    EXPECT_EQ(copy->get("a"), copy->get("b"));
    EXPECT_NE(copy->get("a"), shared);
    EXPECT_EQ(copy->get("a").asTable()->listPart(), (Values{1}));
    auto shallow = velm::clone(*root.asTable());
    // The shallow copy holds the very same inner record, so a change made through one is seen
    // through the other.
    EXPECT_EQ(shallow->get("a"), shared);
    root.set("self", Value());  // break the cycle for the leak checker
    copy->set("self", Value());
    shallow->set("self", Value());
}

TEST(StdlibEx, Listings) {
    host::ConsoleCapture out;
    auto t = velm::makeTable({{"name", "x"}, {1, 2}, {"sub", velm::makeTable({{"ok", true}})}});
    velm::outTable(t);
    // The item at key 1 is listed first although name was set before it; each nesting level
    // indents by four more spaces.
    EXPECT_EQ(out.text(), "    [1]=2,\n    name=\"x\",\n    sub={\n        ok=true,\n    },\n");
    out.clear();
    velm::printTable(velm::makeTable({{"k", "v"}, {"sub", velm::makeTable({{"ok", 1}})}}), 1);
    // Trimming drops the empty piece after the last newline, which would otherwise count as a
    // third line.
    auto lines = velm::split(out.text(), "\n", true, true);
    ASSERT_EQ(lines.size(), 2u);  // the nested table lies beyond level 1
    EXPECT_EQ(lines[0], "    \tk\t=\tv");
    // Only the start is compared, because the text after "table: " identifies the record and
    // differs between runs.
    EXPECT_TRUE(velm::startsWith(lines[1], "    \tsub\t=\ttable: ")) << lines[1];
    out.clear();
    velm::printTable(Value());
    EXPECT_EQ(out.text(), "nil\n");
}

TEST(StdlibEx, Warning) {
    host::ConsoleCapture out;
    velm::warning("Listener was not added.");
    EXPECT_TRUE(velm::startsWith(out.text(), "Warning: Listener was not added.\nstack traceback:\n"))
        << out.text();
    // The trace has to lead back to the calling source file, so that a warning can be followed to
    // its cause.
    EXPECT_TRUE(out.contains("stdlib_ex_test.cpp:"));
}

TEST(StdlibEx, Globals) {
    // The records cfg and cfg.audio do not exist yet and are made on the way.
    velm::setGlobal("cfg.audio.volume", 3);
    EXPECT_EQ(velm::getGlobal("cfg.audio.volume"), Value(3));
    EXPECT_TRUE(velm::getGlobal("cfg.audio").isTable());
    EXPECT_TRUE(velm::getGlobal("none.x").isNil());
    // With true as the second argument the missing records are made and kept, and the last one is
    // returned; without it, as above, a missing path is nil and leads to no error.
    EXPECT_TRUE(velm::getGlobal("made.x", true).isTable());
    EXPECT_TRUE(velm::globals()->get("made").isTable());
    velm::setGlobal("plain", "p");
    EXPECT_EQ(velm::globals()->get("plain"), Value("p"));
}

class FilesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep test runs that go on at the same time out of
        // each other's files.
        dir_ = std::filesystem::temp_directory_path() /
               ("velm_stdlib_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was cut short may have left files under the same name.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "data");
        // The roots are shared by the whole process, so the old ones are saved before they are
        // replaced and put back in TearDown.
        old_ = host::fileRoots();
        host::setFileRoots({dir_ / "res", dir_ / "data"});
    }
    void TearDown() override {
        // Cleared here as well as in the test, so that a test ending early does not leave later
        // writes failing.
        host::setWriteFailHook(nullptr);
        host::setFileRoots(old_);
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_;
    host::FileRoots old_;
};

TEST_F(FilesFixture, ReadAndAtomicWrite) {
    std::string err;
    EXPECT_TRUE(velm::writeFile("@data://a.txt", "one", &err));
    EXPECT_EQ(velm::readFile("@data://a.txt", &err), "one");

    // The hook makes the next write fail whatever its path, which stands in for a disk error.
    host::setWriteFailHook([](std::string_view) { return true; });
    EXPECT_FALSE(velm::writeFile("@data://a.txt", "two", &err));
    EXPECT_EQ(err, "Cannot write uri @data://a.txt");
    host::setWriteFailHook(nullptr);
    EXPECT_EQ(velm::readFile("@data://a.txt"), "one");  // the old file stands

    EXPECT_FALSE(velm::readFile("@data://missing", &err));
    EXPECT_EQ(err, "Cannot open uri @data://missing");
    EXPECT_FALSE(velm::writeFile("res://x", "y", &err));
    EXPECT_EQ(err, "Cannot write uri res://x");
}

TEST(StdlibEx, OnceListener) {
    host::Signal<int> sig;
    std::vector<int> got;
    velm::addOnceListener(sig, [&](int v) { got.push_back(v); });
    sig.dispatch(1);
    sig.dispatch(2);
    EXPECT_EQ(got, (std::vector<int>{1}));
    // The listener has to be gone from the signal after its first call, not merely silent.
    EXPECT_TRUE(sig.empty());

    auto id = velm::addOnceListener(sig, [&](int v) { got.push_back(v); });
    // The returned id also removes a listener that has not fired yet.
    sig.remove(id);
    sig.dispatch(3);
    EXPECT_EQ(got, (std::vector<int>{1}));
}

TEST(StdlibEx, AgentAndModuleListeners) {
    host::ManualLoop loop;
    auto agent = loop.root()->createChild();
    host::Signal<> sig;
    int calls = 0;
    velm::addAgentListener(sig, agent, [&] { ++calls; });
    sig.dispatch();
    // Removing the agent takes its listener off the signal, so the second dispatch reaches nobody
    // and calls stays at 1.
    agent->remove();
    sig.dispatch();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(sig.empty());
    // An agent that is already removed could never take the listener off again, so nothing is
    // added and the id is 0.
    EXPECT_EQ(velm::addAgentListener(sig, agent, [&] { ++calls; }), 0u);

    // The signal dies first: removing the agent later touches nothing.
    auto other = loop.root()->createChild();
    {
        host::Signal<> shortLived;
        velm::addAgentListener(shortLived, other, [&] { ++calls; });
    }
    other->remove();

    velm::setCurrentAgentProvider(nullptr);
    EXPECT_THROW(velm::addModuleListener(sig, [] {}), velm::Error);
    std::shared_ptr<host::Agent> scene;
    // The provider captures scene by reference: it returns null at first, which is refused like
    // having no provider, and the new agent once scene is assigned.
    velm::setCurrentAgentProvider([&] { return scene; });
    EXPECT_THROW(velm::addModuleListener(sig, [] {}), velm::Error);
    scene = loop.root()->createChild();
    velm::addModuleListener(sig, [&] { calls += 10; });
    sig.dispatch();
    scene->remove();
    sig.dispatch();
    // One call from the agent's listener plus 10 from the module's; the dispatch after
    // scene->remove() adds nothing.
    EXPECT_EQ(calls, 11);
    // The provider refers to the local scene, so it must be dropped before that variable goes out
    // of scope.
    velm::setCurrentAgentProvider(nullptr);
}

}  // namespace

namespace {

TEST(StdlibEx, TobooleanAndIsFunction) {
    // Truth follows Lua, not C++: nil and false are false, while 0 and the empty text are true.
    struct Case {
        velm::Value v;
        bool truth;
    } cases[] = {{velm::Value(), false},
                 {velm::Value(false), false},
                 {velm::Value(0), true},
                 {velm::Value(""), true},
                 {velm::Value::table(), true}};
    for (const auto& c : cases) EXPECT_EQ(velm::toboolean(c.v), c.truth) << c.v.typeName();

    // An object counts as a function only if it says so through isCallable(); a plain
    // velm::Object, tested below, does not.
    class Callable final : public velm::Object {
    public:
        velm::Values call(const velm::Values& a) override { return a; }
        bool isCallable() const override { return true; }
    };
    EXPECT_TRUE(velm::is_function(velm::nopFunction()));
    EXPECT_TRUE(
        velm::is_function(velm::Value(std::static_pointer_cast<velm::Opaque>(std::make_shared<Callable>()))));
    EXPECT_FALSE(velm::is_function(
        velm::Value(std::static_pointer_cast<velm::Opaque>(std::make_shared<velm::Object>()))));
    EXPECT_FALSE(velm::is_function(velm::Value::table()));
    EXPECT_FALSE(velm::is_function(velm::Value("f")));
}

TEST(StdlibEx, EventMembersOfRecords) {
    std::vector<std::string> log;
    // A record argument is logged as "self", so the log shows whether the object itself was passed
    // along.
    auto listener = velm::Value::function([&](const velm::Values& a) {
        std::string s;
        for (const auto& v : a) s += (v.isTable() ? std::string("self") : v.toString()) + " ";
        log.push_back(s);
        return velm::Values{};
    });
    velm::Value object = velm::makeTable({{"evPlaced", velm::nopFunction()}});
    velm::addEventListener(object, "evTapped", listener);  // an absent member becomes an event
    velm::addEventListener(object, "evPlaced", listener);  // so does nop
    velm::dispatchEvent(object, "evTapped", {velm::Value(1), velm::Value("a")});
    // This form puts the object in front of the arguments, giving "self 2 "; the plain dispatch
    // above passes the arguments alone.
    velm::dispatchEventWithSelf(object, "evPlaced", {velm::Value(2)});
    // Dispatching an event the record does not have does nothing and raises no error.
    velm::dispatchEvent(object, "evMissing", {});
    EXPECT_EQ(log, (std::vector<std::string>{"1 a ", "self 2 "}));

    velm::removeEventListener(object, "evTapped", listener);
    velm::dispatchEvent(object, "evTapped", {});
    EXPECT_EQ(log.size(), 2u);
    host::ConsoleCapture console;
    // Removing from an event that was never made only warns, whereas adding to something that is
    // not a record throws.
    velm::removeEventListener(object, "evNever", listener);
    EXPECT_TRUE(console.contains("Warning: Listener was not added."));
    EXPECT_THROW(velm::addEventListener(velm::Value(3), "ev", listener), velm::Error);
}

TEST(StdlibEx, WeakMapsForgetWhatNothingElseHolds) {
    auto values = velm::newWeakValueTable<std::string, int>();
    auto kept = std::make_shared<int>(1);
    values.set("kept", kept);
    // No one else holds this pointer, so the value dies at the end of the statement and its entry
    // no longer counts.
    values.set("gone", std::make_shared<int>(2));
    EXPECT_EQ(values.get("kept"), kept);
    EXPECT_FALSE(values.get("gone"));
    EXPECT_EQ(values.size(), 1u);

    auto keys = velm::newWeakKeyTable<int, std::string>();
    auto key = std::make_shared<int>(3);
    keys.set(key, "x");
    // The same with the key: the temporary key dies at once, and its text goes with it.
    keys.set(std::make_shared<int>(4), "y");
    EXPECT_EQ(keys.size(), 1u);
    EXPECT_EQ(*keys.get(key), "x");

    auto whole = velm::newWholeWeakTable<int, int>();
    whole.set(key, kept);
    EXPECT_EQ(whole.get(key), kept);
    // kept was the value's last owner, since the weak map above does not count as one. Losing the
    // value is enough to drop the entry, although key is still alive.
    kept.reset();
    EXPECT_EQ(whole.size(), 0u);
}

}  // namespace
