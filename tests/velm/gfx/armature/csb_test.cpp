// The armature document reader: binary decoding rules, damaged files, JSON, genuine exports.
#include "velm/gfx/armature/csb.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "csb_support.h"
#include "host/display.h"
#include "host/files.h"
#include "host/scene.h"
#include "thirdparty.h"

namespace {

namespace fs = std::filesystem;
using csbtest::CsbWriter;
using velm::Value;

// Turns an outcome into text that can be compared. Exceptions other than velm::Error pass through
// and fail the test, and a call that succeeds gives "(no error)", so a missing error shows up as a
// mismatch.
std::string errorOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const velm::Error& e) {
        return e.what();
    }
    return "(no error)";
}

/// A document whose root object holds one typed attribute `a` of the given type and text.
Value typedAttribute(char type, const std::string& text) {
    CsbWriter w;
    auto obj = w.object("root", {{type, "a"}});
    auto kids = w.nodes({w.attr(obj, 0, text)});
    w.setRoot(w.record(obj, "", kids, 1));
    return velm::csb::parseBinary(w.file())["a"];
}

TEST(CsbBinary, TypedAttributesFollowTheTypeTable) {
    struct Case {
        char type;
        const char* text;
        Value expected;
    };
    // "F" and "T" decode alike: a text of zeros is false and the other texts here, even "" and
    // "false", are true. "V" needs the whole text to be a finite decimal number, with blanks
    // around it allowed; otherwise the member is absent, as it is for "N".
    const Case cases[] = {
        {'F', "0", false},    {'T', "00", false},    {'T', "1", true},    {'F', "false", true},
        {'T', "", true},      {'F', "7", true},      {'V', "12.5", 12.5}, {'V', " -3 ", -3.0},
        {'V', "1e3", 1000.0}, {'V', "abc", {}},      {'V', "", {}},       {'V', "inf", {}},
        {'V', "nan", {}},     {'V', "0x10", {}},     {'V', "5x", {}},     {'S', "text", "text"},
        {'S', "", ""},        {'N', "anything", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.type) + " '" + c.text + "'");
        EXPECT_EQ(typedAttribute(c.type, c.text), c.expected);
    }
    for (char t : {'O', 'A'}) {
        Value v = typedAttribute(t, "");
        ASSERT_TRUE(v.isTable());
        EXPECT_TRUE(v.asTable()->empty());
    }
}

TEST(CsbBinary, UnknownTypeNamesCharacterAndCode) {
    // The message carries the character and then its decimal code with nothing between them: "X"
    // is 88, hence X88.
    EXPECT_EQ(errorOf([] { typedAttribute('X', "1"); }), "Unknown type: X88");
}

TEST(CsbBinary, ObjectAndListAttributesMustHaveNoChildren) {
    CsbWriter w;
    auto obj = w.object("root", {{'A', "color"}});
    // Written out as a raw record because attr() stores a count of 0, and this case needs an
    // attribute that claims one child.
    auto kids = w.nodes({{obj, 0, 1, w.str(""), 0}});
    w.setRoot(w.record(obj, "", kids, 1));
    EXPECT_EQ(errorOf([&] { velm::csb::parseBinary(w.file()); }), "attribute color of type A has children");
}

TEST(CsbBinary, ObjectNamesDuplicatesListsAndBareValues) {
    CsbWriter w;
    auto root = w.object("root", {{'S', "dup"}, {'N', "gone"}});
    auto inner = w.object("descriptorName", {});
    // A bare record has no descriptor, so its type character travels in the count byte, its text
    // in value and its name in extra. Inside a list the names stay empty and the position alone
    // identifies a value.
    auto listKids = w.nodes({w.bare('S', "", "first"), w.bare('N', "", "x"), w.bare('V', "", "3"),
                             w.bare('O', "", ""), w.bare('A', "", "")});
    auto kids = w.nodes({
        w.record(inner, "", 0, 0),          // named by its descriptor
        w.record(inner, "explicit", 0, 0),  // its own text wins
        w.attr(root, 0, "one"),
        w.attr(root, 0, "two"),  // the later child of a name wins
        w.attr(root, 0, "three"),
        w.attr(root, 1, ""),  // absent: removes the earlier "dup"
        w.list("items", listKids, 5),
    });
    // The count of 7 has to match the records in kids, since the node table itself does not mark
    // where one range of children ends.
    w.setRoot(w.record(root, "", kids, 7));
    Value tree = velm::csb::parseBinary(w.file());
    EXPECT_TRUE(tree["descriptorName"].isTable());
    EXPECT_TRUE(tree["explicit"].isTable());
    EXPECT_TRUE(tree["gone"].isNil());
    // Three children use attribute 0 and the last text stays. The "N" child uses attribute 1,
    // whose name is "gone", so "dup" keeps its value.
    EXPECT_EQ(tree["dup"], Value("three"));
    Value items = tree["items"];
    // List positions count from 1, and the items keep the positions of their records: the "N" at 2
    // does not pull the 3 forward.
    EXPECT_EQ(items[1.0], Value("first"));
    EXPECT_TRUE(items[2.0].isNil());  // an "N" leaves its position empty
    EXPECT_EQ(items[3.0], Value(3.0));
    EXPECT_TRUE(items[4.0].isTable() && items[4.0].asTable()->empty());
    EXPECT_TRUE(items[5.0].isTable() && items[5.0].asTable()->empty());
}

TEST(CsbBinary, DuplicateNameThenAbsentLeavesMemberAbsent) {
    CsbWriter w;
    // Two attributes of one object share a name but differ in type, so the second child addresses
    // the same member and its "N" takes away the "v" stored by the first.
    auto root = w.object("root", {{'S', "k"}, {'N', "k"}});
    auto kids = w.nodes({w.attr(root, 0, "v"), w.attr(root, 1, "")});
    w.setRoot(w.record(root, "", kids, 2));
    EXPECT_TRUE(velm::csb::parseBinary(w.file())["k"].isNil());
}

struct Damaged {
    const char* what;
    std::string bytes;
    const char* message;  // a part of the error
};

// Builds the cases from one good document by bending a single header field or cutting bytes, then
// adds documents whose records are wrong in themselves. Each message names the check expected to
// refuse the file.
std::vector<Damaged> damagedFiles() {
    std::vector<Damaged> out;
    CsbWriter w;
    auto obj = w.object("root", {{'S', "a"}});
    auto kids = w.nodes({w.attr(obj, 0, "x")});
    w.setRoot(w.record(obj, "", kids, 1));
    std::string good = w.file();
    std::uint32_t a, n, s;
    std::string body = w.body(&a, &n, &s);
    // The good body is 62 bytes: a 12-byte descriptor, one 8-byte attribute, two 16-byte nodes and
    // 10 bytes of strings. That puts the attribute table at 12, the nodes at 20 and the strings at
    // 52.
    auto size = std::uint32_t(body.size());

    out.push_back({"empty file", "", "shorter than the 88-byte header"});
    out.push_back({"header cut short", good.substr(0, 87), "shorter than the 88-byte header"});
    out.push_back({"huge announced size", csbtest::rawFile(body, 0xFFFFFFF0u, a, n, s), "exceeds the limit"});
    out.push_back(
        {"announced too small", csbtest::rawFile(body, size - 1, a, n, s), "more than the announced"});
    out.push_back({"announced too large", csbtest::rawFile(body, size + 5, a, n, s), "the header announces"});
    out.push_back({"not compressed", csbtest::rawFile(body, size, a, n, s, false), "does not inflate"});
    // A zlib stream ends in a 4-byte checksum, so dropping 6 bytes also removes compressed data,
    // while the header still gives the full length.
    out.push_back({"truncated stream", good.substr(0, good.size() - 6), "does not inflate"});
    out.push_back(
        {"node table outside", csbtest::rawFile(body, size, a, size, s), "node record out of range"});
    // In 32 bits, 0xFFFFFFF8 plus a record's 16 bytes wraps round to 8, so a range check that adds
    // before it compares would let this offset through.
    out.push_back(
        {"node table offset overflows", csbtest::rawFile(body, size, a, 0xFFFFFFF8u, s), "out of range"});
    // One byte past the end of the body. An offset equal to the size would be the first one
    // outside; this one is the next.
    out.push_back(
        {"string table outside", csbtest::rawFile(body, size, a, n, size + 1), "string offset out of range"});
    out.push_back({"attribute table outside", csbtest::rawFile(body, size, size, n, s),
                   "attribute descriptor out of range"});

    {
        CsbWriter c;
        auto o = c.object("root", {});
        c.setRoot(c.record(o, "", 1u << 20, 3));  // children far beyond the body
        out.push_back({"child range outside", c.file(), "node record out of range"});
    }
    {
        CsbWriter c;
        c.object("root", {});
        c.setRoot(c.record(7, "", 0, 0));  // object index beyond the descriptors
        out.push_back({"object index outside", c.file(), "object descriptor out of range"});
    }
    {
        CsbWriter c;
        auto o = c.object("root", {{'S', "a"}});
        c.setRoot({o, 9, 0, 0, 0});  // attribute index beyond the table
        out.push_back({"attribute index outside", c.file(), "attribute descriptor out of range"});
    }
    {
        CsbWriter c;
        // The root is record 0 and its child offset is 0 too, so following the child leads
        // straight back to the root.
        c.setRoot(c.list("loop", 0, 1));  // a list whose child is itself
        out.push_back({"self-referencing list", c.file(), "visited more often than the body holds them"});
    }
    {
        CsbWriter c;  // 200 distinct records, each the only child of the one before
        // Built from the leaf upwards, because a list needs the offset of its child, which exists
        // once the child has been appended. No record is shared, so the limit on depth is what
        // stops the reader here and not the limit on visits.
        std::uint32_t next = c.nodes({c.bare('S', "", "leaf")});
        for (int level = 0; level < 200; ++level) next = c.nodes({c.list("", next, 1)});
        c.setRoot(c.list("", next, 1));
        out.push_back({"deep nesting", c.file(), "nested deeper than 128"});
    }
    {
        // Every level's 200 children share one range one level down: a small file that
        // would describe 200^n nodes.
        CsbWriter c;
        // The file holds 200 leaves, six more groups of 200 and the root: 1401 records in about 22
        // KB. Followed without a limit, the leaves alone would be visited 200^7 times. The nesting
        // stays far below 128, so the count of visits has to catch it.
        std::uint32_t next = c.nodes(std::vector<CsbWriter::Node>(200, c.bare('S', "", "leaf")));
        for (int level = 0; level < 6; ++level)
            next = c.nodes(std::vector<CsbWriter::Node>(200, c.list("", next, 200)));
        c.setRoot(c.list("", next, 200));
        out.push_back({"shared child ranges", c.file(), "visited more often than the body holds them"});
    }
    return out;
}

TEST(CsbBinary, DamagedFilesAreClearErrors) {
    for (const Damaged& d : damagedFiles()) {
        SCOPED_TRACE(d.what);
        // A file that parses yields "(no error)", which contains none of the expected parts, so it
        // fails here as well.
        std::string message = errorOf([&] { velm::csb::parseBinary(d.bytes); });
        EXPECT_NE(message.find(d.message), std::string::npos) << message;
    }
}

TEST(CsbJson, SameShapes) {
    Value tree =
        velm::csb::parseJSON(R"({"a": [1, null, "x", true], "b": null, "c": {}, "d": [], "e": 2.5})");
    EXPECT_EQ(tree["a"][1.0], Value(1.0));
    EXPECT_TRUE(tree["a"][2.0].isNil());
    EXPECT_EQ(tree["a"][3.0], Value("x"));
    EXPECT_EQ(tree["a"][4.0], Value(true));
    EXPECT_TRUE(tree["b"].isNil());
    EXPECT_TRUE(tree["c"].isTable());
    EXPECT_TRUE(tree["d"].isTable());
    EXPECT_EQ(tree["e"], Value(2.5));
    // A UTF-8 byte order mark in front of the text is skipped.
    EXPECT_EQ(velm::csb::parseJSON("\xEF\xBB\xBF{\"k\": 1}")["k"], Value(1.0));
}

TEST(CsbJson, BadTextAndDeepNestingAreErrors) {
    EXPECT_NE(errorOf([] { velm::csb::parseJSON("{\"a\": [1, 2"); }).find("parse error"), std::string::npos);
    // The depth limit has to strike before the parser reaches the end of this unclosed text, or
    // the message would be a parse error. The next check shows that the limit is inclusive: 128
    // levels still pass.
    EXPECT_NE(errorOf([] { velm::csb::parseJSON(std::string(10000, '[')); }).find("nested deeper than 128"),
              std::string::npos);
    EXPECT_EQ(errorOf([] { velm::csb::parseJSON(std::string(128, '[') + std::string(128, ']')); }),
              "(no error)");
}

class CsbFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs that run side by side out of each other's folder.
        dir_ = fs::temp_directory_path() / ("velm_csb_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        old_ = host::fileRoots();
        host::setFileRoots({VELM_THIRDPARTY_DIR, dir_});
    }
    void TearDown() override {
        host::setFileRoots(old_);
        fs::remove_all(dir_);
    }
    void write(const std::string& name, const std::string& bytes) {
        // A failed ASSERT leaves this helper and not the test that called it, so the test goes on
        // and may report further errors.
        ASSERT_TRUE(host::writeBytesAtomic("@data://" + name, bytes));
    }
    fs::path dir_;
    host::FileRoots old_;
};

TEST_F(CsbFiles, LoadPicksTheFormByExtensionAndNamesTheFileInErrors) {
    CsbWriter w;
    auto obj = w.object("root", {{'S', "a"}});
    auto kids = w.nodes({w.attr(obj, 0, "binary")});
    w.setRoot(w.record(obj, "", kids, 1));
    write("b.csb", w.file());
    // The ending is compared with its case: this file holds JSON under .CSB and has to be read as
    // JSON. Lower-case .csb at the very end selects the binary form, so j.csb.json is JSON too.
    write("j.CSB", R"({"a": "upper"})");
    write("j.csb.json", R"({"a": "json"})");
    EXPECT_EQ(velm::csb::load("@data://b.csb")["a"], Value("binary"));
    EXPECT_EQ(velm::csb::load("@data://j.CSB")["a"], Value("upper"));
    EXPECT_EQ(velm::csb::load("@data://j.csb.json")["a"], Value("json"));

    write("bad.csb", "short");
    EXPECT_EQ(errorOf([] { velm::csb::load("@data://bad.csb"); }),
              "@data://bad.csb: file of 5 bytes is shorter than the 88-byte header");
    EXPECT_EQ(errorOf([] { velm::csb::load("@data://missing.csb"); }), "Cannot open uri @data://missing.csb");
    write("bad.json", "{");
    // rfind with position 0 tests for a prefix. The wording after the file name is left open,
    // since it comes from the JSON parser.
    EXPECT_EQ(errorOf([] { velm::csb::load("@data://bad.json"); }).rfind("@data://bad.json: ", 0), 0u);
}

TEST_F(CsbFiles, GenuineBinaryExportsReadAsTheirJsonTwins) {
    VELM_NEEDS_THIRDPARTY();
    // The binary export rounds numbers to 4 decimals and adds empty members (evt, color,
    // contour_data) that the JSON export leaves out.
    const std::pair<const char*, const char*> twins[] = {
        {"armature_csb/100.csb", "armature_json/100.ExportJson"},
        {"armature_csb/Blowfish.csb", "armature_json/Blowfish.ExportJson"},
        {"armature_csb/Cowboy.csb", "armature_json/Cowboy.ExportJson"},
        {"armature_csb/HeroAnimation.csb", "armature_json/HeroAnimation.ExportJson"},
        {"armature_csb/bear.csb", "armature_json/bear.ExportJson"},
        {"armature_csb/hero.csb", "armature_json/hero.ExportJson"},
        {"armature_csb/horse.csb", "armature_json/horse.ExportJson"},
        {"armature_csb/testEasing.csb", "armature_json/testEasing.ExportJson"},
        {"armature_csb/first_compressed_2014-07-02/horse.csb", "armature_json/horse.ExportJson"},
        {"armature_csb/first_compressed_2014-07-02/testEasing.csb", "armature_json/testEasing.ExportJson"},
    };
    for (const auto& [bin, json] : twins) {
        SCOPED_TRACE(bin);
        Value b = velm::csb::load(std::string("res://") + bin);
        Value j = velm::csb::load(std::string("res://") + json);
        // Without this check, two trees that both lack the armature data could agree and pass.
        ASSERT_TRUE(j["armature_data"].isTable());
        // The JSON tree goes first, so empty members are tolerated in the binary one alone.
        // Rounding to 4 decimals shifts a number by at most 5e-5; 6e-5 leaves a little room for
        // floating-point error.
        EXPECT_EQ(csbtest::compareTrees(j, b, 6e-5), "");
    }
}

TEST_F(CsbFiles, OtherBinaryLayoutsAreRefusedWithTheFileName) {
    VELM_NEEDS_THIRDPARTY();
    for (const char* uri :
         {"res://armature_csb/initial_uncompressed_2014-06-13/horse.csb",
          "res://armature_csb/initial_uncompressed_2014-06-13/testEasing.csb",
          "res://armature_csb/TestArmatureNode.csb", "res://cocostudio_ui/UIButton/res.csb"}) {
        std::string message = errorOf([&] { velm::csb::load(uri); });
        EXPECT_EQ(message.rfind(std::string(uri) + ": ", 0), 0u) << message;
    }
}

/// Records every call the builder makes, for checking order and arguments.
struct Recorder {
    std::vector<std::string> calls;
};

class FakeNode : public velm::csb::WidgetNode {
public:
    explicit FakeNode(std::string path) : path(std::move(path)) {}
    velm::csb::WidgetNodePtr newChild() override {
        // The number is taken before the child is stored, so children count from 1 and a path
        // spells out the place in the tree: base/1/2 is the second child of the first.
        auto child = std::make_shared<FakeNode>(path + "/" + std::to_string(children.size() + 1));
        children.push_back(child);
        return child;
    }
    std::string path;
    std::vector<std::shared_ptr<FakeNode>> children;
};

class FakeClass : public velm::csb::WidgetClass {
public:
    FakeClass(std::string name, Recorder& rec, bool container)
        : name_(std::move(name)), rec_(rec), container_(container) {}
    velm::csb::WidgetNodePtr layout(const velm::csb::WidgetNodePtr& node, const Value& options) override {
        rec_.calls.push_back("layout " + name_ + " " + options["name"].stringOr("?"));
        // A container hands back a fresh child node under which the builder puts the widget's
        // children; null means the class offers no such place.
        return container_ ? node->newChild() : nullptr;
    }
    void presentation(const velm::csb::WidgetNodePtr&, const Value& options,
                      const std::string& baseUri) override {
        rec_.calls.push_back("presentation " + options["name"].stringOr("?") + " " + baseUri);
    }
    void interactive(const velm::csb::WidgetNodePtr&, host::Agent*, const Value& options) override {
        rec_.calls.push_back("interactive " + options["name"].stringOr("?"));
    }

private:
    std::string name_;
    // Held by reference, so the recorder has to live as long as the builder may call this class.
    Recorder& rec_;
    bool container_;
};

TEST_F(CsbFiles, WidgetBuilderUsesOnlyTheRegistry) {
    VELM_NEEDS_THIRDPARTY();
    auto base = std::make_shared<FakeNode>("base");
    EXPECT_TRUE(velm::csb::widgetClasses().find("Panel") == nullptr);  // nothing registers classes
    EXPECT_EQ(errorOf([&] { velm::csb::create("res://cocostudio_ui/UITest/UITest.json", nullptr, base); }),
              "Module csb.Panel does not provide a class");

    Recorder rec;
    velm::csb::WidgetRegistry registry;
    registry.add("Panel", std::make_shared<FakeClass>("Panel", rec, true));
    registry.add("Label", std::make_shared<FakeClass>("Label", rec, false));
    registry.add("Button", std::make_shared<FakeClass>("Button", rec, false));
    const std::string uri = "res://cocostudio_ui/UIButton/res1.csb";
    // A new base, so that the numbering starts at 1 whatever the failed call above added to the
    // old one.
    base = std::make_shared<FakeNode>("base");
    auto built = velm::csb::create(uri, nullptr, base, {}, registry);
    // Guards the indexing below, which would run past the end if the builder had made no calls.
    ASSERT_GE(rec.calls.size(), 9u);
    EXPECT_EQ(rec.calls[0], "layout Panel Panel_516");
    EXPECT_EQ(rec.calls[1], "presentation Panel_516 " + uri);
    EXPECT_EQ(rec.calls[2], "interactive Panel_516");
    EXPECT_EQ(rec.calls[3], "layout Panel root_Panel");
    // Fifteen widgets with three calls each. The order checked above shows that a widget gets its
    // three calls before its first child is laid out.
    EXPECT_EQ(rec.calls.size(), 3u * 15);
    for (const std::string& c : rec.calls)
        if (c.rfind("presentation", 0) == 0) EXPECT_EQ(c.substr(c.size() - uri.size()), uri);
    EXPECT_EQ(built.symbols.size(), 15u);
    // The root widget is base/1 and its container base/1/1, so the first widget inside the
    // container is base/1/1/1.
    auto root = std::static_pointer_cast<FakeNode>(built.root);
    EXPECT_EQ(root->path, "base/1");
    // Panel children are built under the container that layout returned.
    EXPECT_EQ(std::static_pointer_cast<FakeNode>(built.symbols.at("root_Panel"))->path, "base/1/1/1");

    velm::csb::BuiltWidgets fromData = velm::csb::create(
        velm::csb::load("res://cocostudio_ui/UITest/UITest.json"), "res://x", nullptr, nullptr,
        [] { return std::make_shared<FakeNode>("stage"); }, registry);
    EXPECT_EQ(std::static_pointer_cast<FakeNode>(fromData.root)->path, "stage/1");
    EXPECT_EQ(fromData.symbols.count("middle_Button"), 1u);
}

TEST_F(CsbFiles, WithoutABaseTheRootIsYUpFromTheBottomLeftOnANewStage) {
    VELM_NEEDS_THIRDPARTY();
    // The display is shared by the whole process; the content mode and view size are fixed here so
    // that the expected height of 1280 does not depend on earlier tests.
    host::display().clearContentMode();
    host::display().setViewSize(720, 1280);
    Recorder rec;
    velm::csb::WidgetRegistry registry;
    for (const char* c : {"Panel", "Label", "Button"})
        registry.add(c, std::make_shared<FakeClass>(c, rec, false));
    std::size_t stages = host::display().renderList().stages().size();
    auto built = velm::csb::create(velm::csb::load("res://cocostudio_ui/UITest/UITest.json"), "res://x",
                                   nullptr, nullptr, {}, registry);
    EXPECT_EQ(host::display().renderList().stages().size(), stages + 1);
    auto widget = std::dynamic_pointer_cast<velm::csb::DisplayWidgetNode>(built.root);
    ASSERT_TRUE(widget);
    host::Node* root = widget->node->parent();
    ASSERT_TRUE(root && root->parent());
    // Moving the root to the bottom edge and flipping its y axis makes y grow upwards: a local 10
    // lands at 1280 - 10 = 1270.
    EXPECT_EQ(root->position().y, 1280);
    EXPECT_EQ(root->scale().y, -1);
    // A point 10 up from the root's origin is 10 above the bottom of the content area.
    EXPECT_DOUBLE_EQ(root->localToWorld({0, 10}).y, 1270);
}

}  // namespace
